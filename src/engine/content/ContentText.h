#pragma once
// How authored text is shown in a message. A content error is one line of valid UTF-8,
// however hostile the file: long names and values are cut, and bytes that are not valid
// UTF-8 or are control characters are written as \xNN.

#include <string>
#include <string_view>

namespace pf::content {

// The first kExcerptChars characters of text, then "..." when there was more. Never cuts
// inside a UTF-8 sequence.
std::string Excerpt(std::string_view text);

// text with every byte that is not part of a valid UTF-8 character, and every control
// character (newlines included), replaced by \xNN.
std::string PrintableText(std::string_view text);

}  // namespace pf::content
