// The layout reader on layouts written here: what it builds and binds, and how it names what is wrong.

#include "layout/layout_reader.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/media_player.h"
#include "toolkit/panel.h"
#include "toolkit/speed_button.h"
#include "toolkit/sysutils.h"
#include "toolkit/timer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Publishes one field for each class of control the tests read, so that a single form serves every
// layout in the tables below.
class TProbeForm : public toolkit::TForm {
public:
    using TForm::TForm;
    // The pointers stay null for controls a layout does not name. A check may therefore only touch
    // the fields its own layout creates.
    toolkit::TLabel* lbProbe = nullptr;
    toolkit::TTimer* tmProbe = nullptr;
    toolkit::TPanel* pnProbe = nullptr;
    toolkit::TSpeedButton* btProbe = nullptr;
    toolkit::TMediaPlayer* mpProbe = nullptr;
    // Shared by the label's OnClick and the timer's OnTimer when both are bound to ProbeClick.
    int clicks = 0;
    std::vector<int> pressedAt;

    void ProbeClick(toolkit::TObject*) { ++clicks; }
    // Its parameters differ from those of ProbeClick, which is what lets the error cases offer
    // each of the two handlers to an event of the other kind. Only x is kept, enough to show that
    // the arguments arrive.
    void ProbeMouseDown(toolkit::TObject*, toolkit::TMouseButton, toolkit::TShiftState, int x, int) {
        pressedAt.push_back(x);
    }
    // These strings are what "object" names and event values in a layout are matched against. Both
    // kinds are announced before any control exists, so an event can refer to a handler wherever
    // its control stands.
    void Publish(toolkit::Publication& publication) override {
        publication.Field("lbProbe", lbProbe);
        publication.Field("tmProbe", tmProbe);
        publication.Field("pnProbe", pnProbe);
        publication.Field("btProbe", btProbe);
        publication.Field("mpProbe", mpProbe);
        publication.Handler("ProbeClick", this, &TProbeForm::ProbeClick);
        publication.Handler("ProbeMouseDown", this, &TProbeForm::ProbeMouseDown);
    }
};

// A fragment without braces, so that it can be put inside "properties" and lengthened there, as
// the case with a second "ClientWidth" does.
constexpr const char* kFormProperties = R"("ClientWidth": 200, "ClientHeight": 100, "PixelsPerInch": 96,
                                           "TextHeight": 13)";

// Joins the text as it stands and escapes nothing. `children` is the inside of the list: elements
// parted by commas, or nothing. A second argument takes the place of the usual form properties and
// is not added to them.
std::string Layout(const std::string& children, const std::string& formProperties = kFormProperties) {
    return R"({"object": "ProbeForm", "class": "TProbeForm", "properties": {)" + formProperties +
           R"(}, "children": [)" + children + "]}";
}

// Writes no "children", so a case that nests controls spells out the outer element by hand. Empty
// `properties` give an empty object, which is still valid JSON.
std::string Element(const std::string& name, const std::string& className, const std::string& properties) {
    return R"({"object": ")" + name + R"(", "class": ")" + className + R"(", "properties": {)" + properties +
           "}}";
}

// The probe label with its usual properties, those that `more` names given by `more` instead: a
// layout gives each property once.
std::string Label(const std::string& more = "") {
    // Each usual property is looked up by its key with quotes and colon: "Top": 20 is cut to
    // "Top": and left out if `more` contains that. So Label with an "OnClick" of its own gives
    // Left, Top, Caption and OnMouseDown, then the new OnClick. A blank before the colon in `more`
    // would defeat the search and give the property twice.
    std::string properties;
    for (const std::string usual : {R"("Left": 10)", R"("Top": 20)", R"("Caption": "Probe")",
                                    R"("OnClick": "ProbeClick")", R"("OnMouseDown": "ProbeMouseDown")"})
        if (more.find(usual.substr(0, usual.find(':') + 1)) == std::string::npos)
            properties += (properties.empty() ? "" : ", ") + usual;
    // The comma depends on `more`, as a comma before the closing brace is not valid JSON.
    return Element("lbProbe", "TLabel", properties + (more.empty() ? "" : ", " + more));
}

// Unlike Label, an argument here replaces all the usual properties: Timer with only "Left" sets
// neither an interval nor a handler.
std::string
Timer(const std::string& properties = R"("Enabled": false, "Interval": 50, "OnTimer": "ProbeClick")") {
    return Element("tmProbe", "TTimer", properties);
}

TEST(ProbeLayout, BuildsAndBindsEverythingItNames) {
    TProbeForm form(nullptr);
    // Reads straight from a string into a form that already exists, so no layout has to be among
    // the program's resources.
    toolkit::ReadFormLayout(form, Layout(Label() + "," + Timer()));
    ASSERT_NE(form.lbProbe, nullptr);
    ASSERT_NE(form.tmProbe, nullptr);
    // The name comes from "object" in the layout; the form was built without one.
    EXPECT_EQ(form.Name(), "ProbeForm");
    EXPECT_EQ(form.ClientWidth(), 200);
    EXPECT_EQ(form.lbProbe->Name(), "lbProbe");
    // A control at the top level of "children" has the form itself as parent; the PanelChildren
    // case below shows the nested one.
    EXPECT_EQ(form.lbProbe->Parent(), &form);
    EXPECT_EQ(form.lbProbe->Caption(), "Probe");
    EXPECT_EQ(form.lbProbe->Left(), 10);
    EXPECT_EQ(form.tmProbe->Interval(), 50);
    EXPECT_FALSE(form.tmProbe->Enabled());
    form.lbProbe->OnClick(form.lbProbe);
    // The timer is disabled, so this direct call is the one that counts. With the click before it
    // that makes two.
    form.tmProbe->OnTimer()(form.tmProbe);
    form.lbProbe->OnMouseDown(form.lbProbe, toolkit::TMouseButton::mbLeft, {}, 7, 8);
    EXPECT_EQ(form.clicks, 2);
    EXPECT_EQ(form.pressedAt, std::vector<int>{7});
}

// Properties the game's own layout does not set, each reaching its class's setter.
struct PropertyCase {
    const char* name;
    // What goes into the form's "children", not a whole layout; the test wraps it with the usual
    // form properties.
    std::string children;
    // Looks at the form after reading. It dereferences the field of the control the case names
    // without a check of its own.
    std::function<void(const TProbeForm&)> check;
};

std::ostream& operator<<(std::ostream& out, const PropertyCase& c) {
    return out << c.name;
}

class LayoutPropertyTest : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(LayoutPropertyTest, ReachesTheControl) {
    TProbeForm form(nullptr);
    // A property that cannot be read throws here, which fails the case before its check runs.
    toolkit::ReadFormLayout(form, Layout(GetParam().children));
    GetParam().check(form);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, LayoutPropertyTest,
    ::testing::Values(
        PropertyCase{"BevelOuter", Element("pnProbe", "TPanel", R"("BevelOuter": "bvLowered")"),
                     [](const TProbeForm& form) {
                         EXPECT_EQ(form.pnProbe->BevelOuter(), toolkit::TPanelBevel::bvLowered);
                         // The layout names just the outer bevel, so this shows that the value
                         // does not end up in the inner one as well.
                         EXPECT_EQ(form.pnProbe->BevelInner(), toolkit::TPanelBevel::bvNone);
                     }},
        PropertyCase{"BevelInner",
                     Element("pnProbe", "TPanel", R"("BevelInner": "bvRaised", "BevelWidth": 3)"),
                     [](const TProbeForm& form) {
                         EXPECT_EQ(form.pnProbe->BevelInner(), toolkit::TPanelBevel::bvRaised);
                         // Not named in the layout: a panel's outer bevel is raised from the
                         // start, and setting the inner one must leave it so.
                         EXPECT_EQ(form.pnProbe->BevelOuter(), toolkit::TPanelBevel::bvRaised);
                         EXPECT_EQ(form.pnProbe->BevelWidth(), 3);
                     }},
        PropertyCase{"PanelChildren",
                     R"({"object": "pnProbe", "class": "TPanel", "children": [)" + Label() + "]}",
                     [](const TProbeForm& form) { EXPECT_EQ(form.lbProbe->Parent(), form.pnProbe); }},
        PropertyCase{"OnMouseUp", Label(R"("OnMouseUp": "ProbeMouseDown")"),
                     [](const TProbeForm& form) { EXPECT_TRUE(form.lbProbe->OnMouseUp); }},
        PropertyCase{"ControlDisabled", Label(R"("Enabled": false)"),
                     [](const TProbeForm& form) { EXPECT_FALSE(form.lbProbe->Enabled()); }},
        PropertyCase{
            "FontFieldsAddUp", Label(R"("Font.Name": "Arial", "Font.Style": ["fsItalic", "fsUnderline"],
                              "Font.Color": "clRed")"),
            [](const TProbeForm& form) {
                // The layout gives the font in parts, "Font.Name", "Font.Style" and "Font.Color".
                // Each part has to change its own field of the label's font and keep what the
                // parts before it set; starting from a new font each time would leave only the
                // last one.
                const toolkit::TFont font = form.lbProbe->Font();
                EXPECT_EQ(font.Name, "Arial");
                EXPECT_EQ(font.Color, toolkit::clRed);
                EXPECT_TRUE(font.Has(toolkit::TFontStyle::fsItalic));
                EXPECT_TRUE(font.Has(toolkit::TFontStyle::fsUnderline));
                // Checked beside the two styles that are set, so a reader that turned on every
                // style would fail.
                EXPECT_FALSE(font.Has(toolkit::TFontStyle::fsBold));
                EXPECT_EQ(font.Height, toolkit::TFont{}.Height) << "a field not named keeps its value";
            }},
        PropertyCase{"AnchorsAndAlign", Label(R"("Anchors": ["akRight", "akBottom"], "Align": "alRight")"),
                     [](const TProbeForm& form) {
                         // Compares the whole set: the list replaces the anchors the label had,
                         // and one left over from before would make the sets differ.
                         EXPECT_EQ(form.lbProbe->Anchors(),
                                   (toolkit::TAnchors{toolkit::TAnchorKind::akRight,
                                                      toolkit::TAnchorKind::akBottom}));
                         EXPECT_EQ(form.lbProbe->Align(), toolkit::TAlign::alRight);
                     }},
        PropertyCase{"FlatButton", Element("btProbe", "TSpeedButton", R"("Flat": true, "Caption": "OK")"),
                     [](const TProbeForm& form) {
                         EXPECT_TRUE(form.btProbe->Flat());
                         EXPECT_EQ(form.btProbe->Caption(), "OK");
                     }},
        PropertyCase{"MediaPlayer",
                     Element("mpProbe", "TMediaPlayer",
                             R"("FileName": "probe.mid", "AutoRewind": false, "AutoOpen": false,
                                "OnNotify": "ProbeClick", "Visible": false)"),
                     [](const TProbeForm& form) {
                         EXPECT_EQ(form.mpProbe->FileName(), "probe.mid");
                         EXPECT_FALSE(form.mpProbe->AutoRewind());
                         EXPECT_FALSE(form.mpProbe->AutoOpen());
                         // The event is tested as true or false: bound or not. The handler is not
                         // called.
                         EXPECT_TRUE(form.mpProbe->OnNotify);
                         EXPECT_FALSE(form.mpProbe->Visible());
                     }},
        PropertyCase{"TimerEnabled", Timer(R"("Enabled": true, "Interval": 70)"),
                     [](const TProbeForm& form) {
                         // The usual timer is disabled at 50, so this case uses the opposite state
                         // and another interval.
                         EXPECT_TRUE(form.tmProbe->Enabled());
                         EXPECT_EQ(form.tmProbe->Interval(), 70);
                     }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Each layout names one thing the form does not publish, the reader does not know, or a value that
// does not fit; the message says where, as "path: what".
struct ErrorCase {
    const char* name;
    // A complete layout. Most come from the helpers above; what those cannot write is spelled out,
    // such as a member given twice, an element without a class, or "children" that is not a list.
    std::string layout;
    // The path and the reason, as they follow the fixed opening of the message. The path runs
    // through the parents, as in ProbeForm.pnProbe.lbProbe.Top. It stops at the parent when an
    // element has no class, and begins with the class TProbeForm when the text is no JSON or
    // describes another class.
    std::string where;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) {
    return out << c.name;
}

// Repeated members take up several cases because JSON parsers commonly accept them and keep one
// value without a word. They are tried on the form, on a control, on a nested control and on an
// element's own members. Object names have to be unique within the whole form, not just within one
// parent.
class LayoutErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LayoutErrorTest, IsAReadErrorNamingWhatIsWrong) {
    TProbeForm form(nullptr);
    try {
        toolkit::ReadFormLayout(form, GetParam().layout);
        // Stands after the read, so it reports a layout that was accepted although it should have
        // been refused.
        ADD_FAILURE() << "the layout was read";
    } catch (const toolkit::EReadError& error) {
        const std::string message = error.what();
        // The opening names the form's class; path and reason come from the case.
        const std::string expected = "Fehler beim Lesen des Layouts von TProbeForm bei " + GetParam().where;
        // Only the beginning is compared. The case NotJson needs that: its text ends at an open
        // bracket, and what follows there is left open.
        EXPECT_TRUE(message.starts_with(expected)) << message << "\ndoes not start with\n" << expected;
    }
}

// The numbers try different limits. 1000001 fits an int but not the range allowed for a position.
// 18446744073709551615 is the largest unsigned number of 64 bits, and -9223372036854775808 the
// least signed one; both must be refused for their size and not wrapped into a small number. A
// font height has a range of its own, -1000 to 1000, and its message gives the number. A wrong
// handler name and a handler of the wrong kind get different reasons.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutErrorTest,
    ::testing::Values(
        ErrorCase{"UnpublishedControl", Layout(Label() + "," + Element("lbStranger", "TLabel", "")),
                  "ProbeForm.lbStranger: das Feld lbStranger ist nicht veröffentlicht"},
        ErrorCase{"UnknownClass", Layout(Element("lbProbe", "TButton", R"("Caption": "Probe")")),
                  "ProbeForm.lbProbe: die Klasse TButton ist unbekannt"},
        ErrorCase{"FieldOfAnotherClass",
                  Layout(Timer() + "," + R"({"object": "lbProbe", "class": "TImage"})"),
                  "ProbeForm.lbProbe: das Feld lbProbe hat die Klasse TLabel, nicht TImage"},
        ErrorCase{"UnknownProperty", Layout(Label(R"("WordWrap": true)")),
                  "ProbeForm.lbProbe.WordWrap: die Eigenschaft WordWrap gibt es bei TLabel nicht"},
        ErrorCase{"UnknownFormProperty", Layout(Label(), R"("ClientWidth": 200, "Scaled": true)"),
                  "ProbeForm.Scaled: die Eigenschaft Scaled gibt es bei TProbeForm nicht"},
        ErrorCase{"PropertyOfAnotherClass", Layout(Label(R"("Flat": true)")),
                  "ProbeForm.lbProbe.Flat: die Eigenschaft Flat gibt es bei TLabel nicht"},
        ErrorCase{"ControlPropertyOnATimer", Layout(Timer(R"("Left": 3)")),
                  "ProbeForm.tmProbe.Left: die Eigenschaft Left gibt es bei TTimer nicht"},
        ErrorCase{"FormPropertyOnAPanel", Layout(Element("pnProbe", "TPanel", R"("ClientWidth": 30)")),
                  "ProbeForm.pnProbe.ClientWidth: die Eigenschaft ClientWidth gibt es bei TPanel nicht"},
        ErrorCase{"UnknownFontField", Layout(Label(R"("Font.Size": 8)")),
                  "ProbeForm.lbProbe.Font.Size: die Eigenschaft Font.Size gibt es bei TLabel nicht"},
        ErrorCase{"UnpublishedHandler", Layout(Label(R"("OnClick": "ProbeDblClick")")),
                  "ProbeForm.lbProbe.OnClick: die Methode ProbeDblClick ist nicht veröffentlicht"},
        ErrorCase{"MouseHandlerForTimer", Layout(Label() + "," + Timer(R"("OnTimer": "ProbeMouseDown")")),
                  "ProbeForm.tmProbe.OnTimer: die Methode ProbeMouseDown passt nicht zu diesem Ereignis"},
        ErrorCase{"NotifyHandlerForMouse", Layout(Label(R"("OnMouseDown": "ProbeClick")") + "," + Timer()),
                  "ProbeForm.lbProbe.OnMouseDown: die Methode ProbeClick passt nicht zu diesem Ereignis"},
        ErrorCase{"NotAnInteger", Layout(Label(R"("Width": "10")")),
                  "ProbeForm.lbProbe.Width: eine ganze Zahl wird erwartet"},
        ErrorCase{"IntegerOutOfRange", Layout(Label(R"("Top": 1000001)")),
                  "ProbeForm.lbProbe.Top: die Zahl liegt außerhalb des gültigen Bereichs"},
        ErrorCase{"IntegerBeyondSixtyFourBits", Layout(Label(R"("Top": 18446744073709551615)")),
                  "ProbeForm.lbProbe.Top: die Zahl liegt außerhalb des gültigen Bereichs"},
        ErrorCase{"IntegerAtTheLeastSixtyFourBits", Layout(Label(R"("Left": -9223372036854775808)")),
                  "ProbeForm.lbProbe.Left: die Zahl liegt außerhalb des gültigen Bereichs"},
        ErrorCase{"FontTallerThanAScreen", Layout(Label(R"("Font.Height": -20000)")),
                  "ProbeForm.lbProbe.Font.Height: die Zahl -20000 liegt nicht zwischen -1000 und 1000"},
        ErrorCase{"FontCellTallerThanAScreen", Layout(Label(R"("Font.Height": 60000)")),
                  "ProbeForm.lbProbe.Font.Height: die Zahl 60000 liegt nicht zwischen -1000 und 1000"},
        ErrorCase{"PropertyGivenTwice",
                  Layout(Element("lbProbe", "TLabel", R"("Caption": "Eins", "Caption": "Zwei")")),
                  "ProbeForm.lbProbe.Caption: zweimal angegeben"},
        ErrorCase{"FormPropertyGivenTwice",
                  Layout(Label(), std::string(kFormProperties) + R"(, "ClientWidth": 300)"),
                  "ProbeForm.ClientWidth: zweimal angegeben"},
        ErrorCase{"PropertyGivenTwiceInANestedControl",
                  Layout(R"({"object": "pnProbe", "class": "TPanel", "children": [)" + Timer() + "," +
                         Element("lbProbe", "TLabel", R"("Top": 20, "Left": 10, "Top": 30)") + "]}"),
                  "ProbeForm.pnProbe.lbProbe.Top: zweimal angegeben"},
        ErrorCase{"ClassGivenTwice", Layout(R"({"object": "lbProbe", "class": "TLabel", "class": "TPanel"})"),
                  "ProbeForm.lbProbe.class: zweimal angegeben"},
        ErrorCase{"PropertiesGivenTwice",
                  Layout(R"({"object": "lbProbe", "class": "TLabel", "properties": {}, "properties": {}})"),
                  "ProbeForm.lbProbe.properties: zweimal angegeben"},
        ErrorCase{"ObjectGivenTwice", Layout(Label() + "," + Timer() + "," + Label()),
                  "ProbeForm.lbProbe: das Objekt lbProbe gibt es schon"},
        ErrorCase{"ObjectGivenTwiceInAnotherParent",
                  Layout(Label() + "," + R"({"object": "pnProbe", "class": "TPanel", "children": [)" +
                         Label() + "]}"),
                  "ProbeForm.pnProbe.lbProbe: das Objekt lbProbe gibt es schon"},
        ErrorCase{"NotABoolean", Layout(Label(R"("Transparent": 1)")),
                  "ProbeForm.lbProbe.Transparent: true oder false wird erwartet"},
        ErrorCase{"NotAText", Layout(Label(R"("Caption": 5)")),
                  "ProbeForm.lbProbe.Caption: ein Text wird erwartet"},
        ErrorCase{"UnknownColour", Layout(Label(R"("Color": "clPink")")),
                  "ProbeForm.lbProbe.Color: unbekannter Wert clPink"},
        ErrorCase{"UnknownEnumValue", Layout(Label(), R"("BorderStyle": "bsRound")"),
                  "ProbeForm.BorderStyle: unbekannter Wert bsRound"},
        ErrorCase{"SetNotAList", Layout(Label(R"("Anchors": "akLeft")")),
                  "ProbeForm.lbProbe.Anchors: eine Menge [..] wird erwartet"},
        ErrorCase{"UnknownSetElement", Layout(Label(R"("Font.Style": ["fsBold", "fsWide"])")),
                  "ProbeForm.lbProbe.Font.Style: unbekannter Wert fsWide"},
        ErrorCase{"OldCreateOrder", Layout(Label(), R"("OldCreateOrder": true)"),
                  "ProbeForm.OldCreateOrder: OldCreateOrder true wird nicht unterstützt"},
        ErrorCase{"ChildrenOfALabel", Layout(R"({"object": "lbProbe", "class": "TLabel", "children": []})"),
                  "ProbeForm.lbProbe: TLabel kann keine Steuerelemente enthalten"},
        ErrorCase{"ElementWithoutClass", Layout(R"({"object": "lbProbe"})"),
                  "ProbeForm: jedes Element braucht \"object\" und \"class\""},
        ErrorCase{"PropertiesNotAnObject",
                  Layout(R"({"object": "lbProbe", "class": "TLabel", "properties": []})"),
                  "ProbeForm.lbProbe: \"properties\" muss ein Objekt sein"},
        ErrorCase{"ChildrenNotAList", R"({"object": "ProbeForm", "class": "TProbeForm", "children": {}})",
                  "ProbeForm: \"children\" muss eine Liste sein"},
        ErrorCase{"AnotherFormsLayout", R"({"object": "ProbeForm", "class": "TForm1"})",
                  "TProbeForm: das Layout beschreibt nicht die Klasse TProbeForm"},
        ErrorCase{"NotJson", R"({"object": "ProbeForm", "class": )", "TProbeForm: kein gültiges JSON ("}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// A form whose class has no layout among the program's resources.
TEST(MissingLayout, IsAResourceError) {
    // CreateLoadedForm looks for a layout by class name, while the tests above pass theirs as
    // text, so the same form serves here. Linking a layout for a class named TProbeForm into this
    // program would make this test fail.
    EXPECT_THROW(toolkit::CreateLoadedForm<TProbeForm>(), toolkit::EResNotFound);
}

} // namespace
