// The notes of a sheet by row, each row's notes ordered by column, tied to their comment boxes in
// the sheet drawing; and the distinct authors of the notes in the order they are first met.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "sheet/xls/shapes/NoteRecord.h"

namespace sheet {

class TNoteAuthorList {
public:
    void Add(const std::u16string &author);
    // std::out_of_range for an author never added.
    int IndexOf(const std::u16string &author) const;
    const std::vector<std::u16string> &Names() const { return FNames; }
    int Count() const { return static_cast<int>(FNames.size()); }

private:
    std::unordered_map<std::u16string, int> FByName;
    std::vector<std::u16string> FNames;
};

class TNoteRecordList {
public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    int ColumnAt(int index) const { return FEntries.at(index).Column; }
    TNoteRecord *NoteAt(int index) const { return FEntries.at(index).Note.get(); }
    // A note already at the column is replaced.
    void Put(int column, std::unique_ptr<TNoteRecord> note);
    void RelinkRow(TDrawing &drawing, int row, bool byObjectId);
    void PlaceRow(int row);
    void CollectAuthors(TNoteAuthorList &authors) const;

private:
    struct TEntry {
        int Column;
        std::unique_ptr<TNoteRecord> Note;
    };
    std::vector<TEntry> FEntries;
};

class TNoteList {
public:
    int RowCount() const { return static_cast<int>(FRows.size()); }
    // std::out_of_range for a row the list does not reach.
    TNoteRecordList &RowNotes(int row) const;
    bool HasNotesInRow(int row) const;
    // Rows up to row are made as needed; a note at the same cell is replaced.
    void AddNote(int row, int column, std::unique_ptr<TNoteRecord> note);
    // A new hidden note with its comment box at anchor in drawing (errors of TNoteRecord::CreateNew).
    TNoteRecord &AddComment(int row, int column, TDrawing &drawing, const TClientAnchor &anchor,
                            const std::u16string &author, const std::u16string &text, bool autoFlags);
    std::unique_ptr<TNoteAuthorList> BuildAuthorList() const;
    // Ties every note to its box: by object id after loading, to the box's copy after a sheet copy.
    void RelinkAll(TDrawing &drawing, bool byObjectId);
    // Puts every box back at its distance from its cell; run before saving.
    void PlaceAll();

private:
    std::vector<std::unique_ptr<TNoteRecordList>> FRows;
};

} // namespace sheet
