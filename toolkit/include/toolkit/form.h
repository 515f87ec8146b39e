#pragma once

#include "toolkit/publication.h"
#include "toolkit/win_control.h"

#include <memory>

namespace toolkit {

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
// How a modally shown form was closed; mrNone while it is up, and when the program ended first.
enum class TModalResult { mrNone, mrOk, mrCancel };

class FormWindow;
class TForm;

// Builds the form from the layout named after its class, then runs OnCreate.
std::unique_ptr<TForm> LoadFormLayout(std::unique_ptr<TForm> form);

// A top-level window built from the layout resource named after its class. Its Left and Top are
// screen coordinates; its controls lie in its client area.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style) { borderStyle_ = style; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state) { windowState_ = state; }

    // The resolution and the form font's text height the layout was designed at.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int textHeight) { textHeight_ = textHeight; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    // After the shown window's client area changed its size (its monitor changed).
    TNotifyEvent OnResize;

    // Shows the form once: OnShow runs, then the window appears in its window state.
    void Show();
    // Closes the form. Closing the main form ends the message loop; closing a form shown modally
    // ends its ShowModal with mrCancel, unless it had its answer already.
    void Close();
    bool Closed() const { return closed_; }

    // Shows the form above the main form and runs a nested message loop until its ModalResult is set
    // or the program ends; input for the other windows is dropped meanwhile. The window goes when it
    // returns, and the main form has the focus again. Returns at once, with mrNone, when the program
    // is already ending.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }

    // The fields and handlers the layout may name.
    virtual void Publish(Publication& publication);

    // Called by the toolkit.
    void SetBounds(int left, int top, int width, int height) override;
    void Paint(Canvas& canvas) const override;

protected:
    const PropertyTable& Properties() const override;
    void VisibilityChanged() override;
    // A key pressed while the form's window has the keyboard.
    virtual void KeyDown(TVirtualKey key);

private:
    friend class FormWindow;
    friend std::unique_ptr<TForm> LoadFormLayout(std::unique_ptr<TForm> form);

    TForm* AsForm() final { return this; }
    void InvalidateClientRect(const TRect& rect) const final;
    void PaintInvalidated() final;
    void ControlGone(const TControl& control, ControlDeparture departure) const final;
    void DoCreate();
    // Scales the layout, once it is read, from the resolution it was designed at to the screen's.
    void ScaleForResolution();

    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    TWindowState windowState_ = TWindowState::wsNormal;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    bool closed_ = false;
    bool showingModal_ = false;
    TModalResult modalResult_ = TModalResult::mrNone;
    std::unique_ptr<FormWindow> window_;
};

// Builds a form of class T from its layout and runs OnCreate, without making it the main form.
template <class T> std::unique_ptr<T> CreateLoadedForm() {
    auto form = LoadFormLayout(std::make_unique<T>(nullptr));
    return std::unique_ptr<T>(static_cast<T*>(form.release()));
}

} // namespace toolkit
