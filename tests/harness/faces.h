#pragma once

#include "blobs.h"
#include "picture.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace harness {

enum class FaceKind { normal, hit, unclear };

const char* ToString(FaceKind kind);

// The game's two face pictures, read from the committed BMPs, and how to find them on the screen.
class FacePictures {
public:
    explicit FacePictures(const std::filesystem::path& resource_dir);

    const Picture& Normal() const { return normal_; }
    const Picture& Hit() const { return hit_; }
    // Where the opaque (non-magenta) part of a picture lies within its 58 x 58.
    const Rect& OpaqueBox() const { return opaque_box_; }

    // Screen pixels that could belong to a face, normal, hit or half size; never the black background.
    bool FaceLike(Rgb colour) const;
    std::vector<Blob> FaceBlobs(const Picture& screen) const;

    // How well the screen at `top_left` shows each picture (0..1, over its opaque pixels).
    double Match(const Picture& screen, Point top_left, const Picture& face) const;

private:
    Picture normal_;
    Picture hit_;
    Rect opaque_box_;
    std::vector<bool> face_colour_cells_;
};

inline constexpr Rgb kTransparent{255, 0, 255};

struct TargetSighting {
    Point top_left; // of the 58 x 58 picture and of the 63 x 58 target rectangle
    FaceKind kind = FaceKind::unclear;
    Point Nose() const;
    Rect Rectangle() const;
};

// The target: a face blob about 58 pixels wide, placed where one of the pictures matches best.
std::optional<TargetSighting> FindTarget(const FacePictures& faces, const Picture& screen);
// The ball: the bounding box of a face blob about 29 pixels wide.
std::optional<Rect> FindBall(const FacePictures& faces, const Picture& screen);

} // namespace harness
