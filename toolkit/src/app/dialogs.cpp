/*
 * Shows message boxes through the presenter the application holds; the one made here builds a
 * MessageForm for each request and runs it modally.
 */
#include "toolkit/dialogs.h"

#include "app/application_state.h"
#include "controls/message_form.h"
#include "toolkit/application.h"

namespace toolkit {

void ShowMessage(const std::string& text) {
    // Released first, so that no control goes on holding the mouse while the box is open.
    Application().CancelMouseCapture();
    Application().Dialogs().ShowModal({Application().Title(), text, TMsgDlgType::mtInformation});
}

namespace {

class WindowDialogPresenter final : public DialogPresenter {
public:
    void ShowModal(const DialogRequest& request) override { MessageForm(request).ShowModal(); }
};

} // namespace

std::unique_ptr<DialogPresenter> MakeWindowDialogPresenter() {
    return std::make_unique<WindowDialogPresenter>();
}

} // namespace toolkit
