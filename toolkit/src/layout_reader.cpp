/*
 * Turns a form's JSON resource into live components, walking the tree depth first. ReadComponent
 * creates and binds one component, ApplyProperties sends its properties through functions that try
 * the class's own names before the general ones, and ReadChildren recurses into containers. A
 * single Context goes along; its path is moved on and back by hand, so that an error names the
 * spot it came from. Scaling waits until the whole tree stands, because it works on the designed
 * sizes and resolution that the properties have set.
 */
#include "layout_reader.h"

#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/media_player.h"
#include "toolkit/panel.h"
#include "toolkit/resources.h"
#include "toolkit/screen.h"
#include "toolkit/speed_button.h"
#include "toolkit/sysutils.h"
#include "toolkit/timer.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace toolkit {

namespace {

using Value = nlohmann::ordered_json;

// Holds references to the form and to a Publication local to ReadFormLayout, so it must not
// outlive that call. Functions that only convert or apply a value take it const; those that move
// the path take it mutable.
struct Context {
    TForm& form;
    const Publication& publication;
    std::string path;

    // Being noreturn, it lets callers go straight on after a failed check: ToHandler dereferences
    // its binding without an else branch.
    [[noreturn]] void Fail(const std::string& what) const {
        throw EReadError("Fehler beim Lesen des Layouts von " + form.ClassName() + " bei " + path + ": " +
                         what);
    }
};

int ToInt(const Value& value, const Context& context) {
    // A number written with a fraction, such as 3.0, is parsed as floating point and is rejected
    // here too.
    if (!value.is_number_integer())
        context.Fail("eine ganze Zahl wird erwartet");
    // Read wide and narrowed only after the range check: 3000000000 would not fit a 32-bit int,
    // but here it is still intact when it is compared and refused. The limits themselves pass.
    const auto number = value.get<long long>();
    if (number < -1000000 || number > 1000000)
        context.Fail("die Zahl liegt außerhalb des gültigen Bereichs");
    return static_cast<int>(number);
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

// Matches the name exactly, including case. A value that is not a string fails in ToString, so an
// enumerator cannot be given as a number.
template <class Enum>
Enum ToEnum(const Value& value, const std::map<std::string, Enum>& names, const Context& context) {
    const std::string name = ToString(value, context);
    const auto found = names.find(name);
    if (found == names.end())
        context.Fail("unbekannter Wert " + name);
    return found->second;
}

TColor ToColor(const Value& value, const Context& context) {
    static const std::map<std::string, TColor> names{{"clBlack", clBlack}, {"clWhite", clWhite},
                                                     {"clRed", clRed},     {"clYellow", clYellow},
                                                     {"clGray", clGray},   {"clBtnFace", clBtnFace}};
    return ToEnum(value, names, context);
}

// ORs the named flags into one byte, so Flag needs a separate bit within that byte for each
// enumerator. An empty list gives 0, and a name listed twice changes nothing.
template <class Flag>
std::uint8_t ToSet(const Value& value, const std::map<std::string, Flag>& names, const Context& context) {
    if (!value.is_array())
        context.Fail("eine Menge [..] wird erwartet");
    std::uint8_t bits = 0;
    for (const Value& element : value)
        bits = static_cast<std::uint8_t>(bits | static_cast<std::uint8_t>(ToEnum(element, names, context)));
    return bits;
}

// The caller picks Handler by the event it fills in; the name leads through FindHandler to a
// variant, and the handler inside it is returned by value.
template <class Handler> Handler ToHandler(const Value& value, const Context& context) {
    const std::string name = ToString(value, context);
    const auto* binding = context.publication.FindHandler(name);
    if (!binding)
        context.Fail("die Methode " + name + " ist nicht veröffentlicht");
    // get_if gives nullptr when the variant holds another handler type, so a mouse handler named
    // for OnClick gets a message of its own instead of a std::bad_variant_access.
    const auto* handler = std::get_if<Handler>(&binding->handler);
    if (!handler)
        context.Fail("die Methode " + name + " passt nicht zu diesem Ereignis");
    return *handler;
}

// Last link of the chain for controls. False means that the name is unknown, while a known name
// with an unsuitable value throws; the functions that call this one keep to the same contract.
bool FontProperty(TControl& control, std::string_view name, const Value& value, const Context& context) {
    if (!name.starts_with("Font."))
        return false;
    // Changes a copy and hands it back whole, so one entry alters one field and keeps the rest. An
    // unknown field returns before SetFont and leaves the control as it was.
    TFont font = control.Font();
    // 5 is the length of "Font.", so "Font.Height" leaves "Height".
    const std::string_view field = name.substr(5);
    if (field == "Name")
        font.Name = ToString(value, context);
    else if (field == "Height")
        font.Height = ToInt(value, context);
    else if (field == "Color")
        font.Color = ToColor(value, context);
    else if (field == "Charset")
        font.Charset = ToString(value, context);
    else if (field == "Style")
        font.Style = ToSet(value,
                           std::map<std::string, TFontStyle>{{"fsBold", TFontStyle::fsBold},
                                                             {"fsItalic", TFontStyle::fsItalic},
                                                             {"fsUnderline", TFontStyle::fsUnderline},
                                                             {"fsStrikeOut", TFontStyle::fsStrikeOut}},
                           context);
    else
        return false;
    control.SetFont(font);
    return true;
}

// The names shared by all controls. The functions for the single classes try their own names first
// and then come here, so a name handled there never reaches this list.
bool ControlProperty(TControl& control, std::string_view name, const Value& value, const Context& context) {
    if (name == "Left")
        control.SetLeft(ToInt(value, context));
    else if (name == "Top")
        control.SetTop(ToInt(value, context));
    else if (name == "Width")
        control.SetWidth(ToInt(value, context));
    else if (name == "Height")
        control.SetHeight(ToInt(value, context));
    else if (name == "Visible")
        control.SetVisible(ToBool(value, context));
    else if (name == "Enabled")
        control.SetEnabled(ToBool(value, context));
    else if (name == "Caption")
        control.SetCaption(ToString(value, context));
    else if (name == "Color")
        control.SetColor(ToColor(value, context));
    else if (name == "ParentColor")
        control.SetParentColor(ToBool(value, context));
    else if (name == "ParentFont")
        control.SetParentFont(ToBool(value, context));
    else if (name == "Anchors") {
        // An empty list is valid and passes on 0, which means no anchor bit at all.
        const auto bits = ToSet(value,
                                std::map<std::string, TAnchorKind>{{"akLeft", TAnchorKind::akLeft},
                                                                   {"akTop", TAnchorKind::akTop},
                                                                   {"akRight", TAnchorKind::akRight},
                                                                   {"akBottom", TAnchorKind::akBottom}},
                                context);
        control.SetAnchors(TAnchors::FromBits(bits));
    } else if (name == "Align")
        control.SetAlign(ToEnum(value,
                                std::map<std::string, TAlign>{{"alNone", TAlign::alNone},
                                                              {"alTop", TAlign::alTop},
                                                              {"alBottom", TAlign::alBottom},
                                                              {"alLeft", TAlign::alLeft},
                                                              {"alRight", TAlign::alRight},
                                                              {"alClient", TAlign::alClient}},
                                context));
    else if (name == "OnMouseDown")
        control.OnMouseDown = ToHandler<TMouseEvent>(value, context);
    else if (name == "OnMouseUp")
        control.OnMouseUp = ToHandler<TMouseEvent>(value, context);
    else if (name == "OnClick")
        control.OnClick = ToHandler<TNotifyEvent>(value, context);
    else
        return FontProperty(control, name, value, context);
    return true;
}

bool LabelProperty(TLabel& label, std::string_view name, const Value& value, const Context& context) {
    if (name == "AutoSize")
        label.SetAutoSize(ToBool(value, context));
    else if (name == "Transparent")
        label.SetTransparent(ToBool(value, context));
    else
        return ControlProperty(label, name, value, context);
    return true;
}

bool SpeedButtonProperty(TSpeedButton& button, std::string_view name, const Value& value,
                         const Context& context) {
    if (name == "Flat")
        button.SetFlat(ToBool(value, context));
    else
        return ControlProperty(button, name, value, context);
    return true;
}

// Picture loads its resource at once, while the layout is being read, so a missing picture ends
// the read at this property.
bool ImageProperty(TImage& image, std::string_view name, const Value& value, const Context& context) {
    if (name == "Picture")
        image.Picture().LoadFromResource(ToString(value, context));
    else if (name == "Stretch")
        image.SetStretch(ToBool(value, context));
    else if (name == "AutoSize")
        image.SetAutoSize(ToBool(value, context));
    else if (name == "Transparent")
        image.SetTransparent(ToBool(value, context));
    else
        return ControlProperty(image, name, value, context);
    return true;
}

bool PanelProperty(TPanel& panel, std::string_view name, const Value& value, const Context& context) {
    // Shared by BevelOuter and BevelInner, and built once on first use.
    static const std::map<std::string, TPanelBevel> bevels{{"bvNone", TPanelBevel::bvNone},
                                                           {"bvLowered", TPanelBevel::bvLowered},
                                                           {"bvRaised", TPanelBevel::bvRaised}};
    if (name == "BevelOuter")
        panel.SetBevelOuter(ToEnum(value, bevels, context));
    else if (name == "BevelInner")
        panel.SetBevelInner(ToEnum(value, bevels, context));
    else if (name == "BevelWidth")
        panel.SetBevelWidth(ToInt(value, context));
    else
        return ControlProperty(panel, name, value, context);
    return true;
}

bool MediaPlayerProperty(TMediaPlayer& player, std::string_view name, const Value& value,
                         const Context& context) {
    if (name == "FileName")
        player.SetFileName(ToString(value, context));
    else if (name == "AutoOpen")
        player.SetAutoOpen(ToBool(value, context));
    else if (name == "AutoRewind")
        player.SetAutoRewind(ToBool(value, context));
    else if (name == "OnNotify")
        player.OnNotify = ToHandler<TNotifyEvent>(value, context);
    else
        return ControlProperty(player, name, value, context);
    return true;
}

// Does not pass unknown names on to ControlProperty: a timer takes these three and nothing else,
// so "Left" on a timer is reported as an unknown property.
bool TimerProperty(TTimer& timer, std::string_view name, const Value& value, const Context& context) {
    if (name == "Enabled")
        timer.SetEnabled(ToBool(value, context));
    else if (name == "Interval")
        timer.SetInterval(ToInt(value, context));
    else if (name == "OnTimer")
        timer.SetOnTimer(ToHandler<TNotifyEvent>(value, context));
    else
        return false;
    return true;
}

// PixelsPerInch and TextHeight only record here what the form was designed for; ScaleForResolution
// compares them with the screen later and then overwrites them.
bool FormProperty(TForm& form, std::string_view name, const Value& value, const Context& context) {
    if (name == "ClientWidth")
        form.SetClientWidth(ToInt(value, context));
    else if (name == "ClientHeight")
        form.SetClientHeight(ToInt(value, context));
    else if (name == "BorderStyle")
        form.SetBorderStyle(
            ToEnum(value,
                   std::map<std::string, TBorderStyle>{{"bsNone", TBorderStyle::bsNone},
                                                       {"bsSingle", TBorderStyle::bsSingle},
                                                       {"bsSizeable", TBorderStyle::bsSizeable},
                                                       {"bsDialog", TBorderStyle::bsDialog},
                                                       {"bsToolWindow", TBorderStyle::bsToolWindow},
                                                       {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}},
                   context));
    else if (name == "WindowState")
        form.SetWindowState(
            ToEnum(value,
                   std::map<std::string, TWindowState>{{"wsNormal", TWindowState::wsNormal},
                                                       {"wsMinimized", TWindowState::wsMinimized},
                                                       {"wsMaximized", TWindowState::wsMaximized}},
                   context));
    else if (name == "PixelsPerInch")
        form.SetPixelsPerInch(ToInt(value, context));
    else if (name == "TextHeight")
        form.SetTextHeight(ToInt(value, context));
    else if (name == "OldCreateOrder") {
        // OnCreate always runs once loading is complete; the other order is not supported.
        if (ToBool(value, context))
            context.Fail("OldCreateOrder true wird nicht unterstützt");
    } else if (name == "OnCreate")
        form.OnCreate = ToHandler<TNotifyEvent>(value, context);
    else if (name == "OnShow")
        form.OnShow = ToHandler<TNotifyEvent>(value, context);
    else
        return ControlProperty(form, name, value, context);
    return true;
}

// Picks the property function by the component's dynamic type. A new class needs a branch here as
// well as a factory in CreateByClass; with the factory alone, its first property would fail as
// unknown.
void ApplyProperty(TComponent& component, std::string_view name, const Value& value, const Context& context) {
    bool known = false;
    if (auto* form = dynamic_cast<TForm*>(&component))
        known = FormProperty(*form, name, value, context);
    else if (auto* label = dynamic_cast<TLabel*>(&component))
        known = LabelProperty(*label, name, value, context);
    else if (auto* button = dynamic_cast<TSpeedButton*>(&component))
        known = SpeedButtonProperty(*button, name, value, context);
    else if (auto* image = dynamic_cast<TImage*>(&component))
        known = ImageProperty(*image, name, value, context);
    else if (auto* panel = dynamic_cast<TPanel*>(&component))
        known = PanelProperty(*panel, name, value, context);
    else if (auto* player = dynamic_cast<TMediaPlayer*>(&component))
        known = MediaPlayerProperty(*player, name, value, context);
    else if (auto* timer = dynamic_cast<TTimer*>(&component))
        known = TimerProperty(*timer, name, value, context);
    if (!known)
        context.Fail("die Eigenschaft " + std::string(name) + " gibt es bei " + component.ClassName() +
                     " nicht");
}

// A missing "properties" entry is fine and leaves the component with its defaults.
void ApplyProperties(TComponent& component, const Value& object, Context& context) {
    const auto properties = object.find("properties");
    if (properties == object.end())
        return;
    if (!properties->is_object())
        context.Fail("\"properties\" muss ein Objekt sein");
    // A copy, because the loop overwrites context.path for each entry: "Form1.Label1" becomes
    // "Form1.Label1.Caption", then "Form1.Label1.Left", and is put back at the end.
    const std::string path = context.path;
    // Value is an ordered JSON type, so the setters run in the order of the file. Where two of
    // them touch the same state, the later entry has the last word.
    for (const auto& [name, value] : properties->items()) {
        context.path = path + "." + name;
        ApplyProperty(component, name, value, context);
    }
    context.path = path;
}

// Each component is created through the form, however deeply it is nested; its place in the tree
// comes only from SetParent in ReadComponent. An unknown class gives nullptr, and the caller
// reports it.
TComponent* CreateByClass(TForm& form, const std::string& className) {
    static const std::map<std::string, std::function<TComponent*(TForm&)>> factories{
        {"TLabel", [](TForm& owner) -> TComponent* { return owner.CreateComponent<TLabel>(); }},
        {"TSpeedButton", [](TForm& owner) -> TComponent* { return owner.CreateComponent<TSpeedButton>(); }},
        {"TImage", [](TForm& owner) -> TComponent* { return owner.CreateComponent<TImage>(); }},
        {"TPanel", [](TForm& owner) -> TComponent* { return owner.CreateComponent<TPanel>(); }},
        {"TMediaPlayer", [](TForm& owner) -> TComponent* { return owner.CreateComponent<TMediaPlayer>(); }},
        {"TTimer", [](TForm& owner) -> TComponent* { return owner.CreateComponent<TTimer>(); }},
    };
    const auto factory = factories.find(className);
    return factory == factories.end() ? nullptr : factory->second(form);
}

// Declared ahead because ReadComponent and ReadChildren call each other.
void ReadChildren(TWinControl& parent, const Value& object, Context& context);

void ReadComponent(TWinControl& parent, const Value& object, Context& context) {
    // Both keys must be known to exist before they are read below: operator[] on a const JSON
    // value has no defined result for a missing key.
    if (!object.is_object() || !object.contains("object") || !object.contains("class"))
        context.Fail("jedes Element braucht \"object\" und \"class\"");
    // Errors in these two values are reported under the parent's path, since the component's own
    // path needs the name first.
    const std::string name = ToString(object["object"], context);
    const std::string className = ToString(object["class"], context);
    const std::string parentPath = context.path;
    context.path = parentPath + "." + name;

    // Looked up before anything is created, so an unpublished name fails without adding a
    // component to the form.
    const auto* field = context.publication.FindField(name);
    if (!field)
        context.Fail("das Feld " + name + " ist nicht veröffentlicht");
    TComponent* component = CreateByClass(context.form, className);
    if (!component)
        context.Fail("die Klasse " + className + " ist unbekannt");
    // bind reports whether the component suits the field. It runs before the properties, so a
    // class mismatch is reported ahead of any error in them.
    if (!field->bind(component))
        context.Fail("das Feld " + name + " hat die Klasse " + field->className + ", nicht " + className);
    component->SetName(name);
    // Set before the properties, so that their setters work on a control that already has its
    // parent. A component that is not a control is left without one.
    if (auto* control = dynamic_cast<TControl*>(component))
        control->SetParent(&parent);
    // The container's own properties come before its children, which are therefore added to a
    // parent that already has its designed size.
    ApplyProperties(*component, object, context);
    if (object.contains("children")) {
        // Checked only where "children" is present, but then even an empty list fails for a class
        // that is not a TWinControl.
        auto* container = dynamic_cast<TWinControl*>(component);
        if (!container)
            context.Fail(className + " kann keine Steuerelemente enthalten");
        ReadChildren(*container, object, context);
    }
    context.path = parentPath;
}

// The caller must have checked that "children" exists, as both callers do. Each child is finished,
// with everything below it, before the next one starts.
void ReadChildren(TWinControl& parent, const Value& object, Context& context) {
    const Value& children = object["children"];
    if (!children.is_array())
        context.Fail("\"children\" muss eine Liste sein");
    for (const Value& child : children)
        ReadComponent(parent, child, context);
}

// The window font follows the ratio of the resolutions; everything else, and every font of its
// own, follows the ratio of that font's new text height to the one designed for.
void ScaleForResolution(TForm& form) {
    const int screen = Screen().PixelsPerInch();
    // Nothing to do at the designed resolution. The other two tests leave a layout without usable
    // design values unscaled and keep zero from becoming a divisor below.
    if (screen == form.PixelsPerInch() || form.PixelsPerInch() <= 0 || form.TextHeight() <= 0)
        return;
    TFont font = form.Font();
    // With a design for 96 and a screen of 120, a height of -12 becomes -15; the sign is kept.
    font.Height = MulDiv(font.Height, screen, form.PixelsPerInch());
    form.SetFont(font);
    // Measured with the font just scaled, because real text heights need not follow the resolution
    // exactly. This value over the designed one is the ratio for all that follows.
    const int textHeight = TextHeightOf(font);
    const int designed = form.TextHeight();
    // The controls are scaled themselves: anchors must not move them while the window grows for it.
    const std::vector<TControl*> controls = form.Controls();
    std::vector<TAnchors> anchors;
    for (TControl* control : controls) {
        // Saved in the order of controls, so the same index finds them again in the loop below.
        anchors.push_back(control->Anchors());
        control->SetAnchors(kDefaultAnchors);
    }
    // Position stays, size follows the text: with a designed text height of 13 and a new one of
    // 16, a client width of 260 becomes 320.
    form.SetBounds(form.Left(), form.Top(), MulDiv(form.ClientWidth(), textHeight, designed),
                   MulDiv(form.ClientHeight(), textHeight, designed));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Restored only now that the form has its new size; any earlier, the resize would move the
        // controls and ScaleBy would then scale them on top of that.
        controls[i]->SetAnchors(anchors[i]);
        controls[i]->ScaleBy(textHeight, designed);
    }
    // The form now describes its scaled state, so another pass at the same resolution would return
    // at the first test.
    form.SetPixelsPerInch(screen);
    form.SetTextHeight(textHeight);
}

} // namespace

void ReadFormLayout(TForm& form) {
    // Serves both as the resource's name and as the value that the layout's "class" must match.
    const std::string className = form.ClassName();
    const auto data = FindResource(className);
    Publication publication;
    // Has to fill the publication before any component is read, since each field and handler name
    // is looked up in it.
    form.Publish(publication);
    // The path starts as the class name, because the form's own name is known only after the
    // layout is parsed.
    Context context{form, publication, className};

    Value layout;
    // Turns the JSON library's exception into the EReadError that callers expect. Only parsing
    // needs this, as the code further on checks a value's type before taking it.
    try {
        // Parses between two pointers, so the resource needs no terminating zero.
        layout = Value::parse(reinterpret_cast<const char*>(data.data()),
                              reinterpret_cast<const char*>(data.data() + data.size()));
    } catch (const nlohmann::json::exception& error) {
        context.Fail(std::string("kein gültiges JSON (") + error.what() + ")");
    }
    if (!layout.is_object() || !layout.contains("class") || ToString(layout["class"], context) != className)
        context.Fail("das Layout beschreibt nicht die Klasse " + className);
    if (layout.contains("object"))
        form.SetName(ToString(layout["object"], context));
    // A form without a name is reported under its class name instead.
    context.path = form.Name().empty() ? className : form.Name();
    ApplyProperties(form, layout, context);
    if (layout.contains("children"))
        ReadChildren(form, layout, context);
    // Needs the form's design values and the finished list of controls, so it follows both steps
    // above.
    ScaleForResolution(form);
    // Runs last, so that the alignment is worked out from the final sizes rather than the designed
    // ones.
    form.Realign();
}

} // namespace toolkit
