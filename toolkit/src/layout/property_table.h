#pragma once

#include "toolkit/color.h"
#include "toolkit/publication.h"
#include "toolkit/sysutils.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace toolkit {

class TComponent;

// One property's value as the layout gives it, read by the layout reader. What does not fit the
// type asked for fails with an EReadError naming where in the layout the value stands.
class PropertyValue {
public:
    virtual ~PropertyValue() = default;
    virtual int Int() const = 0;
    virtual bool Bool() const = 0;
    virtual std::string String() const = 0;
    // Each element of a list, in order.
    virtual void ForEachElement(const std::function<void(const PropertyValue&)>& visit) const = 0;
    // The handler the form publishes under the name, or nullptr.
    virtual const TEventHandler* FindHandler(std::string_view name) const = 0;
    [[noreturn]] void Fail(const std::string& what) const { throw Error(what); }

protected:
    // The error that names what is wrong and where the value stands.
    virtual EReadError Error(const std::string& what) const = 0;
};

// The conversions a property's setter takes its value through.
inline int ToInt(const PropertyValue& value) {
    return value.Int();
}
// A whole number the field takes only between `least` and `most`.
inline int ToIntBetween(const PropertyValue& value, int least, int most) {
    const int number = value.Int();
    if (number < least || number > most)
        value.Fail("die Zahl " + std::to_string(number) + " liegt nicht zwischen " + std::to_string(least) +
                   " und " + std::to_string(most));
    return number;
}
inline bool ToBool(const PropertyValue& value) {
    return value.Bool();
}
inline std::string ToString(const PropertyValue& value) {
    return value.String();
}

template <class Value> using ValueNames = std::pair<std::string_view, Value>;

template <class Value, std::size_t N>
Value ToNamed(const PropertyValue& value, const ValueNames<Value> (&names)[N]) {
    const std::string name = value.String();
    for (const auto& [each, named] : names)
        if (each == name)
            return named;
    value.Fail("unbekannter Wert " + name);
}

TColor ToColor(const PropertyValue& value);

// A set of flags, written as a list of their names.
template <class Flag, std::size_t N>
std::uint8_t ToSet(const PropertyValue& value, const ValueNames<Flag> (&names)[N]) {
    std::uint8_t bits = 0;
    value.ForEachElement([&](const PropertyValue& element) {
        bits = static_cast<std::uint8_t>(bits | static_cast<std::uint8_t>(ToNamed(element, names)));
    });
    return bits;
}

template <class Handler> Handler ToHandler(const PropertyValue& value) {
    const std::string name = value.String();
    const TEventHandler* handler = value.FindHandler(name);
    if (!handler)
        value.Fail("die Methode " + name + " ist nicht veröffentlicht");
    const auto* typed = std::get_if<Handler>(handler);
    if (!typed)
        value.Fail("die Methode " + name + " passt nicht zu diesem Ereignis");
    return *typed;
}

// The properties a layout may set on a class: its own, then its base class's. Each class keeps
// its table beside its setters and hands it out from its override of TComponent::Properties.
class PropertyTable {
public:
    struct Property {
        std::string_view name;
        std::function<void(TComponent&, const PropertyValue&)> apply;
    };

    PropertyTable(const PropertyTable* base, std::vector<Property> own);
    const Property* Find(std::string_view name) const;

private:
    const PropertyTable* base_;
    std::vector<Property> own_;
};

// The table of the component's class.
const PropertyTable& PropertiesOf(const TComponent& component);

// A property of class T, applied by the function given. A table holds only properties of its own
// class or of a base class, so the component it is applied to is always a T.
template <class T>
PropertyTable::Property CustomProperty(std::string_view name, void (*apply)(T&, const PropertyValue&)) {
    return {name, [apply](TComponent& component, const PropertyValue& value) {
                apply(static_cast<T&>(component), value);
            }};
}

template <class T, class Argument, class Convert>
PropertyTable::Property SetterProperty(std::string_view name, void (T::*set)(Argument), Convert convert) {
    return {name, [set, convert](TComponent& component, const PropertyValue& value) {
                (static_cast<T&>(component).*set)(convert(value));
            }};
}

template <class T> PropertyTable::Property IntProperty(std::string_view name, void (T::*set)(int)) {
    return SetterProperty(name, set, ToInt);
}

template <class T> PropertyTable::Property BoolProperty(std::string_view name, void (T::*set)(bool)) {
    return SetterProperty(name, set, ToBool);
}

template <class T>
PropertyTable::Property StringProperty(std::string_view name, void (T::*set)(std::string)) {
    return SetterProperty(name, set, ToString);
}

template <class T> PropertyTable::Property ColorProperty(std::string_view name, void (T::*set)(TColor)) {
    return SetterProperty(name, set, ToColor);
}

template <class T, class Value, std::size_t N>
PropertyTable::Property NamedProperty(std::string_view name, void (T::*set)(Value),
                                      const ValueNames<Value> (&names)[N]) {
    return SetterProperty(name, set, [&names](const PropertyValue& value) { return ToNamed(value, names); });
}

// An event field, bound to a handler the form publishes.
template <class T, class Handler>
PropertyTable::Property EventProperty(std::string_view name, Handler T::*event) {
    return {name, [event](TComponent& component, const PropertyValue& value) {
                static_cast<T&>(component).*event = ToHandler<Handler>(value);
            }};
}

} // namespace toolkit
