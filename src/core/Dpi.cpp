// The arithmetic of 96-DPI sizes.
#include "core/Dpi.h"

#include <cstdint>
#include <cstdlib>

namespace qf {

// The product is taken in 64 bits, so value times dpi cannot overflow, and its magnitude is
// rounded: 10 at 120 DPI is 12.5, giving 13, and -10 gives -13.
int ScaleForDpi(int value, int dpi) {
    if (dpi <= 0) dpi = kBaseDpi;
    if (dpi == kBaseDpi) return value;
    const std::int64_t product = static_cast<std::int64_t>(value) * dpi;
    const std::int64_t scaled = (std::llabs(product) + kBaseDpi / 2) / kBaseDpi;
    return static_cast<int>(product < 0 ? -scaled : scaled);
}

// The sizes ascend, so the last one not above the scaled 16 is kept.
int PictureSizeForDpi(int dpi) {
    const int wanted = ScaleForDpi(kPictureSizes[0], dpi);
    int chosen = kPictureSizes[0];
    for (const int size : kPictureSizes)
        if (size <= wanted) chosen = size;
    return chosen;
}

}  // namespace qf
