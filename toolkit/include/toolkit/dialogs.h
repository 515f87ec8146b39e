#pragma once

#include <memory>
#include <string>

namespace toolkit {

enum class TMsgDlgType { mtInformation, mtError };

struct DialogRequest {
    std::string Caption;
    std::string Text;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
};

// Shows modal boxes with one OK button; returns when the box is closed. The application holds one;
// tests put in their own to answer the boxes.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    virtual void ShowModal(const DialogRequest& request) = 0;
};

// A modal box with the text, one OK button and the application title as caption, centred on the
// screen.
void ShowMessage(const std::string& text);

} // namespace toolkit
