#pragma once
// Text from a file made safe to print: a control character would act on a terminal (ESC
// starting a sequence that recolours or rewrites the screen, a carriage return) instead of
// showing, so --check writes every one as a visible escape, wherever its output goes.

#include <string>
#include <string_view>

namespace brisquen {

// Appends UTF-8 text with each C0 control but tab, DEL and each C1 control (U+0080 to U+009F)
// written as a backslash, an x and two upper-case hexadecimal digits: ESC as \x1B, U+0085 as
// \x85. A byte that is not part of well-formed UTF-8 is written the same way.
void AppendEscapingControls(std::string& out, std::string_view utf8);

}  // namespace brisquen
