#pragma once

namespace toolkit {

// The primary screen: its size in pixels and its logical resolution.
class TScreen {
public:
    int Width() const;
    int Height() const;
    // 96 where the system reports no resolution of its own.
    int PixelsPerInch() const;
    void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }

private:
    mutable int pixelsPerInch_ = 0;
};

TScreen& Screen();

} // namespace toolkit
