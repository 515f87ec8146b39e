#pragma once

#include "scene.h"

namespace faces {

enum class Expression {
    cheerful, // the face the player chases
    ouch,     // shown for a moment after the nose was hit
};

// Side of the square scene; the game's face pictures use one pixel per scene unit.
inline constexpr double face_scene_size = 58.0;

// `scene_per_pixel` is how many scene units one output pixel spans. Thin lines are widened on
// small outputs so that they still show.
Scene MakeFace(Expression expression, double scene_per_pixel);

} // namespace faces
