#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace toolkit {

struct Resource {
    std::string_view name;
    std::span<const std::byte> data;
};

// The program's resources (layout, pictures, icon), linked in from the table the build generates.
std::span<const Resource> LinkedResources();

// Throws EResNotFound when the program has no resource of that name.
std::span<const std::byte> FindResource(std::string_view name);

} // namespace toolkit
