// Sizes are written for 96 DPI and scaled by the window's DPI where they are
// used; at 96 DPI every size stays what it is.
#pragma once

namespace qf {

inline constexpr int kBaseDpi = 96;

// value * dpi / 96, rounded half away from zero as MulDiv does; a DPI that is
// not positive counts as 96.
int ScaleForDpi(int value, int dpi);

// The drawn sizes of the toolbar pictures and the bookmark picture.
inline constexpr int kPictureSizes[] = {16, 24, 32};

// The largest drawn picture size that does not exceed 16 pixels scaled for
// the DPI, rounded (16 up to 140 DPI, 24 from 141 (so at 144), 32 from 189
// (so at 192)).
int PictureSizeForDpi(int dpi);

}  // namespace qf
