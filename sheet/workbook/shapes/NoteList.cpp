// Notes by row and column, and their authors.
#include "sheet/workbook/shapes/NoteList.h"

#include <stdexcept>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Passed as the format argument for each note's cell; notes carry no cell format, and the row
// list's XFWriteMode returns 0.
constexpr int NoteFormatIndex = 0xFFFF;

} // namespace

void TNoteAuthorList::Add(const std::u16string &author) {
    // Count() is read before the push, so the stored index is the name's position in FNames.
    // Adding Ann, Bob, Ann gives Ann 0 and Bob 1; the repeated name fails to insert and changes
    // neither container.
    if (FByName.emplace(author, Count()).second)
        FNames.push_back(author);
}

int TNoteAuthorList::IndexOf(const std::u16string &author) const { return FByName.at(author); }

void TNoteRecordList::Put(int column, std::unique_ptr<TNoteRecord> note) {
    // release() gives up the note, so from here on the cell's record pointer is what leads to it.
    PutCell(TCell::FromRecord(column, NoteFormatIndex, note.release()));
}

void TNoteRecordList::RelinkRow(TDrawing *drawing, int row, const TChangeStamp *copyPass) {
    for (int i = 0; i < Count(); ++i)
        NoteAt(i)->RelinkShape(drawing, row, ColumnAt(i), copyPass);
}

void TNoteRecordList::PlaceRow(int row) {
    for (int i = 0; i < Count(); ++i)
        NoteAt(i)->FollowCell(row, ColumnAt(i));
}

void TNoteRecordList::CollectAuthors(TNoteAuthorList &authors) const {
    // Collects the saved form of the name, not the raw author, so IndexOf must be asked with
    // SavedAuthor() too. Notes without an author share one entry.
    for (int i = 0; i < Count(); ++i)
        authors.Add(NoteAt(i)->SavedAuthor());
}

std::unique_ptr<TBaseRowColRecordList> TNoteList::NewRowList(int capacity) const {
    return std::make_unique<TNoteRecordList>(capacity);
}

TNoteRecordList &TNoteList::RowNotes(int row) const {
    // A row within range that has no list yet also throws, which is why callers test HasNotesInRow
    // first.
    if (row < 0 || row >= RowCount() || !FRows[row])
        throw std::out_of_range("Index out of range");
    return static_cast<TNoteRecordList &>(*FRows[row]);
}

bool TNoteList::HasNotesInRow(int row) const {
    return row >= 0 && row < RowCount() && FRows[row] && FRows[row]->Count() > 0;
}

TNoteRecord *TNoteList::NoteAt(int row, int column) const {
    if (!HasNotesInRow(row))
        return nullptr;
    // The test above has ruled out a missing row, so RowNotes can't throw here.
    const TNoteRecordList &notes = RowNotes(row);
    int index;
    return notes.FindCol(column, index) ? notes.NoteAt(index) : nullptr;
}

void TNoteList::AddNote(int row, int column, std::unique_ptr<TNoteRecord> note) {
    if (row < 0)
        throw std::out_of_range("Index out of range");
    // The list must reach one past the row: row 5 needs 6 rows. Padding may leave the row itself
    // without a list, so that is checked next.
    PadRowsTo(row + 1);
    if (!FRows[row])
        FRows[row] = NewRowList(1);
    static_cast<TNoteRecordList &>(*FRows[row]).Put(column, std::move(note));
}

void TNoteList::AddLoaded(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 4, u"NOTE");
    // Both numbers are stored low byte first: bytes 05 00 02 00 give row 5, column 2.
    const int row = body[0] | body[1] << 8, column = body[2] | body[3] << 8;
    if (column > XlsMaxColIndex)
        RaiseInvalidFile(u"NOTE record at column " + IntToString(column) + u", past the last column");
    // The loaded note knows its box only by object id until RelinkAll ties the two together.
    AddNote(row, column, TNoteRecord::CreateLoaded(body));
}

TNoteRecord &TNoteList::AddComment(int row, int column, TDrawing &drawing, const TClientAnchor &anchor,
                                   const std::u16string &author, const std::u16string &text, bool autoFlags) {
    std::unique_ptr<TNoteRecord> note = TNoteRecord::CreateNew(row, column, drawing, anchor, author, text, autoFlags);
    // The reference is taken before the pointer is moved away; moving a unique_ptr doesn't move
    // the note itself.
    TNoteRecord &added = *note;
    AddNote(row, column, std::move(note));
    return added;
}

bool TNoteList::DeleteNote(int row, int column) {
    if (!HasNotesInRow(row))
        return false;
    TNoteRecordList &notes = RowNotes(row);
    int index;
    if (!notes.FindCol(column, index))
        return false;
    notes.DeleteCellAt(index);
    return true;
}

int TNoteList::NoteCount() const {
    int count = 0;
    for (int r = 0; r < RowCount(); ++r)
        count += RowCellCount(r);
    return count;
}

std::unique_ptr<TNoteAuthorList> TNoteList::BuildAuthorList() const {
    auto authors = std::make_unique<TNoteAuthorList>();
    // Rows in order, then columns within a row, fix the index each author gets.
    for (int r = 0; r < RowCount(); ++r)
        if (HasNotesInRow(r))
            RowNotes(r).CollectAuthors(*authors);
    return authors;
}

void TNoteList::RelinkAll(TDrawing *drawing, const TChangeStamp *copyPass) {
    for (int r = 0; r < RowCount(); ++r)
        if (HasNotesInRow(r))
            RowNotes(r).RelinkRow(drawing, r, copyPass);
}

void TNoteList::PlaceAll() {
    // The row and column come from the note's present place in the lists, so notes shifted by
    // inserts or deletes take their boxes along.
    for (int r = 0; r < RowCount(); ++r)
        if (HasNotesInRow(r))
            RowNotes(r).PlaceRow(r);
}

void TNoteList::AdjustCopiedEntry(const TCell &entry, const TXlsCellRange &, int, const TSheetInfo *sheetInfo,
                                  int colOffset, int rowOffset) {
    // The entry holds the copied note, whose ShallowCopy remembered the source's box for
    // TakeBoxCopy to duplicate.
    auto *note = dynamic_cast<TNoteRecord *>(entry.EntryRecord());
    if (!note)
        return;
    // Each box is copied in a pass of its own.
    TSheetInfo pass = sheetInfo ? *sheetInfo : TSheetInfo(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    // Works on the local copy, so the caller's own copy pass goes on undisturbed.
    pass.EndCopyPass();
    // TakeBoxCopy takes the row offset first, the reverse of this method's parameters.
    note->TakeBoxCopy(rowOffset, colOffset, &pass);
}

} // namespace sheet
