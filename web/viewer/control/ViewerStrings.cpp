/*
 * Maps text numbers to fixed English texts and puts a name into a text that has a place for it; a
 * number without a case gives an empty string.
 */
#include "web/viewer/control/ViewerStrings.h"

std::string ViewerString(TViewerString id) {
    switch (id) {
    case StrConfirmMessage:
    case StrConfirmCaption:
        return "Write ?";
    case StrOutOfRange:
        return "Out of range";
    case StrCannotWrite:
        return "You can't write";
    case StrWarning:
        return "Warnning";
    case StrFailToWrite:
        return "Fail to write ";
    case StrReadPassword:
        return "Read password";
    case StrReinput:
        return "Reinput ";
    case StrNoKdaFile:
        return "No kda file";
    case StrFileNameLine:
        return "File : ";
    case StrFileReadError:
        return "File read error";
    case StrInputPassword:
        return "Input password";
    case StrCannotConnect:
        return "Can't connect server [%s]";
    }
    return std::string();
}

// Plain replacement, not printf formatting: percent signs inside name stay as they are, and a
// format without "%s" comes back unchanged.
std::string FormatWithName(const std::string &format, const std::string &name) {
    std::string out = format;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}
