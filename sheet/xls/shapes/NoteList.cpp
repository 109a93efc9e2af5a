// Notes by row and column, and their authors.
#include "sheet/xls/shapes/NoteList.h"

#include <algorithm>
#include <stdexcept>

namespace sheet {

void TNoteAuthorList::Add(const std::u16string &author) {
    if (FByName.emplace(author, Count()).second)
        FNames.push_back(author);
}

int TNoteAuthorList::IndexOf(const std::u16string &author) const { return FByName.at(author); }

void TNoteRecordList::Put(int column, std::unique_ptr<TNoteRecord> note) {
    auto it = std::lower_bound(FEntries.begin(), FEntries.end(), column,
                               [](const TEntry &e, int c) { return e.Column < c; });
    if (it != FEntries.end() && it->Column == column)
        it->Note = std::move(note);
    else
        FEntries.insert(it, TEntry{column, std::move(note)});
}

void TNoteRecordList::RelinkRow(TDrawing &drawing, int row, bool byObjectId) {
    for (TEntry &e : FEntries)
        e.Note->RelinkShape(drawing, row, e.Column, byObjectId);
}

void TNoteRecordList::PlaceRow(int row) {
    for (TEntry &e : FEntries)
        e.Note->FollowCell(row, e.Column);
}

void TNoteRecordList::CollectAuthors(TNoteAuthorList &authors) const {
    for (const TEntry &e : FEntries)
        authors.Add(e.Note->SavedAuthor());
}

TNoteRecordList &TNoteList::RowNotes(int row) const {
    if (row < 0 || row >= RowCount())
        throw std::out_of_range("Index out of range");
    return *FRows[row];
}

bool TNoteList::HasNotesInRow(int row) const {
    return row >= 0 && row < RowCount() && FRows[row] && FRows[row]->Count() > 0;
}

void TNoteList::AddNote(int row, int column, std::unique_ptr<TNoteRecord> note) {
    if (row < 0)
        throw std::out_of_range("Index out of range");
    while (RowCount() <= row)
        FRows.push_back(std::make_unique<TNoteRecordList>());
    FRows[row]->Put(column, std::move(note));
}

TNoteRecord &TNoteList::AddComment(int row, int column, TDrawing &drawing, const TClientAnchor &anchor,
                                   const std::u16string &author, const std::u16string &text, bool autoFlags) {
    std::unique_ptr<TNoteRecord> note = TNoteRecord::CreateNew(row, column, drawing, anchor, author, text, autoFlags);
    TNoteRecord &added = *note;
    AddNote(row, column, std::move(note));
    return added;
}

std::unique_ptr<TNoteAuthorList> TNoteList::BuildAuthorList() const {
    auto authors = std::make_unique<TNoteAuthorList>();
    for (const auto &row : FRows)
        row->CollectAuthors(*authors);
    return authors;
}

void TNoteList::RelinkAll(TDrawing &drawing, bool byObjectId) {
    for (int r = 0; r < RowCount(); ++r)
        FRows[r]->RelinkRow(drawing, r, byObjectId);
}

void TNoteList::PlaceAll() {
    for (int r = 0; r < RowCount(); ++r)
        FRows[r]->PlaceRow(r);
}

} // namespace sheet
