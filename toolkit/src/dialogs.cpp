/*
 * Shows a text as a modal information box, after giving up any mouse capture.
 */
#include "toolkit/dialogs.h"

#include "toolkit/application.h"

namespace toolkit {

void ShowMessage(const std::string& text) {
    Application().CancelMouseCapture();
    Application().Dialogs().ShowModal({Application().Title(), text, TMsgDlgType::mtInformation});
}

} // namespace toolkit
