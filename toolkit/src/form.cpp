/*
 * Ties a form's visibility, bounds and painting to its FormWindow. Becoming visible runs OnShow
 * and then creates the window; closing destroys it, and closing the main form also ends the
 * application. LoadFormLayout fills a form from its layout before it runs OnCreate, so that
 * handler finds the controls built.
 */
#include "toolkit/form.h"

#include "canvas.h"
#include "form_window.h"
#include "layout_reader.h"
#include "toolkit/application.h"

namespace toolkit {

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
    TWinControl::SetBounds(left, top, width, height);
    window_->ApplyBounds(BoundsRect());
}

void TForm::Paint(Canvas& canvas) const {
    canvas.FillRect(canvas.ClipRect(), EffectiveColor());
}

void TForm::InvalidateClientRect(const TRect& rect) {
    window_->Invalidate(rect);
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
    if (OnShow)
        OnShow(this);
    window_->Create();
}

void TForm::Close() {
    // A second Close does nothing. The flag is set before Destroy, so a call made from within it
    // returns here too.
    if (closed_)
        return;
    closed_ = true;
    window_->Destroy();
    if (Application().MainForm() == this)
        Application().Terminate();
}

std::unique_ptr<TForm> LoadFormLayout(std::unique_ptr<TForm> form) {
    ReadFormLayout(*form);
    form->NotifyLoaded();
    form->DoCreate();
    return form;
}

} // namespace toolkit
