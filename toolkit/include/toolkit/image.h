#pragma once

#include "toolkit/control.h"
#include "toolkit/picture.h"

#include <memory>

namespace toolkit {

// Shows a picture, either unscaled from the top-left corner or stretched to the control. Transparent
// leaves the picture's transparent colour unpainted. The whole rectangle takes the mouse.
class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    TPicture& Picture() { return picture_; }
    const TPicture& Picture() const { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    void Paint(Canvas& canvas) const override;
    void ScaleBy(int multiplier, int divisor) override;

protected:
    const PropertyTable& Properties() const override;

private:
    void PictureChanged();
    void AdjustSize();

    TPicture picture_;
    bool stretch_ = false;
    bool autoSize_ = false;
    bool transparent_ = false;
    mutable std::shared_ptr<const TBitmap> stretched_;
};

} // namespace toolkit
