/*
 * Finds a form's published fields and handlers by exact name: the first match wins, and nullptr
 * means there is none. The result points into the container itself, so it lasts only while that
 * entry stays put.
 */
#include "toolkit/publication.h"

#include <algorithm>

namespace toolkit {

const Publication::FieldBinding* Publication::FindField(std::string_view name) const {
    auto found = std::find_if(fields_.begin(), fields_.end(),
                              [name](const auto& field) { return field.name == name; });
    return found == fields_.end() ? nullptr : &*found;
}

const Publication::HandlerBinding* Publication::FindHandler(std::string_view name) const {
    auto found = std::find_if(handlers_.begin(), handlers_.end(),
                              [name](const auto& handler) { return handler.name == name; });
    return found == handlers_.end() ? nullptr : &*found;
}

} // namespace toolkit
