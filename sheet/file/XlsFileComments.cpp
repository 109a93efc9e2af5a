// Comments of the active sheet: each a note of the sheet's note list tied to its box in the
// drawing. Rows, columns and box anchors are 1-based here and 0-based in the model.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/workbook/shapes/CommentBoxes.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// What a default comment box measures on the workbook object.
class TFileCommentWorkbook : public ICommentWorkbook {
public:
    // Keeps a reference, so the file must outlive this object; the methods below create it as a
    // local for the length of one call.
    explicit TFileCommentWorkbook(TXlsFile &file) : FFile(file) {}
    int ActiveSheet() override { return FFile.ActiveSheet(); }
    TXlsCellRange MergedRangeOfCell(int row, int col) override { return FFile.CellMergedBounds(row, col); }
    IRowColSize *RowColSizes() override { return &FFile; }

private:
    TXlsFile &FFile;
};

} // namespace

// The position counts the notes of the row and is not a column: with notes in columns B and E,
// position 2 is the one in E. CommentCountInRow has already checked the sheet and the row, and for
// a row without notes the range 1 to 0 admits no position.
TNoteRecord &TXlsFile::CommentNoteInRow(int row, int position) {
    const int count = CommentCountInRow(row);
    EnsureInRange(position, 1, count, zpCommentIndex);
    return *ActiveModel().Notes().RowNotes(row - 1).NoteAt(position - 1);
}

// Rows at the end of the list may hold no notes, so they are stepped over. With 10 rows and the
// last note at index 6 the loop goes from 10 down to 7, the 1-based row of that note; without
// notes it ends at 0.
int TXlsFile::CommentRowCount() {
    RequireActiveSheet();
    const TNoteList &notes = ActiveModel().Notes();
    int row = notes.RowCount();
    while (row > 0 && !notes.HasNotesInRow(row - 1))
        --row;
    return row;
}

int TXlsFile::CommentCountInRow(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    const TNoteList &notes = ActiveModel().Notes();
    // The row's list is asked for after the test has found notes in it.
    return notes.HasNotesInRow(row - 1) ? notes.RowNotes(row - 1).Count() : 0;
}

TRichString TXlsFile::CommentInRow(int row, int position) {
    return CommentNoteInRow(row, position).GetRichText();
}

int TXlsFile::CommentColInRow(int row, int position) {
    // Called for its checks of sheet, row and position; the note itself is not needed.
    CommentNoteInRow(row, position);
    return ActiveModel().Notes().RowNotes(row - 1).ColumnAt(position - 1) + 1;
}

// A cell without a comment gives the same empty text as a comment without text;
// CommentPropertiesAtCell tells them apart by returning null.
TRichString TXlsFile::CommentAtCell(int row, int col) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    const TNoteRecord *note = ActiveModel().Notes().NoteAt(row - 1, col - 1);
    return note ? note->GetRichText() : TRichString();
}

void TXlsFile::WriteCommentInRow(int row, int position, const TRichString &text) {
    // Without properties the box keeps its place and look, and an empty text leaves an empty
    // comment behind.
    WriteCommentInRow(row, position, text, nullptr, false);
}

void TXlsFile::WriteCommentInRow(int row, int position, const TRichString &text, const TCommentProperties *properties,
                                 bool removeWhenEmpty) {
    // The position is turned into a column first, as the shared method works by cell; the empty
    // author keeps the existing one.
    SetCellComment(row, CommentColInRow(row, position), text, u"", properties, false, removeWhenEmpty);
}

void TXlsFile::WriteCommentAtCell(int row, int col, bool removeWhenEmpty, const TCommentProperties *properties,
                                  std::u16string author, const TRichString &text) {
    SetCellComment(row, col, text, std::move(author), properties, false, removeWhenEmpty);
}

std::shared_ptr<TCommentProperties> TXlsFile::CommentPropertiesInRow(int row, int position) {
    TNoteRecord &note = CommentNoteInRow(row, position);
    // Builds a new object from the note, so changes to it reach the comment when it is passed to
    // SetCommentPropertiesInRow.
    return PropertiesOfNote(note, row, CommentColInRow(row, position));
}

std::shared_ptr<TCommentProperties> TXlsFile::CommentPropertiesAtCell(int row, int col) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    TNoteRecord *note = ActiveModel().Notes().NoteAt(row - 1, col - 1);
    return note ? PropertiesOfNote(*note, row, col) : nullptr;
}

// A comment without text goes instead.
void TXlsFile::SetCommentPropertiesInRow(int row, int position, const TCommentProperties &properties) {
    // The text is read and handed back in because setting properties deletes the note and adds a
    // new one.
    WriteCommentInRow(row, position, CommentInRow(row, position), &properties, true);
}

void TXlsFile::SetCommentPropertiesAtCell(int row, int col, const TCommentProperties &properties) {
    // The empty text is a filler that keepText replaces with the comment's own. Deletion must stay
    // off, since the filler would trigger it; a cell without a comment gets one with no text.
    SetCellComment(row, col, TRichString(), u"", &properties, true, false);
}

// Common path of the comment writers. Given properties rebuild the comment, an existing comment
// without new properties has its text changed in place, and a cell without a comment gets a
// default box.
void TXlsFile::SetCellComment(int row, int col, TRichString text, std::u16string author,
                              const TCommentProperties *properties, bool keepText, bool deleteWhenEmpty) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    TSheet &sheet = ActiveModel();
    TNoteRecord *existing = sheet.Notes().NoteAt(row - 1, col - 1);
    // Tested on the text as passed, before keepText can fill it, so setting both flags with an
    // empty text deletes the comment.
    if (text.Text.empty() && deleteWhenEmpty) {
        if (existing)
            sheet.DeleteComment(row - 1, col - 1);
        return;
    }
    // Copied out of the note now, as PutComment deletes the note before it writes the text.
    if (keepText && existing)
        text = existing->GetRichText();
    // A new box for an existing comment keeps who wrote it.
    if (existing && author.empty())
        author = existing->Author;
    if (properties) {
        PutComment(row, col, text, author, *properties);
        return;
    }
    if (existing) {
        if (TEscherClientTextBoxRecord *box = existing->TextBoxRecord())
            box->SetText(text);
        return;
    }
    TFileCommentWorkbook measures(*this);
    PutComment(row, col, text, author, *NewDefaultCommentProperties(row, col, measures));
}

// Replaces whatever comment the cell has. The text and author are references used after the old
// note is deleted, so they must not point into that note; SetCellComment passes its own copies.
void TXlsFile::PutComment(int row, int col, const TRichString &text, const std::u16string &author,
                          const TCommentProperties &properties) {
    TClientAnchor anchor = properties.Anchor;
    // Properties without a place put the box where a new comment's box goes.
    if (anchor.IsNull()) {
        TFileCommentWorkbook measures(*this);
        anchor = NewDefaultCommentProperties(row, col, measures)->Anchor;
    }
    TSheet &sheet = ActiveModel();
    // The old comment goes first, so the cell does not end up with two.
    sheet.DeleteComment(row - 1, col - 1);
    ApplyCommentProperties(sheet.AddComment(row - 1, col - 1, anchor.ToZeroBased(), author, u""), text, properties);
}

// Row and col are the 1-based cell of the note, needed to work out the box's anchor. Parts the
// note has no record for keep their initial values.
std::shared_ptr<TCommentProperties> TXlsFile::PropertiesOfNote(TNoteRecord &note, int row, int col) {
    auto properties = std::make_shared<TCommentProperties>();
    const TClientAnchor box = note.GetBoxAnchor(row - 1, col - 1);
    // A null anchor is passed on unshifted, so PutComment can still recognise it and choose a
    // default place.
    properties->Anchor = box.IsNull() ? box : box.ToOneBased();
    // The note stores that it is shown, the properties that it is hidden, so the flag is inverted.
    properties->Hidden = (note.Flags & NoteShownFlag) == 0;
    if (const TEscherOPTRecord *opt = note.PropertyTable()) {
        properties->ShapeName = opt->ShapeName();
        properties->AltText = opt->AltText();
        properties->Fill = opt->GetFill(this, true, false);
        properties->Line = opt->GetLine(this);
    }
    if (const TEscherClientTextBoxRecord *text = note.TextBoxRecord())
        properties->TextProperties = std::make_shared<TObjectTextProperties>(text->TextLocked(), text->HAlign(),
                                                                             text->VAlign(), text->TextRotation());
    return properties;
}

void TXlsFile::CopyCommentsFrom(TXlsFile &source, int sourceSheet, const TXlsCellRange &range, int rowOffset,
                                int colOffset) {
    // Row and Col are already those of the target cell; the anchor in Properties is still that of
    // the source.
    struct TCopied {
        int Row, Col;
        TRichString Text;
        std::u16string Author;
        std::shared_ptr<TCommentProperties> Properties;
    };
    // Read first: the source may be the active sheet itself.
    std::vector<TCopied> copied;
    const TNoteList &notes = source.SheetModel(sourceSheet).Notes();
    // The range may reach past the last row with a note list, which would have nothing to read.
    const int lastRow = std::min(range.Bottom, notes.RowCount());
    for (int r = range.Top; r <= lastRow; ++r) {
        if (!notes.HasNotesInRow(r - 1))
            continue;
        const TNoteRecordList &row = notes.RowNotes(r - 1);
        for (int i = 0; i < row.Count(); ++i) {
            const int c = row.ColumnAt(i) + 1;
            if (c < range.Left || c > range.Right)
                continue;
            TNoteRecord &note = *row.NoteAt(i);
            // The properties are read with the source cell r, c, as the box anchor is worked out
            // from the note's own place.
            copied.push_back({r + rowOffset, c + colOffset, note.GetRichText(), note.Author,
                              source.PropertiesOfNote(note, r, c)});
        }
    }
    for (TCopied &c : copied) {
        // A comment that would land outside the grid is left out: one from row 2 with a row offset
        // of -3 would go to row -1.
        if (c.Row < 1 || c.Row > ActiveMaxRowCount() || c.Col < 1 || c.Col > ActiveMaxColCount())
            continue;
        TClientAnchor &anchor = c.Properties->Anchor;
        // The box moves with its cell and spans as many rows and columns as before: rows 3 to 7
        // with an offset of 10 become 13 to 17. A null anchor must stay null to get a default
        // place.
        if (!anchor.IsNull()) {
            anchor.Row1 += rowOffset;
            anchor.Row2 += rowOffset;
            anchor.Col1 += colOffset;
            anchor.Col2 += colOffset;
        }
        PutComment(c.Row, c.Col, c.Text, c.Author, *c.Properties);
    }
}

} // namespace sheet
