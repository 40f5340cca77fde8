// The editor's font-quality message: a Windows font quality (0-6) mapped to
// the component's own quality values.
#pragma once
#include <optional>

namespace qf {

// The program's own message number for "set the font quality"; in the
// component this number means something else, so SciCall translates it.
inline constexpr unsigned kMsgSetFontQuality = 2500;

// SC_EFF_QUALITY_* values of the editing component.
inline constexpr int kQualityDefault = 0;
inline constexpr int kQualityNonAntialiased = 1;
inline constexpr int kQualityAntialiased = 2;
inline constexpr int kQualityLcdOptimized = 3;

// DEFAULT/DRAFT/PROOF keep the default, NONANTIALIASED and ANTIALIASED map to
// their namesakes, CLEARTYPE and CLEARTYPE_NATURAL to LCD-optimised; values
// outside 0-6 give nothing (the message is then ignored).
constexpr std::optional<int> EditorFontQuality(long windowsQuality) {
    switch (windowsQuality) {
    case 0: case 1: case 2: return kQualityDefault;
    case 3: return kQualityNonAntialiased;
    case 4: return kQualityAntialiased;
    case 5: case 6: return kQualityLcdOptimized;
    default: return std::nullopt;
    }
}

}  // namespace qf
