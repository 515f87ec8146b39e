// Draws Pluffel's face pictures and program icons and writes them into the resource folder
// (first argument, default "resources").

#include "bmp_writer.h"
#include "face_design.h"
#include "ico_writer.h"
#include "png_writer.h"
#include "raster.h"
#include "resource_script.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace {

using faces::Expression;

// 64 samples per pixel, so coverage moves in steps of 1/64.
constexpr int samples_per_axis = 8;
constexpr int game_picture_size = 58;
constexpr faces::Rgba8 transparent_key{255, 0, 255, 255};
constexpr std::array desktop_icon_sizes{16, 22, 24, 32, 48, 64, 128, 256};

// Replaces an existing file. A failed open leaves the stream in a failed state, so the check after
// the write reports that case too.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The scene fills the picture at every size: at 16 pixels, one pixel spans 58 / 16 = 3.625 units.
// Render works out the same ratio from the same two values, so the line widths chosen by MakeFace
// fit the grid that is sampled.
faces::Coverage RenderFace(Expression expression, int size) {
    const faces::Scene scene = faces::MakeFace(expression, faces::face_scene_size / size);
    return faces::Render(scene, faces::face_scene_size, size, samples_per_axis);
}

// With a threshold of 0.5, a pixel hit by 32 of its 64 samples is kept and one hit by 31 becomes
// the key colour.
faces::Image GamePicture(Expression expression) {
    return faces::ToKeyedImage(RenderFace(expression, game_picture_size), transparent_key, 0.5);
}

// Each size is drawn afresh from the scene instead of being scaled from a larger picture, so thin
// lines are widened to suit it.
faces::Image Icon(int size) {
    return faces::ToAlphaImage(RenderFace(Expression::cheerful, size));
}

void WriteAll(const std::filesystem::path& folder) {
    // Creates the output folder as well as its subfolder, and accepts both if they exist. It must
    // come first, because opening a file does not create its folder.
    std::filesystem::create_directories(folder / "icons");
    WriteFile(folder / "face_normal.bmp", faces::EncodeBmp24(GamePicture(Expression::cheerful)));
    WriteFile(folder / "face_hit.bmp", faces::EncodeBmp24(GamePicture(Expression::ouch)));
    // The resource script refers to the icon by this file name, so the two must change together.
    WriteFile(folder / "Pluffel.ico", faces::EncodeIco({Icon(32), Icon(16)}));
    for (const int size : desktop_icon_sizes) {
        WriteFile(folder / "icons" / ("pluffel-" + std::to_string(size) + ".png"),
                  faces::EncodePng(Icon(size)));
    }
    const std::string script = faces::PluffelResourceScript();
    WriteFile(folder / "Pluffel.rc",
              std::span(reinterpret_cast<const std::uint8_t*>(script.data()), script.size()));
}

} // namespace

// Returns 0 on success, 1 when drawing or writing throws, and 2 for too many arguments, in which
// case nothing is written.
int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        if (arguments.size() > 1) {
            std::cerr << "usage: make_faces [output folder]\n";
            return 2;
        }
        WriteAll(arguments.empty() ? std::filesystem::path("resources")
                                   : std::filesystem::path(arguments[0]));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_faces: " << error.what() << '\n';
        return 1;
    }
}
