#pragma once

#include "toolkit/form.h"
#include "toolkit/speed_button.h"

#include <memory>

namespace toolkit {

class RenderedText;

// A push button: the speed button's behaviour (hover, hold, click on release over it) with a push
// button's face, a frame in the accent colour and a face that lightens under the pointer and darkens
// while held. A click also sets the owning form's ModalResult to the button's, which ends the form's
// ShowModal.
class TButton : public TSpeedButton {
public:
    explicit TButton(TComponent* owner);
    ~TButton() override;

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }

    void Paint(Canvas& canvas) const override;
    void Click() override;

private:
    TModalResult modalResult_ = TModalResult::mrNone;
    mutable std::unique_ptr<RenderedText> text_;
};

} // namespace toolkit
