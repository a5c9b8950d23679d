#pragma once
// Text helpers. Strings are UTF-8; lengths and indices that the game reasons about are in UTF-16
// code units, as its content and rules are written. White space is the full Unicode set
// (U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000).
#include <string>
#include <string_view>
#include <vector>

namespace engine::Text {

bool IsWhiteSpace(char32_t c);
std::string Trim(std::string_view s);
bool IsBlank(std::string_view s); // empty or only white space

// Decoding replaces invalid UTF-8 with U+FFFD, one per bad byte.
std::u32string ToUtf32(std::string_view s);
std::u16string ToUtf16(std::string_view s);
std::string FromUtf16(std::u16string_view s); // lone surrogates become U+FFFD
std::string FromUtf32(std::u32string_view s);
size_t Utf16Length(std::string_view s);
// The UTF-16 range [start, start+count) as UTF-8, clamped to the text.
std::string Utf16Substring(std::string_view s, size_t start, size_t count = std::u16string::npos);

std::vector<std::string> Split(std::string_view s, char separator);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string Replace(std::string_view s, std::string_view from, std::string_view to);
std::string ToLowerAscii(std::string_view s);
// The text with every occurrence of each secret (and of its trimmed form) replaced by "***", the
// longest first, so that a secret containing another is masked whole. Blank secrets are skipped.
std::string MaskSecrets(std::string_view s, const std::vector<std::string>& secrets);

} // namespace engine::Text
