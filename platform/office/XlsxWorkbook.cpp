// The sheets of a workbook: finding, adding and changing them.
#include "platform/office/XlsxWorkbook.h"

#include "platform/system/CodePage.h"

#include <algorithm>

namespace {

std::string Folded(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

TSheetCells &TXlsxWorkbook::EditCells(int index) {
    TSheet &sheet = FSheets.at(static_cast<std::size_t>(index));
    sheet.Changed = true;
    return sheet.Cells;
}

int TXlsxWorkbook::FindSheet(const std::string &name) const {
    int found = -1;
    for (int i = 0; i < SheetCount(); ++i)
        if (FSheets[static_cast<std::size_t>(i)].Name == name)
            found = i;
    return found;
}

int TXlsxWorkbook::AddSheet(const std::string &name) {
    // The spreadsheet program's rules for sheet names: 1 to 31 characters, none of : \ / ? * [ ],
    // no apostrophe at either end, unique without regard to case.
    std::size_t length = Utf8ToUtf16(name).size();
    if (length == 0 || length > 31 || name.find_first_of(":\\/?*[]") != std::string::npos || name.front() == '\'' ||
        name.back() == '\'')
        throw EXlsxError("\"" + name + "\" cannot name a sheet");
    for (const TSheet &sheet : FSheets)
        if (Folded(sheet.Name) == Folded(name))
            throw EXlsxError("the workbook already has a sheet \"" + sheet.Name + "\"");
    TSheet sheet;
    sheet.Name = name;
    sheet.Changed = true;
    FSheets.push_back(std::move(sheet));
    return SheetCount() - 1;
}

void TXlsxWorkbook::AddPicture(int index, TPicture picture) {
    if (FFromPackage)
        throw EXlsxError("pictures go into new workbooks only");
    FSheets.at(static_cast<std::size_t>(index)).Pictures.push_back(std::move(picture));
}
