// How values read back from the store are made safe before they reach the
// window or the editor: whatever another program or a damaged registry left
// there, the frame starts visible and the editor gets values it accepts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qf {

// Windows show states a frame can start in.
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

// The stored "showCmd": normal, minimised and maximised are kept; anything
// else (hidden, absent, garbage) shows the frame normally.
int StartShowState(std::uint32_t stored);

// The stored "tabsize": 0 means "keep the editor's own"; so does any width
// the Tab Size dialog could not have given (more than two digits).
inline constexpr int kMaxTabWidth = 99;
int StoredTabWidth(std::uint32_t stored);  // 0 when not to be applied

// Font sizes in points. The general font's 0 reads as 8; the line-number
// font's 0 stays 0. A size no one can have chosen (negative, or larger than
// the editor draws sensibly) falls back to 8.
inline constexpr int kDefaultFontSize = 8;
inline constexpr int kMaxFontSize = 200;
int StoredGeneralFontSize(std::uint32_t stored);
int StoredMarginFontSize(std::uint32_t stored);

// A face name as stored (bytes, normally zero-terminated and zero-padded):
// ends at the first zero, and never holds more than 31 characters, whether
// or not the stored bytes had a terminator.
inline constexpr std::size_t kMaxFaceLength = 31;
std::string FaceFromStoredBytes(const std::string &stored);

// A rectangle in screen coordinates.
struct ScreenRect {
    long left = 0, top = 0, right = 0, bottom = 0;
    long Width() const { return right - left; }
    long Height() const { return bottom - top; }
    bool operator==(const ScreenRect &) const = default;
};

bool Intersects(const ScreenRect &a, const ScreenRect &b);

// A window rectangle moved onto a work area: its size kept where it fits,
// cut to the work area where it does not, its position changed as little as
// possible.
ScreenRect PullOntoWorkArea(const ScreenRect &window, const ScreenRect &workArea);

// A stored normal rectangle that no window can have: empty, inverted or
// absurdly large.
bool IsUsableWindowRect(const ScreenRect &rect);

}  // namespace qf
