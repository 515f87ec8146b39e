/*
 * Finds the property a layout names, in the table of the component's class or of its base classes,
 * and turns colour names into colours.
 */
#include "layout/property_table.h"

#include "toolkit/component.h"

#include <algorithm>

namespace toolkit {

TColor ToColor(const PropertyValue& value) {
    static constexpr ValueNames<TColor> kColors[] = {{"clBlack", clBlack}, {"clWhite", clWhite},
                                                     {"clRed", clRed},     {"clYellow", clYellow},
                                                     {"clGray", clGray},   {"clBtnFace", clBtnFace}};
    return ToNamed(value, kColors);
}

// Only the pointer to the base table is kept, so that table must outlive this one.
PropertyTable::PropertyTable(const PropertyTable* base, std::vector<Property> own)
    : base_(base), own_(std::move(own)) {}

const PropertyTable::Property* PropertyTable::Find(std::string_view name) const {
    const auto found = std::find_if(own_.begin(), own_.end(),
                                    [name](const Property& property) { return property.name == name; });
    // The class's own entry wins over one of the same name further up.
    if (found != own_.end())
        return &*found;
    return base_ ? base_->Find(name) : nullptr;
}

const PropertyTable& PropertiesOf(const TComponent& component) {
    return component.Properties();
}

} // namespace toolkit
