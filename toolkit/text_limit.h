#pragma once
// How much text a text box holds, the same on every backend: what a Windows multi-line edit box holds
// when the program leaves its limit alone (Microsoft's reference for EM_LIMITTEXT: "Before EM_LIMITTEXT
// is called, the default limit for the amount of text a user can enter in an edit control is 32,767
// characters"), or the box's own MaxLength. Counted as the edit box counts: UTF-16 code units, and a line
// break as the two it stores (CR LF). Typing stops at the limit and a paste is cut to what still fits.
#include <cstddef>
#include <string_view>

namespace zoddle {

inline constexpr std::size_t kDefaultTextLimit = 32767;

// MaxLength 0 means the edit box's default.
constexpr std::size_t textLimit(int maxLength) {
    return maxLength > 0 ? static_cast<std::size_t>(maxLength) : kDefaultTextLimit;
}

// The most bytes of UTF-8 that can fill a box of `limit` units (a unit is never shorter than a third of
// its bytes): what a paste needs to read of another program's text, and no more.
constexpr std::size_t utf8BytesFor(std::size_t limit) { return 3 * limit + 3; }

// Where a line break starts at i (CR LF, LF, CR, or the paragraph separator of an editor's document):
// its length in code units, or 0.
constexpr std::size_t lineBreakAt(std::u16string_view text, std::size_t i) {
    if (text[i] == u'\r') return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    return text[i] == u'\n' || text[i] == u'\u2029' ? 1 : 0;
}

// The length of the text as the edit box counts it.
constexpr std::size_t editLength(std::u16string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t lineBreak = lineBreakAt(text, i);
        length += lineBreak > 0 ? 2 : 1;
        i += lineBreak > 0 ? lineBreak : 1;
    }
    return length;
}

// What of `inserted` goes into a box that holds `length` units, `selected` of them about to be replaced,
// with room for `limit`: its longest start that fits, never cutting a line break or a surrogate pair.
constexpr std::u16string_view cutToFit(std::u16string_view inserted, std::size_t length, std::size_t selected,
                                       std::size_t limit) {
    const std::size_t kept = length - (selected < length ? selected : length);
    std::size_t room = limit > kept ? limit - kept : 0;
    std::size_t end = 0;
    while (end < inserted.size()) {
        const std::size_t lineBreak = lineBreakAt(inserted, end);
        const bool pair = lineBreak == 0 && end + 1 < inserted.size() && inserted[end] >= 0xD800 &&
                          inserted[end] <= 0xDBFF && inserted[end + 1] >= 0xDC00 && inserted[end + 1] <= 0xDFFF;
        const std::size_t units = lineBreak > 0 ? 2 : pair ? 2 : 1;
        if (units > room) break;
        room -= units;
        end += lineBreak > 0 ? lineBreak : units;
    }
    return inserted.substr(0, end);
}

}  // namespace zoddle
