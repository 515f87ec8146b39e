/*
 * Builds a form from its JSON layout. ReadFormLayout parses the text while DuplicateKeyFinder
 * watches the parser's events, checks the class, refuses doubled keys, and then applies the form's
 * properties before it reads the children. ReadComponent and ReadChildren call each other down the
 * tree, and ApplyProperties hands values to the setters through JsonPropertyValue. One Context
 * travels through all of this; its path must match the place being read, because the error texts
 * quote it. The first error throws and ends the reading, leaving what was already set on the form.
 */
#include "layout/layout_reader.h"

#include "layout/component_classes.h"
#include "layout/property_table.h"
#include "toolkit/form.h"
#include "toolkit/sysutils.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace toolkit {

namespace {

using Value = nlohmann::ordered_json;

// What one reading shares. The form and the publication are held by reference and must outlive it;
// path changes as the reading moves on, and names collects the object names used so far.
struct Context {
    TForm& form;
    const Publication& publication;
    std::string path;
    std::set<std::string> names{};

    EReadError Error(const std::string& what) const {
        return EReadError("Fehler beim Lesen des Layouts von " + form.ClassName() + " bei " + path + ": " +
                          what);
    }
    [[noreturn]] void Fail(const std::string& what) const { throw Error(what); }
};

// Takes whole numbers from -1000000 to 1000000: 1000000 passes, 1000001 fails, and 2.0 fails
// because the parser stores it as a floating-point number.
int ToInt(const Value& value, const Context& context) {
    constexpr long long kLargest = 1000000;
    if (!value.is_number_integer())
        context.Fail("eine ganze Zahl wird erwartet");
    // A number beyond the signed range comes as unsigned: read as signed it would wrap round.
    const bool inRange = value.is_number_unsigned()
                             ? value.get<unsigned long long>() <= static_cast<unsigned long long>(kLargest)
                             : value.get<long long>() >= -kLargest && value.get<long long>() <= kLargest;
    if (!inRange)
        context.Fail("die Zahl liegt außerhalb des gültigen Bereichs");
    return static_cast<int>(value.get<long long>());
}

bool ToBool(const Value& value, const Context& context) {
    if (!value.is_boolean())
        context.Fail("true oder false wird erwartet");
    return value.get<bool>();
}

std::string ToString(const Value& value, const Context& context) {
    if (!value.is_string())
        context.Fail("ein Text wird erwartet");
    return value.get<std::string>();
}

// Lets the setters read a JSON value without knowing about JSON. It holds only references, so a
// setter must not keep it after its call returns.
class JsonPropertyValue final : public PropertyValue {
public:
    JsonPropertyValue(const Value& value, const Context& context) : value_(value), context_(context) {}

    int Int() const override { return ToInt(value_, context_); }
    bool Bool() const override { return ToBool(value_, context_); }
    std::string String() const override { return ToString(value_, context_); }
    void ForEachElement(const std::function<void(const PropertyValue&)>& visit) const override {
        if (!value_.is_array())
            context_.Fail("eine Menge [..] wird erwartet");
        for (const Value& element : value_)
            visit(JsonPropertyValue(element, context_));
    }
    const TEventHandler* FindHandler(std::string_view name) const override {
        const auto* binding = context_.publication.FindHandler(name);
        return binding ? &binding->handler : nullptr;
    }

private:
    EReadError Error(const std::string& what) const override { return context_.Error(what); }

    const Value& value_;
    const Context& context_;
};

void ApplyProperties(TComponent& component, const Value& object, Context& context) {
    const auto properties = object.find("properties");
    if (properties == object.end())
        return;
    if (!properties->is_object())
        context.Fail("\"properties\" muss ein Objekt sein");
    const PropertyTable& table = PropertiesOf(component);
    // A copy, because context.path is rewritten for each property: from Form1.Label1 it becomes
    // Form1.Label1.Left, then Form1.Label1.Top.
    const std::string path = context.path;
    // ordered_json keeps the order of the text, so the setters run in the order the layout lists
    // the properties.
    for (const auto& [name, value] : properties->items()) {
        context.path = path + "." + name;
        const auto* property = table.Find(name);
        if (!property)
            context.Fail("die Eigenschaft " + name + " gibt es bei " + component.ClassName() + " nicht");
        property->apply(component, JsonPropertyValue(value, context));
    }
    context.path = path;
}

void ReadChildren(TWinControl& parent, const Value& object, Context& context);

void ReadComponent(TWinControl& parent, const Value& object, Context& context) {
    // Must come before the lookups below: operator[] on a const JSON object needs the key to be
    // there. The path still names the parent here, as the element's own name is not known yet.
    if (!object.is_object() || !object.contains("object") || !object.contains("class"))
        context.Fail("jedes Element braucht \"object\" und \"class\"");
    const std::string name = ToString(object["object"], context);
    const std::string className = ToString(object["class"], context);
    const std::string parentPath = context.path;
    context.path = parentPath + "." + name;

    // The set serves the whole form, so a name may not return even inside another container.
    if (!context.names.insert(name).second)
        context.Fail("das Objekt " + name + " gibt es schon");
    const auto* field = context.publication.FindField(name);
    if (!field)
        context.Fail("das Feld " + name + " ist nicht veröffentlicht");
    // The form owns the component however deep it is nested; the container it sits in becomes its
    // parent below.
    TComponent* component = CreateComponentOfClass(context.form, className);
    if (!component)
        context.Fail("die Klasse " + className + " ist unbekannt");
    if (!field->bind(component))
        context.Fail("das Feld " + name + " hat die Klasse " + field->className + ", nicht " + className);
    component->SetName(name);
    // A component that is not a TControl is owned by the form but gets no parent.
    if (auto* control = dynamic_cast<TControl*>(component))
        control->SetParent(&parent);
    ApplyProperties(*component, object, context);
    if (object.contains("children")) {
        auto* container = dynamic_cast<TWinControl*>(component);
        if (!container)
            context.Fail(className + " kann keine Steuerelemente enthalten");
        ReadChildren(*container, object, context);
    }
    // Back to the parent's path, so that the next sibling does not get this object's name in front
    // of its own.
    context.path = parentPath;
}

void ReadChildren(TWinControl& parent, const Value& object, Context& context) {
    const Value& children = object["children"];
    if (!children.is_array())
        context.Fail("\"children\" muss eine Liste sein");
    for (const Value& child : children)
        ReadComponent(parent, child, context);
}

// nlohmann keeps the last of a key given twice; the reader refuses the layout instead. The parser's
// events give no path, so each open object and list keeps the key or index it is at, and the first
// key seen twice is kept as the keys and indexes that lead to it.
class DuplicateKeyFinder {
public:
    bool operator()(int, nlohmann::json::parse_event_t event, Value& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            open_.push_back({event == Event::array_start});
            break;
        case Event::key: {
            // A key comes only inside an open object, so open_ is not empty here.
            Open& object = open_.back();
            object.at = parsed.get<std::string>();
            if (!object.keys.insert(object.at).second && !duplicate_)
                duplicate_ = Steps();
            break;
        }
        case Event::object_end:
        case Event::array_end:
            // The closed object or list may itself be an element of a list, so after the pop it
            // counts like a plain value: once the first object of a list closes, the list's index
            // goes from 0 to 1. After the outermost one closes, open_ is empty and nothing is
            // counted.
            open_.pop_back();
            [[fallthrough]];
        case Event::value:
            if (!open_.empty() && open_.back().list)
                ++open_.back().index;
            break;
        }
        return true;
    }
    const std::optional<std::vector<std::string>>& Duplicate() const { return duplicate_; }

private:
    struct Open {
        bool list;
        std::size_t index = 0;
        std::string at{};
        std::set<std::string> keys{};
    };

    // For Left given twice in the second child of the form, the steps are children, 1, properties,
    // Left.
    std::vector<std::string> Steps() const {
        std::vector<std::string> steps;
        for (const Open& each : open_)
            steps.push_back(each.list ? std::to_string(each.index) : each.at);
        return steps;
    }

    std::vector<Open> open_;
    std::optional<std::vector<std::string>> duplicate_;
};

// The path the reader's other errors give for the place the steps lead to: the objects' names and
// the property or key, without the layout's own "children" and "properties".
std::string PathOf(const Value& layout, const std::vector<std::string>& steps, std::string path) {
    // With the path Form1, the steps children, 1, properties, Left and a second child named
    // Label2, the result is Form1.Label2.Left.
    const Value* at = &layout;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string& step = steps[i];
        // As the last step, "properties" is the doubled key itself and so stays in the path; the
        // same holds for "children" below.
        if (step == "properties" && i + 1 < steps.size() && at->contains("properties")) {
            at = &(*at)["properties"];
            continue;
        }
        if (step == "children" && i + 1 < steps.size() && at->contains("children") &&
            (*at)["children"].is_array()) {
            const Value& children = (*at)["children"];
            const std::size_t index = std::stoul(steps[++i]);
            // The steps may come from the first of two values under one key, while the tree holds
            // the last, so the place may be gone. The path found up to there is then returned.
            if (index >= children.size())
                break;
            at = &children[index];
            path += "." + (at->is_object() && at->contains("object") && (*at)["object"].is_string()
                               ? (*at)["object"].get<std::string>()
                               : "[" + std::to_string(index) + "]");
            continue;
        }
        path += "." + step;
        if (!at->is_object() || !at->contains(step))
            break;
        at = &(*at)[step];
    }
    return path;
}

} // namespace

void ReadFormLayout(TForm& form, std::string_view layoutText) {
    const std::string className = form.ClassName();
    Publication publication;
    form.Publish(publication);
    Context context{form, publication, className};

    Value layout;
    DuplicateKeyFinder duplicates;
    try {
        // The parser takes its callback by value; without std::ref a copy would collect the
        // duplicate and this object would stay empty.
        layout = Value::parse(layoutText.begin(), layoutText.end(), std::ref(duplicates));
    } catch (const nlohmann::json::exception& error) {
        context.Fail(std::string("kein gültiges JSON (") + error.what() + ")");
    }
    if (!layout.is_object() || !layout.contains("class") || ToString(layout["class"], context) != className)
        context.Fail("das Layout beschreibt nicht die Klasse " + className);
    if (layout.contains("object"))
        form.SetName(ToString(layout["object"], context));
    context.path = form.Name().empty() ? className : form.Name();
    // Checked only now because PathOf needs the parsed tree and the form's name, yet before any
    // property is applied or any control created.
    if (duplicates.Duplicate()) {
        context.path = PathOf(layout, *duplicates.Duplicate(), context.path);
        context.Fail("zweimal angegeben");
    }
    ApplyProperties(form, layout, context);
    if (layout.contains("children"))
        ReadChildren(form, layout, context);
}

} // namespace toolkit
