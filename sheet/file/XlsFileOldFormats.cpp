// The notes and pictures of files older than BIFF8, which the model keeps no records of while they
// load: once the whole file is in, each note becomes its cell's comment and each picture a picture
// of its sheet.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/Limits.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/xls/oldformats/OldFormatLoader.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

void TXlsFile::AddOldFormatContent(const TOldFormatContent &content) {
    const int sheets = FWorkbook->Sheets().Count();
    const int active = FActiveSheet;
    try {
        for (const auto &[sheet, notes] : content.Notes) {
            if (sheet < 0 || sheet >= sheets)
                continue;
            FActiveSheet = sheet + 1;
            // A note past the last column a saved file can hold is left out rather than the file.
            for (const TBiff5NoteRecord &note : notes)
                if (note.Row <= ActiveMaxRowCount() && note.Column <= XlsMaxColIndex + 1)
                    SetCellComment(note.Row, note.Column, TRichString::Create(note.Text), u"", nullptr, false,
                                   false);
        }
    } catch (...) {
        FActiveSheet = active;
        throw;
    }
    FActiveSheet = active;
    for (const TOldPicture &picture : content.Pictures)
        if (picture.Sheet >= 0 && picture.Sheet < sheets)
            FWorkbook->Sheets().Item(picture.Sheet).AddPicture(picture.Data, picture.Type, picture.Anchor, u"");
}

} // namespace sheet
