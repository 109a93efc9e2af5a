// Cell notes and their comment boxes.
#include "sheet/workbook/shapes/NoteRecord.h"

#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/OptTemplates.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The shape's ancestor that sits in the drawing's top group (the patriarch), nil when none.
TEscherContainerRecord *TopContainer(const TEscherRecord *shape) {
    for (const TEscherRecord *r = shape; r && r->Parent(); r = r->Parent()) {
        const TEscherContainerRecord *p = r->Parent();
        // The patriarch is the group container exactly one level below the root: it has a parent
        // but no grandparent. A box inside a nested group therefore yields the outermost group,
        // not the box's own container.
        if (p->Id == EscherSpgrContainerId && p->Parent() && !p->Parent()->Parent())
            return const_cast<TEscherContainerRecord *>(dynamic_cast<const TEscherContainerRecord *>(r));
    }
    return nullptr;
}

} // namespace

std::unique_ptr<TNoteRecord> TNoteRecord::CreateLoaded(std::span<const std::uint8_t> body) {
    // Bytes 0 to 3 are the row and column, which TNoteList::AddLoaded reads; flags, object id and
    // the first two bytes of the author string fill the other six.
    CheckBodyHolds(body, 0, 10, u"NOTE");
    std::unique_ptr<TNoteRecord> note(new TNoteRecord());
    note->Flags = static_cast<std::uint16_t>(body[4] | body[5] << 8);
    note->ObjId = static_cast<std::uint16_t>(body[6] | body[7] << 8);
    TExcelString::ReadFrom(body, 8, 2, u"NOTE", note->Author);
    return note;
}

std::unique_ptr<TNoteRecord> TNoteRecord::CreateNew(int row, int column, TDrawing &drawing,
                                                    const TClientAnchor &anchor, const std::u16string &author,
                                                    const std::u16string &text, bool autoFlags) {
    // Checked before the shape is added, so a bad column leaves the drawing as it was.
    if (column < 0 || column > MaxColIndex)
        RaiseXlsAdapterError(31, {column, u"Column", 0, MaxColIndex});
    TEscherClientDataRecord *atom = drawing.AddCommentShape(anchor, autoFlags);
    std::unique_ptr<TNoteRecord> note(new TNoteRecord());
    // The box must be attached before MeasureBox and SetText, which both work through it and do
    // nothing when they find no box.
    note->Shape = atom;
    note->ObjId = static_cast<std::uint16_t>(atom->ObjId());
    note->Author = author;
    note->MeasureBox(row, column);
    note->SetText(text);
    return note;
}

TNoteRecord::~TNoteRecord() {
    // The drawing owns the box; a note without a drawing around its box leaves it alone, and so
    // does one whose whole drawing goes.
    if (!Shape || !Maintained(Shape->DwgCache))
        return;
    // The whole top-level shape goes, not just the client data record that Shape points to.
    TEscherContainerRecord *top = TopContainer(Shape);
    if (top && top->Parent())
        top->Parent()->Children.Remove(top);
}

// The copy doesn't take over Shape or ObjId: sharing the box would let the copy's destructor
// remove the source's. SourceShape remembers that box instead, until TakeBoxCopy or RelinkShape
// finds the copy's own.
std::unique_ptr<TBaseRecord> TNoteRecord::ShallowCopy() const {
    std::unique_ptr<TNoteRecord> copy(new TNoteRecord());
    copy->Flags = Flags;
    copy->Author = Author;
    copy->BoxOffsets = BoxOffsets;
    copy->BoxRect = BoxRect;
    copy->SourceShape = Shape;
    return copy;
}

// An empty author is saved as a one-letter name and a long one is cut to MaxSavedAuthor
// characters. Author itself stays unchanged, so the author list and the written record must both
// go through here to agree.
std::u16string TNoteRecord::SavedAuthor() const {
    if (Author.empty())
        return u"a";
    return Author.substr(0, MaxSavedAuthor);
}

TBytes TNoteRecord::AuthorBytes() const {
    TExcelString s;
    s.Init(SavedAuthor(), 2);
    TBytes bytes = s.ToBytes();
    // A zero byte follows the string; BodySize counts it because it measures these same bytes.
    bytes.push_back(0);
    return bytes;
}

std::int64_t TNoteRecord::BodySize() const {
    // The 4 is the flags and the object id, two bytes each. It must stay in step with what
    // WriteBiff writes.
    return TBaseRowColRecord::BodySize() + 4 + static_cast<std::int64_t>(AuthorBytes().size());
}

void TNoteRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    // Output starts with the fields CreateLoaded reads from byte 4 on, in the same order: flags,
    // object id, author.
    stream.WriteUInt16(Flags);
    stream.WriteUInt16(ObjId);
    const TBytes author = AuthorBytes();
    stream.WriteBytes(author, static_cast<int>(author.size()));
}

TEscherClientTextBoxRecord *TNoteRecord::TextBoxRecord() const {
    TEscherSpContainerRecord *c = Container();
    return c ? dynamic_cast<TEscherClientTextBoxRecord *>(c->FindChild(EscherClientTextboxId)) : nullptr;
}

TEscherOPTRecord *TNoteRecord::PropertyTable() const {
    TEscherSpContainerRecord *c = Container();
    return c ? c->Opt : nullptr;
}

TEscherDataRecord *TNoteRecord::BoxAnchor() const { return FindClientAnchor(Container()); }

std::u16string TNoteRecord::GetText() const {
    const TEscherClientTextBoxRecord *box = TextBoxRecord();
    // An empty result can mean no box, no text record or empty text.
    return box && box->Txo() ? box->Txo()->Text.Text : std::u16string();
}

TRichString TNoteRecord::GetRichText() const {
    const TEscherClientTextBoxRecord *box = TextBoxRecord();
    if (!box || !box->Txo())
        return TRichString();
    // Taken by value, so dropping runs below leaves the box's own text untouched.
    TRichString text = box->Txo()->Text;
    // The file closes the runs with one at the end of the text, which formats nothing.
    const int length = static_cast<int>(text.Text.size());
    // For a text of 5 characters a run starting at 5 goes and one starting at 4 stays.
    std::erase_if(text.Runs, [&](const TRTFRun &r) { return r.FirstChar >= length; });
    return text;
}

void TNoteRecord::SetText(const std::u16string &text) {
    if (TEscherClientTextBoxRecord *box = TextBoxRecord(); box && box->Txo())
        box->Txo()->SetText(TRichString::Create(text));
}

// Records where the box stands relative to the cell; FollowCell is the inverse and puts it back.
// Without an anchor, or with a null one, the earlier measurements are kept.
void TNoteRecord::MeasureBox(int row, int column) {
    const TEscherDataRecord *anchor = BoxAnchor();
    if (!anchor)
        return;
    // With a sheet to measure, the box keeps its distance from the cell, not its cell offsets.
    auto *image = dynamic_cast<const TEscherImageAnchorRecord *>(anchor);
    if (image && image->DwgCache && image->DwgCache->Sheet) {
        BoxRect = image->NoteRect(image->DwgCache->Sheet, row, column);
        // Clears the cell offsets so that only the measured rectangle describes the box.
        BoxOffsets.reset();
        return;
    }
    const TClientAnchor a = ReadClientAnchor(*anchor);
    if (a.IsNull())
        return;
    // Columns count from the one right of the cell, rows from the cell's own. For a note at row 4,
    // column 2, a box from row 3, column 3 to row 7, column 5 gives column offsets 0 and 2 and row
    // offsets -1 and 3.
    BoxOffsets = TBoxOffsets{a.Col1 - (column + 1), a.Dx1(), a.Row1 - row, a.Dy1(),
                             a.Col2 - (column + 1), a.Dx2(), a.Row2 - row, a.Dy2()};
}

void TNoteRecord::FollowCell(int row, int column) {
    TEscherDataRecord *anchor = BoxAnchor();
    auto *image = dynamic_cast<TEscherImageAnchorRecord *>(anchor);
    if (image && BoxRect && image->DwgCache && image->DwgCache->Sheet) {
        // The column comes before the row here, unlike in NoteRect.
        image->PlaceFromNoteRect(*BoxRect, image->DwgCache->Sheet, column, row);
        return;
    }
    if (!anchor || !BoxOffsets)
        return;
    // The present anchor is read first, so whatever the offsets don't cover is written back as it
    // was.
    TClientAnchor a = ReadClientAnchor(*anchor);
    if (a.IsNull())
        return;
    const TBoxOffsets &o = *BoxOffsets;
    // Clamped at the sheet's edge: a row offset of -1 for a note in row 0 gives row 0, not -1.
    a.Col1 = std::max(0, column + 1 + o.Col1);
    a.Row1 = std::max(0, row + o.Row1);
    a.Col2 = std::max(0, column + 1 + o.Col2);
    a.Row2 = std::max(0, row + o.Row2);
    a.SetDx1(o.Dx1);
    a.SetDy1(o.Dy1);
    a.SetDx2(o.Dx2);
    a.SetDy2(o.Dy2);
    WriteClientAnchor(*anchor, a);
}

TClientAnchor TNoteRecord::GetBoxAnchor(int row, int column) {
    // The box is moved to its cell before it is read, so this call changes the drawing's anchor.
    FollowCell(row, column);
    const TEscherDataRecord *anchor = BoxAnchor();
    return anchor ? ReadClientAnchor(*anchor) : TClientAnchor::Null();
}

void TNoteRecord::RelinkShape(TDrawing *drawing, int row, int column, const TChangeStamp *copyPass) {
    if (!copyPass) {
        Shape = drawing ? drawing->FindObject(ObjId) : nullptr;
    } else {
        // CopiedTo counts only when its stamp equals this pass; a copy left from an earlier pass
        // is ignored and the note ends up without a box.
        Shape = SourceShape && SourceShape->CopiedTo && SourceShape->CopyPass.Equals(*copyPass)
                    ? static_cast<TEscherClientDataRecord *>(SourceShape->CopiedTo)
                    : nullptr;
        SourceShape = nullptr;
        // The copied box has its own object id, which the note must save; 0 stands for no box.
        ObjId = static_cast<std::uint16_t>(Shape ? Shape->ObjId() : 0);
    }
    // The note places its box itself: cell ranges no longer move, copy or delete it.
    if (auto *anchor = dynamic_cast<TEscherImageAnchorRecord *>(BoxAnchor()))
        anchor->IsNoteAnchor = true;
    // Measured only after Shape is settled, since the distance is taken from the box just linked.
    MeasureBox(row, column);
}

void TNoteRecord::TakeBoxCopy(int rowOffset, int colOffset, TSheetInfo *sheetInfo) {
    TEscherClientDataRecord *source = SourceShape;
    // Cleared at once, so a second call finds no source and makes no second box.
    SourceShape = nullptr;
    if (!source)
        return;
    // Copies the whole top shape, moved by the offsets. No new measurement is needed: ShallowCopy
    // already carried over the distance from the cell.
    Shape = static_cast<TEscherClientDataRecord *>(source->CopyTopShape(rowOffset, colOffset, sheetInfo));
    ObjId = static_cast<std::uint16_t>(Shape ? Shape->ObjId() : 0);
    if (auto *anchor = dynamic_cast<TEscherImageAnchorRecord *>(BoxAnchor()))
        anchor->IsNoteAnchor = true;
}

} // namespace sheet
