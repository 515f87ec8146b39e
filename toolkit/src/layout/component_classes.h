#pragma once

#include <string_view>

namespace toolkit {

class TComponent;

// Creates a component of the class a layout names, owned by `owner`; nullptr for a class the
// toolkit does not have.
TComponent* CreateComponentOfClass(TComponent& owner, std::string_view className);

} // namespace toolkit
