// Texts of the XLS adapter messages raised by the package layers.
#include "sheet/xlsx/package/XlsAdapterErrors.h"

#include "sheet/model/core/CoreMessages.h"

namespace sheet {

namespace {

// A message number picks a fixed template, its placeholders are filled from the arguments, and the
// text is thrown together with the number.
const char16_t *MessageText(int code) {
    switch (code) {
    case 4:
        return u"Error reading Excel records. File invalid";
    case 52:
        return u"Invalid password to open or create a file.";
    case 88:
        return u"The file \"{0}\" doesn't contain the part \"{1}\".";
    default:
        return u"ZoduVer: Internal Error";
    }
}

} // namespace

std::u16string FormatXlsAdapterMessage(int code, std::initializer_list<TZvArg> args) {
    return FormatMessageTextInvariant(MessageText(code), args);
}

// An unlisted number gets the default text, but the exception still carries the number as passed.
void RaiseXlsAdapterError(int code, std::initializer_list<TZvArg> args) {
    throw EZoduVerXlsAdapterException(FormatXlsAdapterMessage(code, args), code);
}

} // namespace sheet
