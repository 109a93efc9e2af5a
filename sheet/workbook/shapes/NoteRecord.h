// A cell note: the NOTE record (flags, object id, author) linked to its comment box, a text-box
// shape of the sheet drawing whose OBJ carries the same object id and whose TXO holds the text.
// The box keeps its place relative to the note's cell when rows and columns move. A note takes its
// box out of the drawing when it goes, so a sheet frees its notes before its drawing.
#pragma once

#include <optional>

#include "sheet/model/shapes/Anchors.h"
#include "sheet/workbook/records/RowColRecord.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

constexpr int NoteRecordId = 0x001C;
constexpr int NoteShapeType = 202;
constexpr int MaxSavedAuthor = 54;

// The comment box's corners relative to the note's cell: columns counted from the column right
// of the cell and rows from the cell's row, with the offsets inside those cells.
struct TBoxOffsets {
    int Col1 = 0, Dx1 = 0, Row1 = 0, Dy1 = 0, Col2 = 0, Dx2 = 0, Row2 = 0, Dy2 = 0;
    bool operator==(const TBoxOffsets &) const = default;
};

class TNoteRecord : public TBaseRowColRecord {
public:
    // Flags, object id and author from the body; adapter error 4 naming NOTE when it is short.
    static std::unique_ptr<TNoteRecord> CreateLoaded(std::span<const std::uint8_t> body);
    // A hidden note whose comment box is added to the drawing at anchor; adapter error 31 for a
    // column outside the sheet; the drawing gets its skeleton when it has none.
    static std::unique_ptr<TNoteRecord> CreateNew(int row, int column, TDrawing &drawing,
                                                  const TClientAnchor &anchor, const std::u16string &author,
                                                  const std::u16string &text, bool autoFlags);
    ~TNoteRecord() override;
    std::u16string ClassName() const override { return u"TNoteRecord"; }
    // The copy has no box until it is given its own (TakeBoxCopy, RelinkShape); its object id is 0.
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return NoteRecordId; }
    int PocketId() const override { return 0; }
    bool CopiesWithFormulasOnly() const override { return true; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t BodySize() const override;

    std::u16string SavedAuthor() const;
    TBytes AuthorBytes() const;
    std::u16string GetText() const;
    // The text with its runs; empty without a text box.
    TRichString GetRichText() const;
    void SetText(const std::u16string &text);
    TEscherSpContainerRecord *Container() const { return Shape ? ShapeContainerOf(Shape) : nullptr; }
    TEscherClientTextBoxRecord *TextBoxRecord() const;
    TEscherOPTRecord *PropertyTable() const;
    TEscherDataRecord *BoxAnchor() const;
    // Without a copy pass (after a load) the shape is the drawing's object with ObjId; after a
    // sheet copy it is the copy of the source's shape made in copyPass, and ObjId follows it.
    void RelinkShape(TDrawing *drawing, int row, int column, const TChangeStamp *copyPass);
    // A copy made with cells of the same sheet: a copy of the source's box, moved by the offsets,
    // on top of the drawing.
    void TakeBoxCopy(int rowOffset, int colOffset, TSheetInfo *sheetInfo);
    // The box is put at its offsets from the cell.
    void FollowCell(int row, int column);
    TClientAnchor GetBoxAnchor(int row, int column);

    std::uint16_t Flags = 0;
    std::uint16_t ObjId = 0;
    std::u16string Author;
    TEscherClientDataRecord *Shape = nullptr; // not owned: the drawing owns the box
    // The box of the note this one was copied from, until the copy has its own.
    TEscherClientDataRecord *SourceShape = nullptr;
    std::optional<TBoxOffsets> BoxOffsets;
    // The box measured from the cell right of the note's cell, when the sheet measures it.
    std::optional<TAbsoluteAnchorRect> BoxRect;

private:
    TNoteRecord() = default;
    void MeasureBox(int row, int column);
};

} // namespace sheet
