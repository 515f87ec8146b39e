/*
 * Gives controls their place, look and mouse handlers, and keeps the window in step when these
 * change. Setters such as SetBounds compare first and, on a real change, store the value and mark
 * the area through InvalidateRect, which carries it up the chain of parents to the root. The
 * parent also supplies inherited fonts and colours, and the root is told when a control can no
 * longer hold the mouse. As all this climbs through parent_, a control must still be attached
 * while it reports that it is leaving. The property table lets layouts reach the same setters by
 * name.
 */
#include "toolkit/control.h"

#include "layout/property_table.h"
#include "paint/canvas.h"
#include "toolkit/win_control.h"

namespace toolkit {

namespace {

constexpr ValueNames<TAnchorKind> kAnchorKinds[] = {{"akLeft", TAnchorKind::akLeft},
                                                    {"akTop", TAnchorKind::akTop},
                                                    {"akRight", TAnchorKind::akRight},
                                                    {"akBottom", TAnchorKind::akBottom}};
constexpr ValueNames<TAlign> kAligns[] = {{"alNone", TAlign::alNone},     {"alTop", TAlign::alTop},
                                          {"alBottom", TAlign::alBottom}, {"alLeft", TAlign::alLeft},
                                          {"alRight", TAlign::alRight},   {"alClient", TAlign::alClient}};
constexpr ValueNames<TFontStyle> kFontStyles[] = {{"fsBold", TFontStyle::fsBold},
                                                  {"fsItalic", TFontStyle::fsItalic},
                                                  {"fsUnderline", TFontStyle::fsUnderline},
                                                  {"fsStrikeOut", TFontStyle::fsStrikeOut}};

// Each field of the font is a property of its own: the layout sets the fields it names and keeps
// the rest.
template <class Field>
PropertyTable::Property FontProperty(std::string_view name, Field TFont::*field,
                                     Field (*convert)(const PropertyValue&)) {
    return {name, [field, convert](TComponent& component, const PropertyValue& value) {
                // The table belongs to TControl, so the component it is applied to must be one;
                // the cast does not check.
                auto& control = static_cast<TControl&>(component);
                TFont font = control.Font();
                font.*field = convert(value);
                // Going through SetFont also ends following the parent's font, so naming a single
                // field is enough to give the control a font of its own.
                control.SetFont(font);
            }};
}

// Taller than a screen, a font would take gigabytes for its glyphs or draw nothing at all.
int ToFontHeight(const PropertyValue& value) {
    constexpr int kTallestFont = 1000;
    // Heights may have either sign, so the limit holds for both directions.
    return ToIntBetween(value, -kTallestFont, kTallestFont);
}

std::uint8_t ToFontStyle(const PropertyValue& value) {
    return ToSet(value, kFontStyles);
}

} // namespace

const PropertyTable& TControl::Properties() const {
    // Built on the first call and shared by all controls; names not listed here are left to the
    // table of TComponent.
    static const PropertyTable table(
        &TComponent::Properties(),
        {IntProperty("Left", &TControl::SetLeft),
         IntProperty("Top", &TControl::SetTop),
         IntProperty("Width", &TControl::SetWidth),
         IntProperty("Height", &TControl::SetHeight),
         BoolProperty("Visible", &TControl::SetVisible),
         BoolProperty("Enabled", &TControl::SetEnabled),
         StringProperty("Caption", &TControl::SetCaption),
         ColorProperty("Color", &TControl::SetColor),
         BoolProperty("ParentColor", &TControl::SetParentColor),
         BoolProperty("ParentFont", &TControl::SetParentFont),
         CustomProperty<TControl>("Anchors",
                                  [](TControl& control, const PropertyValue& value) {
                                      control.SetAnchors(TAnchors::FromBits(ToSet(value, kAnchorKinds)));
                                  }),
         NamedProperty("Align", &TControl::SetAlign, kAligns),
         EventProperty("OnMouseDown", &TControl::OnMouseDown),
         EventProperty("OnMouseUp", &TControl::OnMouseUp),
         EventProperty("OnClick", &TControl::OnClick),
         FontProperty("Font.Name", &TFont::Name, ToString),
         FontProperty("Font.Height", &TFont::Height, ToFontHeight),
         FontProperty("Font.Color", &TFont::Color, ToColor),
         FontProperty("Font.Charset", &TFont::Charset, ToString),
         FontProperty("Font.Style", &TFont::Style, ToFontStyle)});
    return table;
}

TControl::~TControl() {
    // Must come before RemoveChild, and while parent_ is set: the root is found through it, and so
    // is the area to repaint.
    LeaveMouse(ControlDeparture::Destroyed);
    if (parent_) {
        InvalidateRect(bounds_);
        parent_->RemoveChild(this);
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become 0, so a layout computed too small gives an empty control rather than
    // an inverted rectangle.
    const TRect next = TRect::FromSize(left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
    if (next == bounds_)
        return;
    // Both places need painting: the old one to show what was behind the control, the new one to
    // show the control.
    InvalidateRect(bounds_);
    bounds_ = next;
    InvalidateRect(bounds_);
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    // InvalidateRect ignores invisible controls, so of the two calls the first works when hiding
    // and the second when showing.
    InvalidateRect(bounds_);
    visible_ = visible;
    InvalidateRect(bounds_);
    if (!visible)
        LeaveMouse(ControlDeparture::Hidden);
    VisibilityChanged();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // A disabled control gives up the mouse in the same way as a hidden one, though it stays on
    // screen.
    if (!enabled)
        LeaveMouse(ControlDeparture::Hidden);
    Invalidate();
}

void TControl::SetCaption(std::string caption) {
    if (caption_ == caption)
        return;
    caption_ = std::move(caption);
    CaptionChanged();
}

void TControl::SetFont(const TFont& font) {
    // Cleared even if the font is equal: assigning one means that later changes of the parent's
    // font no longer apply.
    parentFont_ = false;
    if (font_ == font)
        return;
    font_ = font;
    FontChanged();
}

// Switching it off keeps the font in use; switching it on without a parent only sets the flag, and
// SetParent takes the font later.
void TControl::SetParentFont(bool parentFont) {
    parentFont_ = parentFont;
    if (parentFont && parent_)
        ParentFontChanged(parent_->Font());
}

void TControl::ParentFontChanged(const TFont& parentFont) {
    if (!parentFont_ || font_ == parentFont)
        return;
    // Assigned directly, since SetFont would clear parentFont_ and cut the control off from later
    // changes.
    font_ = parentFont;
    FontChanged();
}

void TControl::SetColor(TColor color) {
    // The colours on show are compared, not the stored ones: giving a control the very colour it
    // inherits needs no repaint.
    const TColor shown = EffectiveColor();
    parentColor_ = false;
    color_ = color;
    if (shown != color)
        Invalidate();
}

void TControl::SetParentColor(bool parentColor) {
    const TColor shown = EffectiveColor();
    parentColor_ = parentColor;
    if (shown != EffectiveColor())
        Invalidate();
}

// Climbs until a control has a colour of its own or no parent, so nothing has to be copied down
// when an ancestor's colour changes.
TColor TControl::EffectiveColor() const {
    return parentColor_ && parent_ ? parent_->EffectiveColor() : color_;
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    if (parent_)
        parent_->Realign();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent)
        return;
    if (parent_) {
        // Leaving the window, with everything on it: it must not keep the mouse there.
        LeaveMouse(ControlDeparture::Hidden);
        // Done while parent_ still points to the old parent, whose window has to repaint the spot.
        InvalidateRect(bounds_);
        parent_->RemoveChild(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->InsertChild(this);
        // The font is stored in each control and must be taken over now; an inherited colour needs
        // no such step, as EffectiveColor asks the parent each time.
        if (parentFont_)
            ParentFontChanged(parent_->Font());
        InvalidateRect(bounds_);
    }
}

// Adds up the offsets below the root, whose own position is left out: a button at (10, 5) on a
// panel at (100, 50) of a form gives (110, 55).
TPoint TControl::FormOrigin() const {
    TPoint origin;
    for (const TControl* control = this; control && control->parent_; control = control->parent_) {
        origin.X += control->bounds_.Left;
        origin.Y += control->bounds_.Top;
    }
    return origin;
}

void TControl::Update() {
    Root().PaintInvalidated();
}

TForm* TControl::OwningForm() {
    return Root().AsForm();
}

TControl& TControl::Root() {
    TControl* top = this;
    while (top->parent_)
        top = top->parent_;
    return *top;
}

void TControl::LeaveMouse(ControlDeparture departure) {
    // A control without a parent is its own root and has nobody to tell.
    if (TControl& root = Root(); &root != this)
        root.ControlGone(*this, departure);
}

void TControl::Invalidate() const {
    InvalidateRect(bounds_);
}

// Clips the rectangle, given in the parent's coordinates, through every ancestor up to the form. A
// form has no parent: what changes on it changes its whole client area.
void TControl::InvalidateRect(const TRect& parentRect) const {
    if (parentRect.IsEmpty() || !visible_)
        return;
    if (!parent_) {
        InvalidateClientRect(TRect::FromSize(0, 0, Width(), Height()));
        return;
    }
    TRect rect = parentRect;
    const TControl* container = parent_;
    while (container->parent_) {
        // Nothing inside a hidden container shows, so there is nothing to repaint.
        if (!container->visible_)
            return;
        // Clipped in the container's own coordinates, then moved into those of its parent: (90,
        // 10)-(130, 30) on a 100 x 80 panel at (200, 50) becomes (90, 10)-(100, 30), then (290,
        // 60)-(300, 80).
        rect = rect.Intersection(TRect::FromSize(0, 0, container->Width(), container->Height()))
                   .Offset(container->Left(), container->Top());
        container = container->parent_;
    }
    container->InvalidateClientRect(rect);
}

void TControl::Paint(Canvas&) const {}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState, int, int) {}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

// With 5 and 4, a width of 80 becomes 100. Position and size are scaled alike, so the spacing
// between controls grows with them.
void TControl::ScaleBy(int multiplier, int divisor) {
    SetBounds(MulDiv(Left(), multiplier, divisor), MulDiv(Top(), multiplier, divisor),
              MulDiv(Width(), multiplier, divisor), MulDiv(Height(), multiplier, divisor));
    // A font taken from the parent is left alone: it follows the parent's, and SetFont would end
    // that.
    if (!parentFont_) {
        TFont scaled = font_;
        scaled.Height = MulDiv(font_.Height, multiplier, divisor);
        SetFont(scaled);
    }
}

} // namespace toolkit
