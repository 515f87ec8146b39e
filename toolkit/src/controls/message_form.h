#pragma once

#include "toolkit/dialogs.h"
#include "toolkit/form.h"

#include <vector>

namespace toolkit {

class TButton;
class TImage;
class TLabel;

// A message box as a form of the toolkit's own controls: the error symbol for an error, the text a
// label a line, wrapped to fit the screen, and a footer with the OK button, which Return, Space and
// Escape press too. Centred on the monitor the main form is on, at the size its text needs.
class MessageForm final : public TForm {
public:
    explicit MessageForm(const DialogRequest& request);

    void KeyDown(TVirtualKey key) override;
    void Paint(Canvas& canvas) const override;

    const std::vector<TLabel*>& Lines() const { return lines_; }
    const TImage* Symbol() const { return symbol_; }
    const TButton& OkButton() const { return *ok_; }

private:
    std::vector<TLabel*> lines_;
    TImage* symbol_ = nullptr;
    TButton* ok_ = nullptr;
};

} // namespace toolkit
