// The notes and pictures of files older than BIFF8, which the model keeps no records of while they
// load: once the whole file is in, each note becomes its cell's comment and each picture a picture
// of its sheet.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/formula/core/Limits.h"
#include "sheet/xls/oldformats/OldFormatLoader.h"
#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

void TXlsFile::AddOldFormatContent(const TOldFormatContent &content) {
    const int sheets = FWorkbook->Sheets().Count();
    const int active = FActiveSheet;
    for (const auto &[sheet, notes] : content.Notes) {
        if (sheet < 0 || sheet >= sheets)
            continue;
        FActiveSheet = sheet + 1;
        for (const TBiff5NoteRecord &note : notes)
            if (note.Row <= ActiveMaxRowCount() && note.Column <= ActiveMaxColCount())
                SetCellComment(note.Row, note.Column, TRichString::Create(note.Text), u"", nullptr, false, false);
    }
    for (const TOldPicture &picture : content.Pictures) {
        if (picture.Sheet < 0 || picture.Sheet >= sheets)
            continue;
        FWorkbook->Sheets().Item(picture.Sheet).AddPicture(picture.Data, picture.Type, picture.Anchor, u"");
    }
    FActiveSheet = active;
}

} // namespace sheet
