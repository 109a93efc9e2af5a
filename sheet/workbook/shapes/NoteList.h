// The notes of a sheet by row, each row's notes ordered by column, tied to their comment boxes in
// the sheet drawing; and the distinct authors of the notes in the order they are first met. The
// rows are those of the sheet's other cell-like lists, so notes follow inserted, deleted and
// copied cells with them; a copied note gets a copy of its box.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/shapes/NoteRecord.h"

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

class TNoteRecordList : public TBaseRowColRecordList {
public:
    explicit TNoteRecordList(int capacity = 0) : TBaseRowColRecordList(capacity) {}
    std::u16string ClassName() const override { return u"TNoteRecordList"; }
    // Notes carry no cell format.
    int XFWriteMode() const override { return 0; }
    int ColumnAt(int index) const { return ItemAt(index).Column(); }
    TNoteRecord *NoteAt(int index) const { return static_cast<TNoteRecord *>(ItemAt(index).EntryRecord()); }
    // A note already at the column is replaced.
    void Put(int column, std::unique_ptr<TNoteRecord> note);
    void RelinkRow(TDrawing *drawing, int row, const TChangeStamp *copyPass);
    void PlaceRow(int row);
    void CollectAuthors(TNoteAuthorList &authors) const;
};

class TNoteList : public TBaseRowColList {
public:
    std::u16string ClassName() const override { return u"TNoteList"; }
    std::unique_ptr<TBaseRowColRecordList> NewRowList(int capacity) const override;
    // std::out_of_range for a row the list does not reach.
    TNoteRecordList &RowNotes(int row) const;
    bool HasNotesInRow(int row) const;
    // Calls visit(row, column, note) for every note, 0-based, by row and then by column.
    template <class F> void ForEachNote(F &&visit) const {
        for (int row = 0; row < RowCount(); ++row) {
            if (!HasNotesInRow(row))
                continue;
            const TNoteRecordList &list = RowNotes(row);
            for (int i = 0; i < list.Count(); ++i)
                if (TNoteRecord *note = list.NoteAt(i))
                    visit(row, list.ColumnAt(i), *note);
        }
    }
    // The note at the cell, nil when none.
    TNoteRecord *NoteAt(int row, int column) const;
    // Rows up to row are made as needed; a note at the same cell is replaced.
    void AddNote(int row, int column, std::unique_ptr<TNoteRecord> note);
    // A NOTE record's body read at its row and column; adapter error 4 naming NOTE when it is short
    // or its column lies past the last column of the file format.
    void AddLoaded(std::span<const std::uint8_t> body);
    // A new hidden note with its comment box at anchor in drawing (errors of TNoteRecord::CreateNew).
    TNoteRecord &AddComment(int row, int column, TDrawing &drawing, const TClientAnchor &anchor,
                            const std::u16string &author, const std::u16string &text, bool autoFlags);
    // The note and its box go; false when the cell has none.
    bool DeleteNote(int row, int column);
    int NoteCount() const;
    std::unique_ptr<TNoteAuthorList> BuildAuthorList() const;
    // Ties every note to its box: by object id after loading (no copy pass), to the copy of its
    // source's box made in copyPass after a sheet copy.
    void RelinkAll(TDrawing *drawing, const TChangeStamp *copyPass);
    // Puts every box back at its distance from its cell; run before saving.
    void PlaceAll();
    // A copied note takes a copy of its source's box, moved with the cells.
    void AdjustCopiedEntry(const TCell &entry, const TXlsCellRange &source, int row, const TSheetInfo *sheetInfo,
                           int colOffset, int rowOffset) override;
};

} // namespace sheet
