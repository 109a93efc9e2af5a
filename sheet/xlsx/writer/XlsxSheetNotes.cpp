/*
 * Answers whether a sheet has notes and passes them, with a freshly built author list, to the
 * comments writer.
 */
#include "sheet/xlsx/writer/XlsxSheetNotes.h"

#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/xlsx/writer/CommentsVmlWriter.h"

namespace sheet {

bool SheetHasNotes(const TSheet &sheet) {
    return sheet.Notes().HoldsEntries();
}

void WriteSheetComments(TXlsxCommentsWriter &comments, TSheet &sheet, int sheetIndex, int &counter,
                        const std::u16string &sheetPartName) {
    // Owned here, since the comments writer gets the list only by reference.
    const std::unique_ptr<TNoteAuthorList> authors = sheet.Notes().BuildAuthorList();
    comments.WriteCommentsPart(sheet, sheetIndex, *authors, counter, sheetPartName);
}

} // namespace sheet
