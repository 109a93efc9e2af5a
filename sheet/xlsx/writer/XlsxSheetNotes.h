// What the side-part writer asks of a sheet's notes, kept apart from the drawing headers.
#pragma once

#include <string>

namespace sheet {

class TSheet;
class TXlsxCommentsWriter;

bool SheetHasNotes(const TSheet &sheet);
// The comments part with the sheet's distinct authors in the order they first appear.
void WriteSheetComments(TXlsxCommentsWriter &comments, TSheet &sheet, int sheetIndex, int &counter,
                        const std::u16string &sheetPartName);

} // namespace sheet
