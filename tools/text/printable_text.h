// Names from a model file (and the paths of its files) made safe to print on a terminal: a model
// from a stranger can put escape sequences into any name, and printed raw they would move the
// cursor, recolour or retitle the terminal, or hide the lines before them.
#pragma once

#include <string>
#include <string_view>

namespace tooltext {

// text with every byte that is not printable written as \xNN (two lower-case hex digits): the C0
// controls, DEL, bytes that are not part of well-formed UTF-8 and the C1 controls (U+0080 to
// U+009F) in UTF-8. A backslash becomes \\, so the escaped text reads back unambiguously.
// Printable ASCII and well-formed UTF-8 of other characters stay as they are.
std::string printableText(std::string_view text);

} // namespace tooltext
