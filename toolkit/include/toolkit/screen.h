#pragma once

namespace toolkit {

// The primary monitor: its size in pixels and its logical resolution. Its top-left corner is (0, 0) of
// the screen coordinates that forms are placed in.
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
