// The recent-files list rules.
#include "document/RecentFiles.h"

#include <algorithm>

namespace qf {

namespace {

// Only A-Z are lowered; bytes of UTF-8 characters pass unchanged, so paths differing only in
// non-ASCII case count as different files.
char AsciiLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; ASCII and lead bytes do not.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Byte offsets of the UTF-8 characters of text, with the end as the last entry.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsContinuationByte(text[i]) || i == 0) starts.push_back(i);
    // The end entry makes starts.size() - 1 the character count and lets starts[n] mark where
    // character n - 1 ends.
    starts.push_back(text.size());
    return starts;
}

// How many UTF-16 units the UTF-8 text takes: two for a four-byte character.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if (!IsContinuationByte(byte)) ++units;
        // A lead byte of 0xF0 or above begins a four-byte character, which UTF-16 stores as a
        // pair, so a three-byte character counts 1 and a four-byte one counts 2.
        if (value >= 0xF0) ++units;
    }
    return units;
}

std::string DoubleAmpersands(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        out += ch;
        // In menu text a lone "&" marks the access key and "&&" shows one ampersand, so "A&B"
        // becomes "A&&B".
        if (ch == '&') out += '&';
    }
    return out;
}

}  // namespace

bool SameRecentPath(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

void RemoveRecentFile(std::vector<std::string> &list, std::string_view path) {
    std::erase_if(list, [&](const std::string &entry) { return SameRecentPath(entry, path); });
}

void AddRecentFile(std::vector<std::string> &list, std::string_view path) {
    if (path.empty()) return;
    // Removing first keeps each file in the list once: an entry already there moves to the top.
    RemoveRecentFile(list, path);
    list.insert(list.begin(), std::string(path));
    // With ten entries already, the new one makes eleven and the oldest is dropped.
    if (list.size() > kMaxRecentFiles) list.resize(kMaxRecentFiles);
}

bool IsStorableRecentPath(std::string_view text) {
    // The size check also keeps the reads of text[0] to text[2] below inside the text.
    if (text.size() < 3 || Utf16Length(text) > kMaxRecentPathLength) return false;
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return false;
    }
    const bool drive = ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
                       text[1] == ':' && text[2] == '\\';
    const bool share = text[0] == '\\' && text[1] == '\\';
    return drive || share;
}

std::vector<std::string> RecentListFromStored(const std::vector<std::string> &stored) {
    std::vector<std::string> list;
    for (const std::string &value : stored) {
        // Only the first ten storable, distinct values are kept; an earlier value wins over a
        // later entry for the same file.
        if (list.size() == kMaxRecentFiles) break;
        if (!IsStorableRecentPath(value)) continue;
        const bool seen = std::any_of(list.begin(), list.end(),
                                      [&](const std::string &entry) { return SameRecentPath(entry, value); });
        if (!seen) list.push_back(value);
    }
    return list;
}

std::string RecentMenuPath(std::string_view path, std::string_view ellipsis) {
    const std::vector<std::size_t> starts = CharacterStarts(path);
    const std::size_t characters = starts.size() - 1;
    if (characters <= kRecentMenuPathLength) return DoubleAmpersands(path);
    // The drive or share at the front and the file name at the back tell the
    // most; the ellipsis counts as one character.
    constexpr std::size_t kHead = 20;
    // For a path of 100 characters, kTail is 60 - 20 - 1 = 39; the head ends at starts[20] and the
    // tail begins at starts[61], so 20 + 1 + 39 = 60 characters show, cut only on character
    // boundaries.
    constexpr std::size_t kTail = kRecentMenuPathLength - kHead - 1;
    const std::string_view head = path.substr(0, starts[kHead]);
    const std::string_view tail = path.substr(starts[characters - kTail]);
    return DoubleAmpersands(head) + std::string(ellipsis) + DoubleAmpersands(tail);
}

std::string RecentMenuText(std::size_t index, std::string_view path, std::string_view ellipsis) {
    // Index 0 gives "&1" and index 8 gives "&9"; index 9 gives "1&0", whose access key is the 0.
    const std::string number = index + 1 < 10 ? "&" + std::to_string(index + 1) : "1&0";
    return number + " " + RecentMenuPath(path, ellipsis);
}

}  // namespace qf
