// The dialog's line by the dialog's rules.
#include "dialog_line.h"

namespace kelvane {

bool DialogLineMode::convert(std::string_view ascii, LineBuffer& out, std::string&) {
    return quick(ascii, out);
}

bool DialogLineMode::convert(std::u16string_view text, LineBuffer& out, std::string&) {
    char* end = writeResultLine(text, ceil_, Unit::seconds, cache_, out.room(kMostLineBytes));
    *end++ = '\n';
    out.commit(end);
    return true;
}

}  // namespace kelvane
