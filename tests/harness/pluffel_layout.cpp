/*
 * Turns a JSON form design into a flat map from control name to rectangle, and works out from it
 * where things lie on a screen of a given size. Parse walks the tree of nested controls once; Game
 * keeps the parsed result for the whole run, and PluffelLayout points to it by default. Rectangles
 * stay relative to their parent, so positions on the screen are computed on request.
 */
#include "pluffel_layout.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace harness {

namespace {

// A property that is missing or no integer counts as 0, so Parse accepts controls with incomplete
// positions.
int Number(const nlohmann::json& properties, const char* name) {
    const auto found = properties.find(name);
    return found != properties.end() && found->is_number_integer() ? found->get<int>() : 0;
}

bool Anchored(const nlohmann::json& properties, const char* edge) {
    const auto anchors = properties.find("Anchors");
    return anchors != properties.end() && anchors->is_array() &&
           std::find(anchors->begin(), anchors->end(), edge) != anchors->end();
}

} // namespace

const DesignedLayout& DesignedLayout::Game() {
    // If reading or parsing throws, the static stays uninitialised and the next call tries again.
    static const DesignedLayout game = [] {
        const std::string path = PLUFFEL_RESOURCE_DIR "/Unit1.layout.json";
        std::ifstream file(path);
        if (!file)
            throw std::runtime_error("cannot read " + path);
        std::ostringstream text;
        text << file.rdbuf();
        return Parse(text.str());
    }();
    return game;
}

DesignedLayout DesignedLayout::Parse(std::string_view json) {
    // The last argument turns parse exceptions off; bad text gives a discarded value, reported
    // below as std::runtime_error.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("properties"))
        throw std::runtime_error("not a layout");
    DesignedLayout layout;
    layout.client_ = {Number(root["properties"], "ClientWidth"), Number(root["properties"], "ClientHeight")};
    // A lambda cannot name itself, so it is handed to itself as `self` to recurse. All levels
    // share one map, where a later control replaces an earlier one of the same name.
    const auto add = [&layout](const auto& self, const nlohmann::json& node) -> void {
        if (!node.contains("children"))
            return;
        for (const nlohmann::json& child : node["children"]) {
            const nlohmann::json& p = child.value("properties", nlohmann::json::object());
            layout.controls_[child.value("object", "")] = {
                {Number(p, "Left"), Number(p, "Top"), Number(p, "Width"), Number(p, "Height")},
                Anchored(p, "akRight") && !Anchored(p, "akLeft")};
            self(self, child);
        }
    };
    add(add, root);
    return layout;
}

const DesignedLayout::Control& DesignedLayout::Find(std::string_view control) const {
    const auto found = controls_.find(control);
    if (found == controls_.end())
        throw std::runtime_error("the layout has no control " + std::string(control));
    return found->second;
}

Rect DesignedLayout::Of(std::string_view control) const {
    return Find(control).bounds;
}

bool DesignedLayout::FollowsRightEdge(std::string_view control) const {
    return Find(control).followsRightEdge;
}

Rect PluffelLayout::Panel() const {
    const Size size = designed->Of("panGame").Extent();
    return {(screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width, size.height};
}

Rect PluffelLayout::CloseButton() const {
    Rect button = designed->Of("SpeedButton1");
    // Keeps the designed distance to the right edge: x 770 in a client 800 wide is 30 from it, so
    // a screen 1920 wide gives 1890.
    if (designed->FollowsRightEdge("SpeedButton1"))
        button.x = screen.width - (designed->Client().width - button.x);
    return button;
}

} // namespace harness
