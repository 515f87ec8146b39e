/*
 * Finds linked resources by exact name; a missing one throws, so an empty span means an empty
 * resource.
 */
#include "toolkit/resources.h"

#include "toolkit/sysutils.h"

#include <string>

namespace toolkit {

std::span<const std::byte> FindResource(std::string_view name) {
    for (const Resource& resource : LinkedResources())
        if (resource.name == name)
            return resource.data;
    throw EResNotFound("Ressource " + std::string(name) + " wurde nicht gefunden");
}

} // namespace toolkit
