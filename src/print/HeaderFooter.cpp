// Template expansion for the print header and footer.
#include "print/HeaderFooter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace qf {

bool ExpandTemplate(char *buffer, std::size_t bufferSize, TemplateLayout *layout, const TemplateInserts &inserts) {
    if (!buffer || bufferSize == 0 || !layout) return false;
    // Room for text, keeping one byte for the terminating zero. For example, a 256-byte buffer
    // allows 255 characters.
    const std::size_t capacity = bufferSize - 1;
    // Stops at bufferSize when the template has no zero inside the buffer.
    const std::size_t templateLength = strnlen(buffer, bufferSize);
    const std::string_view source(buffer, templateLength);

    TemplateLayout result;
    std::string output;
    // Appends only what still fits. With capacity 255 and 250 characters written, a 10-character
    // file name adds just 5. Once the output is full, further text is dropped, but commands still
    // take effect.
    auto append = [&](std::string_view text) {
        output.append(text.substr(0, capacity - std::min(capacity, output.size())));
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c != '+') {
            append(std::string_view(&source[i], 1));
            continue;
        }
        // A "+" before anything but a command letter is dropped alone; the
        // character after it is then read as usual.
        const char command = i + 1 < source.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(source[i + 1]))) : '\0';
        switch (command) {
        case 'D': append(inserts.date); break;
        case 'T': append(inserts.time); break;
        case 'F': append(inserts.fileName); break;
        case 'P':
            // Records the output length at this point. For example, "Page +P" stores 5, and no
            // characters are added here.
            result.pageNumberAt = static_cast<std::int32_t>(output.size());
            result.pageNumber = 1;
            break;
        case 'N': result.lineNumbers = 1; break;
        case 'L': result.alignment = kAlignLeft; break;
        case 'C': result.alignment = kAlignCentre; break;
        case 'R': result.alignment = kAlignRight; break;
        default: continue;
        }
        ++i;  // the command letter is used up with its "+"
    }
    // The output is at most capacity characters, so zeroing the whole buffer first leaves the
    // result zero-terminated.
    std::memset(buffer, 0, bufferSize);
    std::memcpy(buffer, output.data(), output.size());
    *layout = result;
    return true;
}

std::string PageLineText(std::string_view expanded, const TemplateLayout &layout, int page) {
    std::string line(expanded);
    if (!layout.pageNumber) return line;
    // Clamps the stored place into the line. A negative value inserts the number at the start, and
    // one past the end appends it.
    const std::size_t at = std::min(line.size(), static_cast<std::size_t>(std::max(0, layout.pageNumberAt)));
    line.insert(at, std::to_string(page));
    return line;
}

}  // namespace qf
