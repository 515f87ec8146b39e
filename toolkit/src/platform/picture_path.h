#pragma once

#include "paint/window_picture.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace toolkit {

// Chooses how the pictures of our windows reach the screen of the display SDL opened, before the
// first window; sets the hints that path needs.
void ChoosePicturePath(const std::string& videoDriver);

// The picture of a window just shown, on the chosen path.
std::unique_ptr<WindowPicture> MakeWindowPicture(SDL_Window* window);

} // namespace toolkit
