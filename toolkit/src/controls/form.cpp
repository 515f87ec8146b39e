#include "toolkit/form.h"

#include "app/scope_guard.h"
#include "controls/form_window.h"
#include "layout/layout_reader.h"
#include "layout/property_table.h"
#include "paint/canvas.h"
#include "toolkit/application.h"
#include "toolkit/resources.h"
#include "toolkit/screen.h"

#include <exception>
#include <string_view>
#include <vector>

namespace toolkit {

namespace {

constexpr ValueNames<TBorderStyle> kBorderStyles[] = {{"bsNone", TBorderStyle::bsNone},
                                                      {"bsSingle", TBorderStyle::bsSingle},
                                                      {"bsSizeable", TBorderStyle::bsSizeable},
                                                      {"bsDialog", TBorderStyle::bsDialog},
                                                      {"bsToolWindow", TBorderStyle::bsToolWindow},
                                                      {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}};
constexpr ValueNames<TWindowState> kWindowStates[] = {{"wsNormal", TWindowState::wsNormal},
                                                      {"wsMinimized", TWindowState::wsMinimized},
                                                      {"wsMaximized", TWindowState::wsMaximized}};

// OnCreate always runs once loading is complete; the other order is not supported.
void RequireNewCreateOrder(TForm&, const PropertyValue& value) {
    if (value.Bool())
        value.Fail("OldCreateOrder true wird nicht unterstützt");
}

} // namespace

const PropertyTable& TForm::Properties() const {
    static const PropertyTable table(&TControl::Properties(),
                                     {IntProperty("ClientWidth", &TForm::SetClientWidth),
                                      IntProperty("ClientHeight", &TForm::SetClientHeight),
                                      NamedProperty("BorderStyle", &TForm::SetBorderStyle, kBorderStyles),
                                      NamedProperty("WindowState", &TForm::SetWindowState, kWindowStates),
                                      IntProperty("PixelsPerInch", &TForm::SetPixelsPerInch),
                                      IntProperty("TextHeight", &TForm::SetTextHeight),
                                      CustomProperty<TForm>("OldCreateOrder", RequireNewCreateOrder),
                                      EventProperty("OnCreate", &TForm::OnCreate),
                                      EventProperty("OnShow", &TForm::OnShow),
                                      EventProperty("OnResize", &TForm::OnResize)});
    return table;
}

TForm::TForm(TComponent* owner) : TWinControl(owner), window_(std::make_unique<FormWindow>(*this)) {
    SetVisible(false);
    SetBounds(0, 0, 320, 240);
}

// The controls go first, while the form they invalidate is still whole.
TForm::~TForm() {
    DestroyComponents();
    window_->Destroy();
}

void TForm::Publish(Publication&) {}

void TForm::SetBounds(int left, int top, int width, int height) {
    const int oldWidth = ClientWidth();
    const int oldHeight = ClientHeight();
    TWinControl::SetBounds(left, top, width, height);
    window_->ApplyBounds(BoundsRect());
    if (OnResize && window_->Exists() && (ClientWidth() != oldWidth || ClientHeight() != oldHeight))
        OnResize(this);
}

void TForm::Paint(Canvas& canvas) const {
    canvas.FillRect(canvas.ClipRect(), EffectiveColor());
}

void TForm::InvalidateClientRect(const TRect& rect) const {
    window_->Invalidate(rect);
}

void TForm::PaintInvalidated() {
    window_->PaintIfDirty();
}

void TForm::ControlGone(const TControl& control, ControlDeparture departure) const {
    window_->Mouse().ControlGone(&control, departure);
}

void TForm::DoCreate() {
    if (OnCreate)
        OnCreate(this);
}

void TForm::Show() {
    SetVisible(true);
}

void TForm::VisibilityChanged() {
    if (!Visible() || window_->Exists())
        return;
    // An error in OnShow gets the box of an error in an event, and the window still opens.
    if (OnShow) {
        try {
            OnShow(this);
        } catch (const std::exception& error) {
            Application().ShowException(error);
        }
    }
    window_->Create();
}

void TForm::KeyDown(TVirtualKey) {}

void TForm::Close() {
    // The first answer counts: a close request in the same pass as OK does not undo it.
    if (showingModal_) {
        if (modalResult_ == TModalResult::mrNone)
            modalResult_ = TModalResult::mrCancel;
        return;
    }
    if (closed_)
        return;
    closed_ = true;
    window_->Destroy();
    if (Application().MainForm() == this)
        Application().Terminate();
}

// The window font follows the ratio of the resolutions; everything else, and every font of its
// own, follows the ratio of that font's new text height to the one designed for.
void TForm::ScaleForResolution() {
    const int screen = Screen().PixelsPerInch();
    if (screen == pixelsPerInch_ || pixelsPerInch_ <= 0 || textHeight_ <= 0)
        return;
    TFont font = Font();
    font.Height = MulDiv(font.Height, screen, pixelsPerInch_);
    SetFont(font);
    const int textHeight = TextHeightOf(font);
    const int designed = textHeight_;
    const std::vector<TControl*> controls = Controls();
    {
        // The controls are scaled themselves: anchors must not move them while the window grows for it.
        std::vector<TAnchors> anchors;
        for (TControl* control : controls)
            anchors.push_back(control->Anchors());
        const ScopeGuard restoreAnchors([&] {
            for (std::size_t i = 0; i < controls.size(); ++i)
                controls[i]->SetAnchors(anchors[i]);
        });
        for (TControl* control : controls)
            control->SetAnchors(kDefaultAnchors);
        SetBounds(Left(), Top(), MulDiv(ClientWidth(), textHeight, designed),
                  MulDiv(ClientHeight(), textHeight, designed));
    }
    for (TControl* control : controls)
        control->ScaleBy(textHeight, designed);
    pixelsPerInch_ = screen;
    textHeight_ = textHeight;
}

// Boxes stack: when one closes, the window below it, the box it was shown over or else the main
// form, takes the focus and the input again.
TModalResult TForm::ShowModal() {
    if (Application().Terminated())
        return TModalResult::mrNone;
    modalResult_ = TModalResult::mrNone;
    showingModal_ = true;
    WindowEventTarget* below = nullptr;
    const ScopeGuard takeDown([this, &below] {
        showingModal_ = false;
        window_->Destroy();
        SetVisible(false);
        if (auto* box = dynamic_cast<FormWindow*>(below))
            box->Activate();
        else if (TForm* main = Application().MainForm(); main && main != this)
            FormWindow::Of(*main).Activate();
    });
    Show();
    below = detail::SetModalTarget(window_.get());
    const ScopeGuard restoreModalTarget([below] { detail::SetModalTarget(below); });
    while (modalResult_ == TModalResult::mrNone && !Application().Terminated())
        Application().HandleMessage();
    return modalResult_;
}

std::unique_ptr<TForm> LoadFormLayout(std::unique_ptr<TForm> form) {
    const auto layout = FindResource(form->ClassName());
    form->BeginLoading();
    ReadFormLayout(*form, std::string_view(reinterpret_cast<const char*>(layout.data()), layout.size()));
    form->ScaleForResolution();
    form->Realign();
    form->NotifyLoaded();
    form->DoCreate();
    return form;
}

} // namespace toolkit
