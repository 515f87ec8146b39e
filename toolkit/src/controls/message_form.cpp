#include "controls/message_form.h"

#include "app/screen_geometry.h"
#include "controls/error_symbol.h"
#include "controls/text_wrapping.h"
#include "paint/canvas.h"
#include "toolkit/button.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/screen.h"

#include <algorithm>

namespace toolkit {

namespace {

constexpr int kMargin = 24;
constexpr int kSymbolGap = 16;
constexpr int kLineGap = 2;
constexpr int kFooterHeight = 48;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kLeastWidth = 280;
constexpr int kWidestText = 640;
// A window manager's frame (title bar and borders) comes around the box, unknown before it is shown.
constexpr int kFrameAllowance = 32;

constexpr TColor kContent{255, 255, 255};
constexpr TColor kFooter{240, 240, 240};
constexpr TColor kFrame{128, 128, 128};

const TFont kDialogFont{"Sans", -13, clBlack, 0, "DEFAULT_CHARSET"};
constexpr int kDesignedResolution = 96;

} // namespace

MessageForm::MessageForm(const DialogRequest& request) : TForm(nullptr) {
    SetBorderStyle(TBorderStyle::bsDialog);
    SetCaption(request.Caption);
    SetColor(kContent);
    // The box follows the screen's resolution as the layout does: its font by the ratio of the
    // resolutions, every size by the ratio of that font's text height to the one designed for.
    TFont font = kDialogFont;
    font.Height = MulDiv(font.Height, Screen().PixelsPerInch(), kDesignedResolution);
    SetFont(font);
    const int designedTextHeight = std::max(1, TextHeightOf(kDialogFont));
    const int textHeightNow = TextHeightOf(font);
    const auto scaled = [&](int pixels) { return MulDiv(pixels, textHeightNow, designedTextHeight); };
    const int margin = scaled(kMargin);
    const int lineGap = scaled(kLineGap);
    const int footerHeight = scaled(kFooterHeight);
    const int symbolSize = scaled(kErrorSymbolSize);

    if (request.Type == TMsgDlgType::mtError) {
        symbol_ = CreateComponent<TImage>();
        symbol_->SetParent(this);
        symbol_->SetStretch(symbolSize != kErrorSymbolSize);
        symbol_->Picture().SetBitmap(MakeErrorSymbol(kContent));
    }
    const int symbolWidth = symbol_ ? symbolSize + scaled(kSymbolGap) : 0;
    const TRect monitor = MainFormMonitorRect();
    const int leastWidth = scaled(kLeastWidth);
    const int widest = std::min(scaled(kWidestText), monitor.Width() * 3 / 4) - 2 * margin - symbolWidth;
    const auto measure = [this](const std::string& text) { return MeasureText(Font(), text).Width; };
    // However long the text, the box and its OK stay where panels leave the monitor free.
    const TRect workArea = MainFormWorkArea();
    const int lineHeight = TextHeightOf(Font()) + lineGap;
    const int textRoom = workArea.Height() - scaled(kFrameAllowance) - 2 * margin - footerHeight + lineGap;
    const auto mostLines = static_cast<std::size_t>(std::max(1, textRoom / std::max(1, lineHeight)));
    int textWidth = 0;
    int textHeight = -lineGap;
    for (const std::string& line :
         WrapText(request.Text, std::max(widest, leastWidth / 2), measure, mostLines)) {
        TLabel* label = CreateComponent<TLabel>();
        label->SetParent(this);
        label->SetCaption(line);
        textWidth = std::max(textWidth, label->Width());
        textHeight += label->Height() + lineGap;
        lines_.push_back(label);
    }

    const int width = std::max(leastWidth, 2 * margin + symbolWidth + textWidth);
    const int contentHeight = std::max(textHeight, symbol_ ? symbolSize : 0);
    const int height = 2 * margin + contentHeight + footerHeight;
    const int textTop = margin + (contentHeight - textHeight) / 2;
    if (symbol_)
        symbol_->SetBounds(margin, textTop + (textHeight - symbolSize) / 2, symbolSize, symbolSize);
    int y = textTop;
    for (TLabel* label : lines_) {
        label->SetBounds(margin + symbolWidth, y, label->Width(), label->Height());
        y += label->Height() + lineGap;
    }

    // The footer leaves the box's frame showing on three sides.
    TPanel* const footer = CreateComponent<TPanel>();
    footer->SetParent(this);
    footer->SetBevelOuter(TPanelBevel::bvNone);
    footer->SetColor(kFooter);
    footer->SetBounds(1, height - footerHeight, width - 2, footerHeight - 1);
    ok_ = CreateComponent<TButton>();
    ok_->SetParent(footer);
    ok_->SetCaption("OK");
    ok_->SetModalResult(TModalResult::mrOk);
    const int buttonWidth = scaled(kButtonWidth);
    const int buttonHeight = scaled(kButtonHeight);
    ok_->SetBounds((width - buttonWidth) / 2 - footer->Left(), (footerHeight - buttonHeight) / 2, buttonWidth,
                   buttonHeight);

    const TRect bounds = KeptInside(workArea, CentredOn(monitor, width, height));
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

// With one button, OK is both the default and the cancel button.
void MessageForm::KeyDown(TVirtualKey key) {
    switch (key) {
    case TVirtualKey::vkReturn:
    case TVirtualKey::vkSpace:
    case TVirtualKey::vkEscape:
        ok_->Click();
        break;
    case TVirtualKey::vkOther:
        break;
    }
}

// Where no window manager draws a frame, the box still stands apart from a black game.
void MessageForm::Paint(Canvas& canvas) const {
    TForm::Paint(canvas);
    canvas.Edge(TRect::FromSize(0, 0, Width(), Height()), kFrame, kFrame);
}

} // namespace toolkit
