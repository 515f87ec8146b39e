#pragma once

#include "toolkit/control.h"

#include <memory>

namespace toolkit {

class RenderedText;

// A line of text. With AutoSize it takes the size of its text; Transparent leaves its background
// unpainted.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    ~TLabel() override;

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    void Paint(Canvas& canvas) const override;

protected:
    const PropertyTable& Properties() const override;
    void CaptionChanged() override;
    void FontChanged() override;
    void Loaded() override;

private:
    void AdjustSize();

    bool autoSize_ = true;
    bool transparent_ = false;
    mutable std::unique_ptr<RenderedText> text_;
};

} // namespace toolkit
