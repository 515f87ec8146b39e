/*
 * Carries out the ownership and loading of components and turns type information into plain class
 * names. A component owns those in components_, destroys them last first and reports them loaded
 * before itself.
 */
#include "toolkit/component.h"

#include "layout/property_table.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace toolkit {

// Drops the scopes, so toolkit::TTimer becomes TTimer; if demangling fails, the raw type name is
// used.
std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const auto lastScope = name.rfind("::");
    return lastScope == std::string::npos ? name : name.substr(lastScope + 2);
}

TComponent::~TComponent() {
    DestroyComponents();
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        // Taken off the list before it is destroyed, so its destructor does not meet a half-dead
        // entry there.
        auto last = std::move(components_.back());
        components_.pop_back();
        last.reset();
    }
}

const PropertyTable& TComponent::Properties() const {
    static const PropertyTable none(nullptr, {});
    return none;
}

void TComponent::NotifyLoaded() {
    // Loaded must not add or remove components of this owner, which would invalidate the loop.
    for (const auto& component : components_) {
        component->loading_ = false;
        component->Loaded();
    }
    loading_ = false;
    Loaded();
}

} // namespace toolkit
