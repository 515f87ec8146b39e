/*
 * Collects name-to-member bindings so that text names can be tied to typed form members at run
 * time. Registration wraps each member in a closure that hides its type; a lookup by name then
 * hands back the binding to call or assign. The closures point into the form, which must outlive
 * their use.
 */
#pragma once

#include "toolkit/component.h"
#include "toolkit/events.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace toolkit {

using TEventHandler = std::variant<TNotifyEvent, TMouseEvent>;

// The names a form publishes to its layout: the fields its controls are bound to and the methods
// its events are bound to. The layout reader fails on any name that is not here.
class Publication {
public:
    // The closure keeps a reference to the form's own pointer. A null component or one of another
    // type leaves that pointer unchanged and returns false, because dynamic_cast yields null for
    // both.
    template <class T> void Field(std::string name, T*& field) {
        fields_.push_back({std::move(name), ClassNameOf(typeid(T)), [&field](TComponent* component) {
                               auto* typed = dynamic_cast<T*>(component);
                               if (typed)
                                   field = typed;
                               return typed != nullptr;
                           }});
    }

    template <class Form> void Handler(std::string name, Form* form, void (Form::*method)(TComponent*)) {
        handlers_.push_back(
            {std::move(name), TNotifyEvent([form, method](TComponent* sender) { (form->*method)(sender); })});
    }

    // The signature of the method passed in selects the overload, and with it the alternative the
    // variant holds.
    template <class Form>
    void Handler(std::string name, Form* form,
                 void (Form::*method)(TComponent*, TMouseButton, TShiftState, int, int)) {
        handlers_.push_back(
            {std::move(name),
             TMouseEvent([form, method](TComponent* sender, TMouseButton button, TShiftState shift, int x,
                                        int y) { (form->*method)(sender, button, shift, x, y); })});
    }

    struct FieldBinding {
        std::string name;
        // Derived from the field's declared type T, not from the object bound later.
        std::string className;
        std::function<bool(TComponent*)> bind;
    };
    struct HandlerBinding {
        std::string name;
        TEventHandler handler;
    };

    const FieldBinding* FindField(std::string_view name) const;
    const HandlerBinding* FindHandler(std::string_view name) const;

private:
    std::vector<FieldBinding> fields_;
    std::vector<HandlerBinding> handlers_;
};

} // namespace toolkit
