/*
 * Converts between UTF-8, UTF-16 and UTF-32 and offers trimming, searching, splitting and masking
 * on UTF-8 text. Reading goes through decode, which replaces malformed input, and writing through
 * append, which expects a valid code point; the From functions therefore replace surrogates before
 * calling it. Functions that look for a given byte sequence, such as Split and Replace, work on
 * raw bytes without decoding.
 */
#include "engine/core/Text.h"

#include <algorithm>
#include <cctype>

namespace engine::Text {
namespace {
// Decodes one code point at i (advancing it); invalid sequences give U+FFFD and advance one byte.
char32_t decode(std::string_view s, size_t& i) {
    // The caller must ensure i < s.size(). On failure i moves by one byte only, so the bytes after
    // a bad lead are examined again: E2 41 gives U+FFFD and then "A".
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // F5 to FF lead no sequence; they must not fall into the three-byte range.
    int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // C0 and C1 could only start overlong two-byte forms and 80 to BF are continuation bytes, so
    // they get length 0 above. A sequence cut off by the end of the text also fails here, before
    // any byte past it is read.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte, and each continuation adds six more. For
    // E2 82 AC: E2 & 0F is 2, then 82 makes 0x82, then AC makes 0x20AC.
    char32_t cp = c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string Trim(std::string_view s) {
    size_t i = 0, start = 0, end = 0;
    bool seen = false;
    // Offsets refer to the original bytes, so the kept part is copied unchanged, even where it
    // holds invalid UTF-8. For "  a b " start becomes 2 and end 5, which gives "a b".
    while (i < s.size()) {
        size_t at = i;
        char32_t cp = decode(s, i);
        if (!IsWhiteSpace(cp)) {
            if (!seen) start = at;
            seen = true;
            end = i;
        }
    }
    return seen ? std::string(s.substr(start, end - start)) : std::string();
}

bool IsBlank(std::string_view s) {
    size_t i = 0;
    while (i < s.size())
        if (!IsWhiteSpace(decode(s, i))) return false;
    return true;
}

std::u32string ToUtf32(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size())
        out += decode(s, i);
    return out;
}

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = decode(s, i);
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split over two surrogates. U+1F600 leaves
            // 0xF600, giving D83D from the upper ten bits and DE00 from the lower ten.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate counts as a pair only when a low one follows. The extra ++i consumes
        // that second unit; without it the low half would be read again as a lone surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        append(out, c);
    }
    return out;
}

std::string FromUtf32(std::u32string_view s) {
    std::string out;
    for (char32_t c : s)
        append(out, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
    return out;
}

size_t Utf16Length(std::string_view s) {
    size_t n = 0, i = 0;
    while (i < s.size())
        n += decode(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string Utf16Substring(std::string_view s, size_t start, size_t count) {
    auto u = ToUtf16(s);
    // substr would throw for a start beyond the end. A range that cuts a surrogate pair yields
    // U+FFFD for the half: units 0 and 1 of "a" followed by U+1F600 give "a" and U+FFFD.
    if (start >= u.size()) return {};
    return FromUtf16(std::u16string_view(u).substr(start, count));
}

std::vector<std::string> Split(std::string_view s, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    // The loop runs one step past the last byte to close the final piece. Empty pieces are kept:
    // "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == separator) {
            out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::string_view s, std::string_view suffix) {
    // The size test must come first, since the unsigned subtraction would wrap for a suffix longer
    // than the text.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern would match at i without moving it forward, and the loop would not end.
    if (from.empty()) return std::string(s);
    std::string out;
    size_t i = 0;
    while (true) {
        size_t at = s.find(from, i);
        if (at == std::string_view::npos) break;
        out.append(s.substr(i, at - i));
        out.append(to);
        // The search resumes after the match in the source, so inserted text is not searched again
        // and matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
        i = at + from.size();
    }
    out.append(s.substr(i));
    return out;
}

std::string MaskSecrets(std::string_view s, const std::vector<std::string>& secrets) {
    std::vector<std::string> masks;
    for (const std::string& secret : secrets) {
        // A secret of one space would otherwise mask the spaces of the whole text.
        if (IsBlank(secret)) continue;
        masks.push_back(secret);
        if (std::string trimmed = Trim(secret); trimmed != secret) masks.push_back(std::move(trimmed));
    }
    // With "abc" and "abcdef" as secrets, taking the shorter first would turn "abcdef" into
    // "***def" and leave the rest readable.
    std::stable_sort(masks.begin(), masks.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string out(s);
    for (const std::string& mask : masks)
        out = Replace(out, mask, "***");
    return out;
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, hence the cast for bytes from 0x80
    // up.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace engine::Text
