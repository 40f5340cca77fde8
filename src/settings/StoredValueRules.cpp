// The checks on stored values.
#include "settings/StoredValueRules.h"

#include <algorithm>

namespace qf {

// Only 2 and 3 pass through; 0 (hidden), 1 and any other value give 1, so the result is never a
// hidden state.
int StartShowState(std::uint32_t stored) {
    switch (stored) {
    case kShowMinimized: return kShowMinimized;
    case kShowMaximized: return kShowMaximized;
    default: return kShowNormal;
    }
}

int StoredTabWidth(std::uint32_t stored) {
    // Both 0 and any value of 100 or more give 0, which means the editor keeps its own width.
    return stored >= 1 && stored <= kMaxTabWidth ? static_cast<int>(stored) : 0;
}

int StoredGeneralFontSize(std::uint32_t stored) {
    // A negative size reads back huge (-1 as 4294967295) and so falls to 8.
    return stored >= 1 && stored <= kMaxFontSize ? static_cast<int>(stored) : kDefaultFontSize;
}

int StoredMarginFontSize(std::uint32_t stored) {
    return stored <= kMaxFontSize ? static_cast<int>(stored) : kDefaultFontSize;
}

std::string FaceFromStoredBytes(const std::string &stored) {
    // Without a zero byte, find gives npos and substr keeps the whole string.
    std::string face = stored.substr(0, stored.find('\0'));
    if (face.size() > kMaxFaceLength) face.resize(kMaxFaceLength);
    return face;
}

bool Intersects(const ScreenRect &a, const ScreenRect &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

ScreenRect PullOntoWorkArea(const ScreenRect &window, const ScreenRect &workArea) {
    // The size is cut first so that clamp's upper bound stays at or above its lower one: an
    // 800-wide window at left 1900 on a 0..1920 work area moves to left 1120.
    const long width = std::min(window.Width(), workArea.Width());
    const long height = std::min(window.Height(), workArea.Height());
    const long left = std::clamp(window.left, workArea.left, workArea.right - width);
    const long top = std::clamp(window.top, workArea.top, workArea.bottom - height);
    return {left, top, left + width, top + height};
}

bool IsUsableWindowRect(const ScreenRect &rect) {
    // Keeping coordinates inside ±2^20 keeps Width and Height far from overflow.
    constexpr long kLimit = 1L << 20;
    auto inRange = [](long v) { return v > -kLimit && v < kLimit; };
    return inRange(rect.left) && inRange(rect.top) && inRange(rect.right) && inRange(rect.bottom) &&
           rect.Width() > 0 && rect.Height() > 0;
}

}  // namespace qf
