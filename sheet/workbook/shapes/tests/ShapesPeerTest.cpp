// Drawings LibreOffice writes: a sheet with cell comments (from an openpyxl workbook) and a sheet
// with filled, outlined, grouped, pictured and text shapes. Each drawing is read with its OBJ and
// TXO records, written back byte for byte, and its shapes' properties read back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/system/CodePage.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/shapes/NoteRecord.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/tests/AdapterError.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The records of a workbook stream, handed out in order with the CONTINUE records after each.
class TRecordSource : public IClientDataSource {
public:
    // Holds the list by reference, so the vector must outlive the source and keep its order;
    // positions in it serve as record identities throughout the tests.
    explicit TRecordSource(const std::vector<TRawRecord> &records) : FRecords(records) {}
    // Peeks without moving; -1 marks the end of the list, and loops over the source stop on that
    // negative value.
    int NextRecordId() override { return FAt < FRecords.size() ? FRecords[FAt].Id : -1; }
    // Must not be called at the end of the list, since it indexes FRecords without asking. The
    // record and the CONTINUE records directly behind it are taken as one unit, which leaves FAt
    // on the next record that is not a CONTINUE.
    TBiffRecordRead ReadRecord() override {
        TBiffRecordRead r;
        r.Id = FRecords[FAt].Id;
        r.Body = FRecords[FAt].Body;
        r.Offset = static_cast<std::int64_t>(FRecords[FAt].Offset);
        Consumed.push_back(FAt++);
        while (FAt < FRecords.size() && FRecords[FAt].Id == ContinueId) {
            r.Continues.push_back(FRecords[FAt].Body);
            Consumed.push_back(FAt++);
        }
        return r;
    }
    // Indexes into the record list, in ascending order, of what was read through ReadRecord.
    // ConsumedBytes rebuilds the expected output from them and Rewritten uses them to know which
    // records to replace.
    std::vector<std::size_t> Consumed;

private:
    const std::vector<TRawRecord> &FRecords;
    std::size_t FAt = 0;
    friend struct TLoadedDrawing;
};

// A font table that gives every file index a font of its own and back, so runs keep their indexes.
struct TIndexFonts : IWorkbookFonts {
    // The index travels in the font's size: FontAt(7) makes a font of size 7, and AddFont on that
    // font answers 7 again. Text runs therefore come back with the font indexes they were loaded
    // with.
    int AddFont(const TZvFont &font) override { return font.Size20; }
    TZvFont FontAt(int index) override { return TZvFont::Create(u"font", index, TExcelColor(), 0, 0, 0, 0, 0); }
};

// The drawing group and the first sheet's drawing of one file.
struct TLoadedDrawing {
    // The function is called as sheet::Records because the member of the same name hides it here.
    // Source is bound to the member Records, which works because Records is declared, and so
    // built, first.
    explicit TLoadedDrawing(const std::string &path) : Records(sheet::Records(ReadWorkbook(path))), Source(Records) {
        Drawing->SetFonts(&Fonts);
        while (Source.NextRecordId() >= 0) {
            const int id = Source.NextRecordId();
            if (id == MsoDrawingGroupId) {
                TBiffRecordRead r = Source.ReadRecord();
                TEscherReader reader(&Group, nullptr, CreateShapeRecord);
                // Offset is where the record's header starts; the header takes 4 bytes, two for
                // the id and two for the size, so the body begins at Offset + 4. The CONTINUE
                // bodies that follow are fed with -1 in place of a position.
                reader.Feed(r.Body.data(), r.Body.size(), r.Offset + 4);
                for (const TBytes &c : r.Continues)
                    reader.Feed(c.data(), c.size(), -1);
                GroupRoots = reader.Finish();
            } else if (id == MsoDrawingId) {
                // The source goes along with the record, so the drawing can pull the records that
                // belong to its shapes itself. Those reads land in Consumed too, which makes
                // Consumed the full list of what the drawing must write back.
                Drawing->LoadRecord(Source.ReadRecord(), Source);
            } else if (id == NoteRecordId) {
                TBiffRecordRead r = Source.ReadRecord();
                Notes.push_back(r.Body);
                // The NOTE was read through the source and so entered in Consumed, but the drawing
                // does not write it. Taking its index off again keeps it out of the byte
                // comparison. One pop is enough for a NOTE with no CONTINUE after it.
                Source.Consumed.pop_back();
            } else {
                // Steps over a foreign record without ReadRecord, so that it never enters
                // Consumed. This is what the friend declaration in TRecordSource is for.
                Source.FAt++;
            }
        }
        // Runs once, after the last record has been handed over, because a drawing's records are
        // spread over the stream and it cannot be finished earlier.
        Drawing->FinishLoad();
    }
    // The drawing holds pointers to Group and Fonts, so it is destroyed while both still exist.
    ~TLoadedDrawing() { Drawing.reset(); }
    // The bytes TDrawing::Write is expected to give: the records the drawing took, each under a
    // fresh header, in stream order. The drawing group passed through the same source but is
    // written separately, so it and its CONTINUE records are left out.
    TBytes ConsumedBytes() const {
        TBiffBytesStream out;
        for (std::size_t i : Source.Consumed)
            if (Records[i].Id != MsoDrawingGroupId && !(i > 0 && Records[i].Id == ContinueId && IsGroupPiece(i))) {
                out.WriteRecordHeader(Records[i].Id, static_cast<std::uint16_t>(Records[i].Body.size()));
                out.WriteBytes(Records[i].Body, static_cast<int>(Records[i].Body.size()));
            }
        return out.Bytes;
    }
    // A CONTINUE record does not say what it continues, so this walks back over the run of
    // CONTINUE records to the one that started it. For a group record at 5 with pieces at 6 and 7,
    // index 7 steps to 6, then to 5, and the answer is true. It is true for the group record
    // itself as well.
    bool IsGroupPiece(std::size_t i) const {
        while (i > 0 && Records[i].Id == ContinueId)
            --i;
        return Records[i].Id == MsoDrawingGroupId;
    }
    // The property tables of the whole drawing, in the order their records stand in the tree. The
    // pointers belong to the drawing and are good only as long as their shapes are.
    std::vector<TEscherOPTRecord *> Tables() const {
        std::vector<TEscherOPTRecord *> out;
        Collect(Drawing->Root(), out);
        return out;
    }
    // Depth first, a record before its children, so a group's own table comes ahead of the tables
    // of its members.
    static void Collect(TEscherRecord *r, std::vector<TEscherOPTRecord *> &out) {
        if (auto *opt = dynamic_cast<TEscherOPTRecord *>(r))
            out.push_back(opt);
        if (auto *c = dynamic_cast<TEscherContainerRecord *>(r))
            for (int i = 0; i < c->Children.ItemCount(); ++i)
                Collect(c->Children.ItemAt(i), out);
    }
    // Gives the first table in tree order whose shape has this name, or null when there is none;
    // callers assert on the result before using it.
    TEscherOPTRecord *Named(const std::u16string &name) const {
        for (TEscherOPTRecord *t : Tables())
            if (t->ShapeName() == name)
                return t;
        return nullptr;
    }

    std::vector<TRawRecord> Records;
    TRecordSource Source;
    TEscherDwgGroupCache Group;
    std::vector<TEscherRecordPtr> GroupRoots;
    TIndexFonts Fonts;
    // Takes the address of Group, so Group has to stay declared above this member. The same order
    // makes Group outlive the drawing when the members are destroyed.
    std::unique_ptr<TDrawing> Drawing = std::make_unique<TDrawing>(&Group, nullptr);
    std::vector<TBytes> Notes;
};

class ShapesPeer : public ::testing::Test {
protected:
    // Runs once for the suite, because starting LibreOffice is slow. The tests share the two
    // converted files, so they must write their results under other names and never over
    // comments.xls or shapes.xls.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_shapes.py", Folder->Path()}), 0);
        // The script before this must have succeeded, since it fills the folder that the
        // conversion reads from. LibreOffice gets a profile inside the folder, which keeps the run
        // apart from a profile or a running instance of the user.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("comments.xlsx"),
                              Folder->File("shapes.fods")}),
                  0);
    }
    static void TearDownTestSuite() { delete Folder; }
    static TTempFolder *Folder;
};

TTempFolder *ShapesPeer::Folder = nullptr;

// Compares three things: the size announced, the size written and the bytes as loaded. The first
// check matters because an empty drawing would match an empty record list and prove nothing. A
// failed ASSERT here leaves this helper only, and the calling test goes on.
void ExpectWritesBack(TLoadedDrawing &d) {
    ASSERT_FALSE(d.Drawing->Empty());
    TBiffBytesStream out;
    const std::int64_t size = d.Drawing->ByteSize(nullptr);
    d.Drawing->Write(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), size);
    EXPECT_EQ(out.Bytes, d.ConsumedBytes());
}

TEST_F(ShapesPeer, CommentDrawingWritesBackByteForByteAndEachNoteFindsItsBox) {
    TLoadedDrawing d(Folder->File("comments.xls"));
    ExpectWritesBack(d);
    ASSERT_EQ(d.Notes.size(), 2u);
    std::vector<std::u16string> texts;
    for (const TBytes &note : d.Notes) {
        // A NOTE body starts with four 16-bit numbers: row at 0, column at 2, flags at 4 and
        // object id at 6. The object id is the only link between a note and its box, so the box is
        // looked up by it.
        TEscherClientDataRecord *atom = d.Drawing->FindObject(ReadUInt16LE(note, 6));
        ASSERT_NE(atom, nullptr);
        EXPECT_EQ(atom->MsObj()->ObjType(), otNote);
        // The client data record sits inside the shape's container, next to the property table.
        // Going up to the container gives access to the table and, through it, to the text.
        auto *shape = ShapeContainerOf(atom);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->Opt, nullptr);
        EXPECT_EQ(shape->Opt->ShapeType(), 202);
        ASSERT_NE(shape->Opt->TextObject(), nullptr);
        texts.push_back(shape->Opt->TextObject()->Text.Text);
    }
    EXPECT_EQ(texts[0], u"First note");
    // Only the first 11 characters, the length of "Second note", are compared, so text after them
    // does not matter here.
    EXPECT_EQ(texts[1].substr(0, 11), u"Second note");
}

// The object-id counter of a loaded drawing: the largest object id the file gave.
std::int32_t LargestObjId(TLoadedDrawing &d) {
    std::int32_t largest = 0;
    // Some records may hold no object, so ClientData is asked for first. The check for more than 0
    // stops a drawing without objects from passing as one whose counter and largest id agree at 0.
    for (const TEscherClientDataRecord *atom : d.Drawing->Cache().Objects)
        if (atom->ClientData)
            largest = std::max(largest, atom->ClientData->GetObjId());
    EXPECT_GT(largest, 0);
    return largest;
}

TEST_F(ShapesPeer, ShapeDrawingWritesBackByteForByteWithItsProperties) {
    TLoadedDrawing d(Folder->File("shapes.xls"));
    ExpectWritesBack(d);
    // New objects are numbered from this counter. If it were below the largest loaded id, the next
    // object could get an id that is already in use.
    EXPECT_EQ(d.Drawing->Cache().HighestObjId, LargestObjId(d));

    TEscherOPTRecord *box = d.Named(u"Orange box");
    ASSERT_NE(box, nullptr);
    const TDrawingColor fill = box->GetColor(0x0181, 0xFFFFFF, 0, true, nullptr, 1.0);
    // The value is opaque alpha, then red, green and blue: FF, FF, 80, 00 is the orange of the
    // box. The outline below is read the longer way, as a raw property decoded afterwards, and
    // gives opaque blue.
    EXPECT_EQ(fill.Rgb, 0xFFFF8000u);
    EXPECT_EQ(box->DecodeColor(box->GetUInt(0x01C0, 0), nullptr, 0, false).Rgb, 0xFF0000FFu);
    EXPECT_TRUE(box->IsFilled(true));
    EXPECT_TRUE(box->HasLine());
    // Shape ids are handed out in blocks of 1024, and a drawing's ids start no lower than the
    // block numbered 1.
    EXPECT_GE(box->ShapeId(), 1024);
    EXPECT_EQ(box->OwnerObject()->ObjType(), 2); // a rectangle, as LibreOffice writes it

    TEscherOPTRecord *picture = d.Named(u"Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasPictureBlip());
    EXPECT_EQ(picture->BlipType(0x0104), xitPng);
    EXPECT_EQ(picture->BlipIndex(0x0104), 1);
    // One shape shows the picture, so the shared store counts one reference. The tests that copy
    // shapes rely on this count going up and down with the copies.
    EXPECT_EQ(picture->FindBlip(0x0104)->BlipReferenceCount(), 1u);

    // The group's shapes sit inside its rectangle.
    int inGroup = 0;
    for (TEscherOPTRecord *t : d.Tables()) {
        std::vector<std::int64_t> groupRect;
        auto *c = t->Container();
        // Keeps only shapes whose container lies in a group container below the root. The tests
        // run left to right, so the parent is not touched when there is no container or no parent.
        if (!c || !c->Parent() || c->Parent()->Id != EscherSpgrContainerId || c->Parent() == d.Drawing->Root())
            continue;
        auto *group = static_cast<TEscherContainerRecord *>(c->Parent());
        // The first child of a group container is the shape that stands for the group and carries
        // its anchor. Its own table is skipped, and so is a group container whose first shape has
        // no table, since there is no rectangle to measure against.
        auto *groupOpt = static_cast<TEscherSpContainerRecord *>(group->Children.ItemAt(0))->Opt;
        if (groupOpt == t || !groupOpt)
            continue;
        groupOpt->GetAnchor(groupRect);
        // A member's place is given as fractions of the group's rectangle, 0.0 being its left edge
        // and 1.0 its right. The rectangle has to be filled in by the group's own GetAnchor call
        // first.
        const TClientAnchor a = t->GetAnchor(groupRect);
        if (a.Child.HasValue()) {
            ++inGroup;
            EXPECT_GE(a.Child.Dx1, 0.0);
            EXPECT_LE(a.Child.Dx2, 1.0);
        }
    }
    // The loop skips whatever does not fit, so without this count it could pass having checked
    // nothing. The file has one group of two shapes.
    EXPECT_EQ(inGroup, 2);

    bool foundText = false;
    for (TEscherOPTRecord *t : d.Tables())
        if (t->TextObject() && t->TextObject()->Text.Text == u"Boxed text")
            foundText = true;
    EXPECT_TRUE(foundText);
}

// WriteBiff leaves the row and column to its caller, while BodySize counts them in. The 4 bytes
// are therefore written here first, and the size check would be off by 4 without them.
TBytes NoteBody(int row, int column, TNoteRecord &note) {
    TBiffBytesStream out;
    out.WriteRow(row);
    out.WriteCol(column);
    note.WriteBiff(out, nullptr, row);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), note.BodySize());
    return out.Bytes;
}

TEST_F(ShapesPeer, LoadedNotesWriteBackAndFindTheirBoxes) {
    TLoadedDrawing d(Folder->File("comments.xls"));
    for (const TBytes &body : d.Notes) {
        auto note = TNoteRecord::CreateLoaded(body);
        const int row = ReadUInt16LE(body, 0), column = ReadUInt16LE(body, 2);
        EXPECT_EQ(NoteBody(row, column, *note), body);
        // A note loaded from its body knows only an object id. This call finds the box in the
        // drawing by that id; the text and the anchor are reached through the box, so it must come
        // before the checks below.
        note->RelinkShape(&*d.Drawing, row, column, nullptr);
        ASSERT_NE(note->Shape, nullptr);
        EXPECT_FALSE(note->GetText().empty());
        ASSERT_TRUE(note->BoxOffsets);
        // The box keeps its place beside the cell when the cell moves down two rows.
        const TClientAnchor before = ReadClientAnchor(*note->BoxAnchor());
        // Only computes where the box would go for the given cell, so the box itself stays put and
        // before remains valid. A box starting at row 0 for a note in row 1 would start at row 2
        // for a note in row 3, with the same offset inside the row.
        const TClientAnchor after = note->GetBoxAnchor(row + 2, column);
        EXPECT_EQ(after.Row1, before.Row1 + 2);
        EXPECT_EQ(after.Row2, before.Row2 + 2);
        EXPECT_EQ(after.Col1, before.Col1);
        EXPECT_EQ(after.Dy1(), before.Dy1());
        note->Shape = nullptr; // the drawing keeps the box
    }
    auto lost = TNoteRecord::CreateLoaded(d.Notes[0]);
    // No object in the file has the id 999. Such a note is kept, but stays without a box and
    // answers with empty text.
    lost->ObjId = 999;
    lost->RelinkShape(&*d.Drawing, 1, 1, nullptr);
    EXPECT_EQ(lost->Shape, nullptr);
    EXPECT_EQ(lost->GetText(), u"");
}

TEST_F(ShapesPeer, NewNoteGetsAHiddenBoxWithTheNextObjectIdAndCopiesRenumber) {
    TLoadedDrawing d(Folder->File("comments.xls"));
    const int highest = d.Drawing->Cache().HighestObjId;
    EXPECT_EQ(highest, LargestObjId(d));
    // The second number of the anchor, 9, is the start row, which the copy further down is checked
    // against. The note goes to row 9, column 3, both counted from 0, with its box one column to
    // the right.
    auto note = TNoteRecord::CreateNew(9, 3, *d.Drawing, TClientAnchor::Create(0, 9, 10, 4, 15, 13, 30, 6, 20),
                                       u"", u"Fresh text", false);
    EXPECT_EQ(note->Flags, 0);
    EXPECT_EQ(note->ObjId, highest + 1);
    EXPECT_EQ(note->GetText(), u"Fresh text");
    ASSERT_NE(note->PropertyTable(), nullptr);
    EXPECT_FALSE(note->PropertyTable()->IsVisible());
    EXPECT_EQ(note->PropertyTable()->ShapeType(), NoteShapeType);
    EXPECT_EQ(d.Drawing->FindObject(note->ObjId), note->Shape);
    // In order: row 9, column 3, flags 0, object id, author length 1, a zero byte, the author and
    // a closing zero byte, 13 bytes in all. The empty author is saved as "a". The id is expected
    // in its low byte alone, which holds while highest + 1 is below 256.
    EXPECT_EQ(NoteBody(9, 3, *note), (TBytes{9, 0, 3, 0, 0, 0, static_cast<std::uint8_t>(highest + 1), 0, 1, 0, 0,
                                             'a', 0}));
    // The drawing with its new box writes what it says it will.
    TBiffBytesStream out;
    const std::int64_t size = d.Drawing->ByteSize(nullptr);
    d.Drawing->Write(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), size);

    TSheetInfo info(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    // ShallowCopy returns a pointer to the base type, so ownership is released and taken up again
    // under the real type. The copy starts without a box, because two notes sharing one box would
    // both try to remove it.
    std::unique_ptr<TNoteRecord> copy(static_cast<TNoteRecord *>(note->ShallowCopy().release()));
    EXPECT_EQ(copy->Shape, nullptr);
    // Gives the copy a box of its own, moved 5 rows down and 0 columns across: start row 9 becomes
    // 14. The new box gets the next object id, highest + 2, since highest + 1 went to the first
    // note.
    copy->TakeBoxCopy(5, 0, &info);
    ASSERT_NE(copy->Shape, nullptr);
    EXPECT_NE(copy->Shape, note->Shape);
    EXPECT_EQ(copy->ObjId, highest + 2);
    EXPECT_EQ(copy->GetText(), u"Fresh text");
    EXPECT_EQ(ReadClientAnchor(*copy->BoxAnchor()).Row1, 14);
    const std::size_t objects = d.Drawing->Cache().Objects.size();
    // A note that still has its Shape takes the box out of the drawing when it is destroyed. Tests
    // that want the box to stay therefore set Shape to null first.
    copy.reset();
    EXPECT_EQ(d.Drawing->Cache().Objects.size(), objects - 2); // its object and its text box
    EXPECT_EQ(d.Drawing->FindObject(highest + 2), nullptr);

    // Valid columns run from 0 to 16383. The two values tried are the nearest ones outside that
    // range, and the check after the loop takes 16383 itself.
    for (const int column : {-1, 16384}) {
        try {
            TNoteRecord::CreateNew(1, column, *d.Drawing, TClientAnchor(), u"x", u"", false);
            ADD_FAILURE() << column;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 31);
        }
    }
    // The note is a temporary, so it goes at the end of this statement and its box goes with it.
    EXPECT_NE(TNoteRecord::CreateNew(1, 16383, *d.Drawing, TClientAnchor(), u"x", u"", false)->Shape, nullptr);
}

// The workbook stream with the drawing group and the first sheet's drawing written by us, and
// note (when given) appended after the sheet's notes; the sheets' stream positions follow.
TBytes Rewritten(TLoadedDrawing &d, TNoteRecord *note, int row, int column) {
    // A set, because membership is asked for each record of the stream below.
    const std::set<std::size_t> drawing(d.Source.Consumed.begin(), d.Source.Consumed.end());
    // Stays 0 when the stream has no NOTE, so a note may be passed only for a workbook that
    // already has one to follow.
    std::size_t lastNote = 0;
    for (std::size_t i = 0; i < d.Records.size(); ++i)
        if (d.Records[i].Id == NoteRecordId)
            lastNote = i;
    TBiffBytesStream out;
    std::vector<std::size_t> sheetPositions, boundSheets;
    bool drawingWritten = false, globalsDone = false;
    for (std::size_t i = 0; i < d.Records.size(); ++i) {
        const TRawRecord &r = d.Records[i];
        if (r.Id == MsoDrawingGroupId) {
            // The group may be too long for one record, so the places where it is cut into
            // CONTINUE records are planned first. They depend on where the record starts in the
            // new stream, hence the current position and not the one in the loaded file.
            TBreakList breaks = PlanEscherBreaks(*d.GroupRoots[0], nullptr, MsoDrawingGroupId, out.CurrentPosition());
            d.GroupRoots[0]->WriteBiff(out, nullptr, breaks);
            continue;
        }
        // The old pieces of the group are dropped, because the group has just been written whole
        // with cuts of its own. Copying them as well would give its data twice.
        if (r.Id == ContinueId && d.IsGroupPiece(i))
            continue;
        // The drawing's records are scattered among others, but are written in one go where the
        // first of them stood; the rest are skipped. NOTE records are not part of the drawing and
        // fall through to be copied.
        if (drawing.count(i) && r.Id != NoteRecordId) {
            if (!drawingWritten)
                d.Drawing->Write(out, nullptr);
            drawingWritten = true;
            continue;
        }
        // A stream begins with the workbook's globals, closed by the first 0x000A record, and the
        // sheets follow. The first 0x0809 opens the globals and is passed over because globalsDone
        // is still false; later ones mark where a sheet starts.
        if (r.Id == 0x0809 && globalsDone)
            sheetPositions.push_back(out.Bytes.size());
        if (r.Id == 0x000A)
            globalsDone = true;
        // Remembers where the sheet's entry keeps its 4-byte stream position, the first field
        // after the 4-byte record header. The value is not known yet, as the sheets come later in
        // the stream.
        if (r.Id == 0x0085)
            boundSheets.push_back(out.Bytes.size() + 4);
        out.WriteRecordHeader(r.Id, static_cast<std::uint16_t>(r.Body.size()));
        out.WriteBytes(r.Body, static_cast<int>(r.Body.size()));
        // Added directly behind the last NOTE, so the notes of the sheet stay together. BodySize
        // covers the row and column, which are written here because WriteBiff does not write them.
        if (i == lastNote && note) {
            out.WriteRecordHeader(NoteRecordId, static_cast<std::uint16_t>(note->BodySize()));
            out.WriteRow(row);
            out.WriteCol(column);
            note->WriteBiff(out, nullptr, row);
        }
    }
    // The group and the drawing may now have other lengths, so the positions copied from the file
    // no longer fit. The entries and the sheets come in the same order and are matched by number.
    // Each position is stored low byte first: 0x1234 becomes 34 12 00 00.
    for (std::size_t k = 0; k < boundSheets.size() && k < sheetPositions.size(); ++k)
        for (int b = 0; b < 4; ++b)
            out.Bytes[boundSheets[k] + b] = static_cast<std::uint8_t>(sheetPositions[k] >> (8 * b));
    return out.Bytes;
}

// The file at path with its workbook stream replaced.
void WriteWorkbook(const std::string &path, const std::string &written, const TBytes &stream) {
    TFileStream input(path, false);
    TFileStream output(written, true);
    // Declared after both streams, so it is destroyed before them and never outlives a stream it
    // works on.
    TOle2File file(input);
    file.PrepareForWrite(output, u"Workbook", {});
    file.WriteBytes(stream, static_cast<int>(stream.size()));
}

TEST_F(ShapesPeer, NoteWeAddReachesXlrdAndLibreOffice) {
    const std::string path = Folder->File("comments.xls"), written = Folder->File("added.xls");
    TLoadedDrawing d(path);
    auto note = TNoteRecord::CreateNew(9, 3, *d.Drawing, TClientAnchor::Create(0, 8, 10, 4, 15, 12, 30, 6, 20),
                                       u"Tester", u"Added by us", false);
    // The row and column must match those given to CreateNew: the record takes its cell from these
    // arguments, not from the note.
    WriteWorkbook(path, written, Rewritten(d, note.get(), 9, 3));
    std::string notes;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_notes.py", written}, &notes), 0);
    // This script prints the row and column counted from 0, then the author and the text. The
    // notes that came with the file have a blank author, as the next line shows.
    EXPECT_NE(notes.find("9,3|Tester|Added by us"), std::string::npos) << notes;
    EXPECT_NE(notes.find("1,1| |First note"), std::string::npos) << notes;

    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", Folder->File("out"), written}),
              0);
    std::string comments;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_comments.py", Folder->File("out/added.xlsx")},
                         &comments),
              0);
    // The same cell under its sheet name: column 3 is D and row 9, counted from 0, is row 10. The
    // older note must still be found, which shows that adding one did not disturb it.
    EXPECT_NE(comments.find("D10|Added by us"), std::string::npos) << comments;
    EXPECT_NE(comments.find("B2|First note"), std::string::npos) << comments;
    // Leaves the box to the drawing, which would otherwise lose it when the note is destroyed at
    // the end of the test.
    note->Shape = nullptr;
}

TEST(NoteRecord, SavedAuthorIsNeverEmptyAndAtMost54Characters) {
    // The shortest loaded note used here: row 0, column 0, flags 2, object id 7, then an author of
    // length 0 and the two bytes around it, 12 bytes in all.
    const TBytes body{0, 0, 0, 0, 2, 0, 7, 0, 0, 0, 0, 0};
    auto note = TNoteRecord::CreateLoaded(body);
    EXPECT_EQ(note->Flags, 2);
    EXPECT_EQ(note->ObjId, 7);
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"", u"a"},
        {u"Korvane", u"Korvane"},
        {std::u16string(60, u'x'), std::u16string(54, u'x')},
        {std::u16string(54, u'y'), std::u16string(54, u'y')},
        {std::u16string(55, u'z'), std::u16string(54, u'z')}};
    // One note is reused, since SavedAuthor and BodySize are worked out from Author at each call.
    // The cases 54 and 55 lie on both sides of the limit.
    for (const auto &[author, saved] : cases) {
        note->Author = author;
        EXPECT_EQ(note->SavedAuthor(), saved);
        // The parts are row and column (4), flags and object id (4), author length and a zero byte
        // (3), the characters at one byte each, and a closing byte. "Korvane" gives 4 + 4 + 3 + 7
        // + 1 = 19, and the name of 60 letters gives 66 because 54 are saved.
        EXPECT_EQ(note->BodySize(), 4 + 4 + 3 + static_cast<std::int64_t>(saved.size()) + 1);
    }
    // Six bytes end before the object id, so the body cannot be read as a note.
    EXPECT_THROW(TNoteRecord::CreateLoaded(TBytes{0, 0, 0, 0, 2, 0}), Exception);
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// Every column 2304 wide (nine characters) and every row 255 twips high.
class TUniformGrid : public IAnchorSheet {
public:
    // The same answer for each column and row keeps anchor arithmetic independent of the sizes in
    // the file, since the tests load drawings without their cells.
    int ColumnWidthForAnchor(int) const override { return 2304; }
    int RowHeightForAnchor(int) const override { return 255; }
};

// name -> "row,column" of the start cell, and the names bottom first.
std::map<std::string, std::string> LibreOfficeAnchors(TTempFolder &folder, const std::string &xls,
                                                      std::vector<std::string> *order = nullptr) {
    EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", folder.File("anchors"), xls}),
              0);
    // The converter names its result after the input, so the folder is cut off and the last 4
    // characters, ".xls", are replaced: "moved.xls" is looked for as "anchors/moved.xlsx".
    const std::string base = xls.substr(xls.rfind('/') + 1);
    std::string lines;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_anchors.py",
                          folder.File("anchors/" + base.substr(0, base.size() - 4) + ".xlsx")},
                         &lines),
              0);
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    // Takes only lines closed by a newline; text after the last newline is not looked at.
    for (std::size_t end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = lines.substr(at, end - at);
        const std::size_t bar = line.find('|');
        // Cuts out what stands between the first two bars. In "Label|7,2|x" the bars are at 5 and
        // 9, so 9 - 5 - 1 = 3 characters from position 6 give "7,2". Without a second bar the rest
        // of the line is taken.
        out[line.substr(0, bar)] = line.substr(bar + 1, line.find('|', bar + 1) - bar - 1);
        if (order)
            order->push_back(line.substr(0, bar));
    }
    return out;
}

// Written the same way as the script's cell text, so the two can be compared as strings.
std::string FromCell(const TClientAnchor &a) { return std::to_string(a.Row1) + "," + std::to_string(a.Col1); }

TEST_F(ShapesPeer, ObjectsFollowInsertedRowsAndClearedCellsAndLibreOfficeReadsThemThere) {
    const std::string path = Folder->File("shapes.xls"), written = Folder->File("moved.xls");
    TLoadedDrawing d(path);
    TUniformGrid grid;
    d.Drawing->SetSheet(&grid);
    ASSERT_EQ(d.Drawing->ObjectCount(), 5);
    std::map<std::string, TClientAnchor> before;
    // Keyed by name, because indexes change once an object is deleted or moved to the top.
    for (int i = 0; i < d.Drawing->ObjectCount(); ++i)
        before[Utf16ToUtf8(d.Drawing->ObjectName(i))] = d.Drawing->GetObjectAnchor(i, u"");
    ASSERT_EQ(before.count("Green ellipse"), 1u);
    // LibreOffice's reading is compared with ours before anything is changed. A difference after
    // the edit then comes from the edit and not from a different view of the file.
    const std::map<std::string, std::string> original = LibreOfficeAnchors(*Folder, path);
    for (const auto &[name, anchor] : before)
        EXPECT_EQ(original.at(name), FromCell(anchor)) << name;

    // LibreOffice anchors these shapes to the page; some are made to follow their cells.
    const std::map<std::string, int> behaviour = {{"Green ellipse", atMoveAndResize},
                                                  {"Orange box", atMoveDontResize},
                                                  {"Pair", atMoveAndResize}};
    for (const auto &[name, kind] : behaviour) {
        // The local copy is changed along with the drawing, because the expected rows at the end
        // are worked out from the anchor kind stored here.
        before[name].AnchorType = kind;
        // A path of "@" and a name picks the object by name; three different objects are reached
        // here with the same index 0.
        d.Drawing->SetObjectAnchor(0, u"@" + Utf8ToUtf16(name), before[name]);
    }
    // Comes after the new anchor kinds are set and before the cells move, so that the placements
    // remembered are those the shift starts from.
    d.Drawing->RememberPlacements();

    // Three whole rows above everything, then the cells under the ellipse cleared.
    d.Drawing->ShiftForInsertedCells(TXlsCellRange::Create(0, 0, 0, MaxColIndex), 3, nullptr, 0);
    // The path leads to the shape's record, while the anchor is asked for by index. The shape id
    // connects the two.
    auto *shape = dynamic_cast<TEscherSpContainerRecord *>(d.Drawing->FindObjectByPath(0, u"@Green ellipse"));
    ASSERT_TRUE(shape && shape->Sp);
    const int ellipse = d.Drawing->FindObjectByShapeId(shape->Sp->GetShapeId());
    ASSERT_GE(ellipse, 0);
    const TClientAnchor e = d.Drawing->GetObjectAnchor(ellipse, u"");
    // Uses the anchor read after the shift, as the ellipse now lies 3 rows lower. The range covers
    // the ellipse exactly, and the count after it shows that no other object was removed.
    d.Drawing->ClearCells(TXlsCellRange::Create(e.Row1, e.Col1, e.Row2, e.Col2));
    ASSERT_EQ(d.Drawing->ObjectCount(), 4);
    // Brings the bottom object to the end of the drawing order. With four objects left its index
    // becomes 3, which is the name LibreOffice must list last.
    d.Drawing->MoveToTop(0);

    WriteWorkbook(path, written, Rewritten(d, nullptr, 0, 0));
    std::vector<std::string> order;
    const std::map<std::string, std::string> after = LibreOfficeAnchors(*Folder, written, &order);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), Utf16ToUtf8(d.Drawing->ObjectName(3)));
    EXPECT_NE(order.front(), order.back());
    EXPECT_EQ(after.count("Green ellipse"), 0u);
    EXPECT_EQ(after.size(), 4u);
    for (const auto &[name, anchor] : before) {
        if (name == "Green ellipse")
            continue;
        // Objects that do not move with cells keep their row; the others are expected 3 rows
        // lower, so a start at row 2 becomes row 5. The column is the same for both.
        TClientAnchor moved = anchor;
        if (anchor.AnchorType != atDontMoveDontResize)
            moved.Row1 += 3;
        EXPECT_EQ(after.at(name), FromCell(moved)) << name;
    }
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

TEST_F(ShapesPeer, NoteBoxesFollowTheirNotesDownTheSheetAndLibreOfficeReadsThem) {
    const std::string path = Folder->File("comments.xls"), written = Folder->File("notes-moved.xls");
    TLoadedDrawing d(path);
    TUniformGrid grid;
    d.Drawing->SetSheet(&grid);
    TNoteList notes;
    std::vector<std::pair<int, int>> cells;
    for (const TBytes &body : d.Notes) {
        cells.emplace_back(ReadUInt16LE(body, 0), ReadUInt16LE(body, 2));
        notes.AddNote(cells.back().first, cells.back().second, TNoteRecord::CreateLoaded(body));
    }
    notes.RelinkAll(&*d.Drawing, nullptr);
    std::vector<TClientAnchor> boxes;
    for (auto [row, column] : cells) {
        // Each of the two notes is alone in its row, so the first note of the row is the one just
        // added.
        TNoteRecord *note = notes.RowNotes(row).NoteAt(0);
        ASSERT_NE(note->Shape, nullptr);
        auto *anchor = dynamic_cast<TEscherImageAnchorRecord *>(note->BoxAnchor());
        ASSERT_NE(anchor, nullptr);
        EXPECT_TRUE(anchor->IsNoteAnchor);
        EXPECT_TRUE(anchor->BelongsToNote());
        boxes.push_back(anchor->ToClientAnchor());
    }
    // Boxes are neither cleared nor moved with cell ranges; their notes take them along.
    d.Drawing->ClearCells(TXlsCellRange::Create(0, 0, 100, 100));
    EXPECT_EQ(d.Drawing->ObjectCount(), 2);
    TNoteList moved;
    for (auto [row, column] : cells)
        for (int i = 0; i < notes.RowNotes(row).Count(); ++i) {
            TNoteRecord *note = notes.RowNotes(row).NoteAt(i);
            auto copy = std::unique_ptr<TNoteRecord>(static_cast<TNoteRecord *>(note->ShallowCopy().release()));
            // The copy comes without a box, so box and object id are handed over by hand. Clearing
            // Shape on the old note leaves a single owner; otherwise the old list would remove the
            // box on its destruction.
            copy->Shape = note->Shape;
            copy->ObjId = note->ObjId;
            note->Shape = nullptr;
            moved.AddNote(row + 4, column, std::move(copy));
        }
    // AddNote only files the notes under their new rows. The boxes are still beside the old cells
    // until this call moves them.
    moved.PlaceAll();
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const TClientAnchor now =
            dynamic_cast<TEscherImageAnchorRecord *>(moved.RowNotes(cells[k].first + 4).NoteAt(0)->BoxAnchor())
                ->ToClientAnchor();
        EXPECT_EQ(now.Row1, boxes[k].Row1 + 4);
        EXPECT_EQ(now.Row2, boxes[k].Row2 + 4);
        EXPECT_EQ(now.Col1, boxes[k].Col1);
        EXPECT_EQ(now.Dy1(), boxes[k].Dy1());
    }
    const std::unique_ptr<TNoteAuthorList> authors = moved.BuildAuthorList();
    // LibreOffice writes a blank author for every note.
    EXPECT_EQ(authors->Names(), (std::vector<std::u16string>{u" "}));
    // Has to happen before the list is destroyed at the end of the test, so that the boxes stay
    // with the drawing.
    for (auto [row, column] : cells)
        moved.RowNotes(row + 4).NoteAt(0)->Shape = nullptr;

    // The drawing with the boxes four rows lower; LibreOffice still finds both notes at their cells.
    WriteWorkbook(path, written, Rewritten(d, nullptr, 0, 0));
    std::string notesRead;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_notes.py", written}, &notesRead), 0);
    EXPECT_NE(notesRead.find("First note"), std::string::npos) << notesRead;
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", Folder->File("notes"), written}),
              0);
    std::string comments;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_comments.py",
                          Folder->File("notes/notes-moved.xlsx")},
                         &comments),
              0);
    EXPECT_NE(comments.find("B2|First note"), std::string::npos) << comments;
    EXPECT_NE(comments.find("D5|Second note"), std::string::npos) << comments;
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

TEST_F(ShapesPeer, ACopiedSheetDrawingGetsItsOwnIdsAndSharesItsPicture) {
    TLoadedDrawing d(Folder->File("shapes.xls"));
    // Shares the drawing group with the loaded drawing, which is what lets both use one stored
    // picture. It is declared after d and so destroyed before the group it points to.
    TDrawing copy(&d.Group, nullptr);
    TSheetInfo info(0, 0, 1, nullptr, nullptr, nullptr, nullptr, false);
    // Copies the shapes of the other drawing, moved 2 rows down and 1 column to the right.
    copy.CopyAll(2, 1, &info, *d.Drawing);
    ASSERT_EQ(copy.ObjectCount(), d.Drawing->ObjectCount());
    std::set<std::int64_t> ids;
    for (int i = 0; i < d.Drawing->ObjectCount(); ++i) {
        EXPECT_EQ(copy.ObjectName(i), d.Drawing->ObjectName(i));
        const TClientAnchor a = d.Drawing->GetObjectAnchor(i, u""), b = copy.GetObjectAnchor(i, u"");
        EXPECT_EQ(b.Row1, a.Row1 + 2);
        EXPECT_EQ(b.Col2, a.Col2 + 1);
        // Dividing by 1024 gives the id block: 1026 and 1030 both fall in block 1, 2049 in block
        // 2. The loaded shapes share one block and the copies lie outside it, so ids of the two
        // sheets cannot meet.
        ids.insert(d.Drawing->ObjectShapeId(i) / 1024);
        EXPECT_NE(copy.ObjectShapeId(i) / 1024, d.Drawing->ObjectShapeId(i) / 1024);
        EXPECT_NE(copy.ClientDataOfObject(i), d.Drawing->ClientDataOfObject(i));
    }
    EXPECT_EQ(ids.size(), 1u);
    const int picture = copy.FindObjectByShapeId(
        static_cast<TEscherSpContainerRecord *>(copy.FindObjectByPath(0, u"@Picture"))->Sp->GetShapeId());
    ASSERT_GE(picture, 0);
    // The copy adds a reference to the stored picture instead of storing the picture again, so the
    // count is 2.
    EXPECT_EQ(copy.OPTOfObject(picture)->FindBlip(0x0104)->BlipReferenceCount(), 2u);
    TBiffBytesStream out;
    const std::int64_t size = copy.ByteSize(nullptr);
    copy.Write(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), size);

    // Emptied, the copy gives its picture reference back.
    copy.MakeEmpty();
    EXPECT_EQ(copy.ObjectCount(), 0);
    EXPECT_EQ(copy.ByteSize(nullptr), 0);
    // The index was found in the copy but fits here too, as the loop above showed that both
    // drawings hold the same objects in the same order.
    EXPECT_EQ(d.Drawing->OPTOfObject(picture)->FindBlip(0x0104)->BlipReferenceCount(), 1u);
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// Builds a control as a shape container with three children, in this order: shape, anchor, client
// data. The drawing owns the result; the returned pointer is good until the object is deleted.
TEscherClientDataRecord *AddControl(TDrawing &d, std::unique_ptr<TMsObj> obj, const TClientAnchor &anchor) {
    TEscherContainerRecord *patriarch = d.Patriarch();
    TEscherDwgCache &cache = d.Cache();
    TEscherDwgGroupCache *group = patriarch->DwgGroupCache;
    TEscherRecordHeader h;
    h.Pre = EscherContainerVersion;
    h.Id = EscherSpContainerId;
    auto box = std::make_unique<TEscherSpContainerRecord>(h, group, &cache, patriarch);
    // Plain pointers are kept because ownership of the container, like that of the client data
    // below, is moved into the tree before the function is done with it.
    TEscherSpContainerRecord *c = box.get();
    c->Children.Add(TEscherSpRecord::CreateNew(201, SpHasAnchor | SpHasShapeType, c, &cache, group,
                                               static_cast<std::uint32_t>(cache.Dg->NextShapeId())));
    c->Children.Add(TEscherImageAnchorRecord::CreateFromClientAnchor(anchor, group, false, false, nullptr, c, &cache));
    auto data = TEscherClientDataRecord::CreateNew(group, c, &cache);
    TEscherClientDataRecord *atom = data.get();
    c->Children.Add(std::move(data));
    patriarch->Children.Add(std::move(box));
    // Attached last, when the client data record already hangs in the drawing through its
    // container and the anchor is in place. Option buttons are grouped by where they lie, so the
    // position has to be known.
    atom->AttachClientData(std::move(obj));
    return atom;
}

TEST_F(ShapesPeer, OptionButtonsFormGroupsByTheirRingsAndTheirGroupBoxes) {
    TLoadedDrawing d(Folder->File("shapes.xls"));
    TDrawing &drawing = *d.Drawing;
    // A reference, not a copy: the controls made below take their object ids from the drawing's
    // own counter.
    std::int32_t &ids = drawing.Cache().HighestObjId;
    const int before = drawing.ObjectCount();
    TEscherClientDataRecord *groupBox =
        AddControl(drawing, TMsObj::CreateGroupBox(ids, nullptr), TClientAnchor::Create(0, 10, 0, 0, 0, 20, 0, 6, 0));
    std::vector<TEscherClientDataRecord *> ring;
    // The buttons take rows 11 to 12, 13 to 14 and 15 to 16 in columns 1 to 3, all within the box
    // at rows 10 to 20 and columns 0 to 6.
    for (int k = 0; k < 3; ++k)
        ring.push_back(AddControl(drawing, TMsObj::CreateRadioButton(ids, nullptr),
                                  TClientAnchor::Create(0, 11 + 2 * k, 0, 1, 0, 12 + 2 * k, 0, 3, 0)));
    // The file's ring: first -> second -> third, written in another order than it runs.
    for (int k = 0; k < 3; ++k) {
        ring[k]->MsObj()->SetFirstInGroup(k == 0);
        // Each button names the object id of the next one; 0 ends the chain.
        ring[k]->MsObj()->SetNextRadioId(k < 2 ? ring[k + 1]->ObjId() : 0);
    }
    TEscherClientDataRecord *outside = AddControl(drawing, TMsObj::CreateRadioButton(ids, nullptr),
                                                  TClientAnchor::Create(0, 40, 0, 1, 0, 41, 0, 3, 0));
    outside->MsObj()->SetFirstInGroup(true);
    // Looked up anew at each use, since deleting or adding objects shifts the indexes while the
    // shape id stays.
    const auto indexOf = [&](const TEscherClientDataRecord *r) {
        return drawing.FindObjectByShapeId(ShapeContainerOf(r)->Sp->GetShapeId());
    };
    struct TCase {
        TEscherClientDataRecord *Button;
        int Place;
    };
    // Places count from 1 within the button's own group, so outside is 1 again. An object that is
    // no option button gives 0.
    for (const TCase &c : {TCase{ring[0], 1}, TCase{ring[1], 2}, TCase{ring[2], 3}, TCase{outside, 1}})
        EXPECT_EQ(drawing.GetOptionButtonIndex(indexOf(c.Button), u""), c.Place);
    EXPECT_EQ(drawing.GetOptionButtonIndex(indexOf(groupBox), u""), 0);
    EXPECT_EQ(drawing.RadioButtons().Groups.size(), 2u);
    // The first group is the sheet's own, for buttons that lie in no box; here it holds only
    // outside.
    EXPECT_EQ(drawing.RadioButtons().Groups[0].Buttons->size(), 1u);

    // Turning one on turns the others of its group off.
    ring[0]->MsObj()->SetCheckState(1);
    outside->MsObj()->SetCheckState(1);
    EXPECT_EQ(drawing.SetOptionButton(indexOf(ring[1]), u"", true, true), 2);
    EXPECT_EQ(ring[0]->MsObj()->GetCheckState(), 0);
    EXPECT_EQ(ring[1]->MsObj()->GetCheckState(), 1);
    EXPECT_EQ(outside->MsObj()->GetCheckState(), 1);

    // The group's linked cell lives on its first button.
    const TBytes link = {0x24, 4, 0, 2, 0x80};
    // Given through the third button, yet stored on the first, and the third must stay without a
    // link of its own.
    drawing.RadioButtons().SetGroupLink(ring[2], false, link);
    EXPECT_EQ(ring[0]->MsObj()->GetLinkedCellTokens(), link);
    EXPECT_TRUE(ring[2]->MsObj()->GetLinkedCellTokens().empty());

    // A copy lies inside the box and joins its group at the end of the ring.
    TSheetInfo info(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    // Copied without an offset, so it lies where ring[2] lies. It becomes the fourth button:
    // ring[2] now points to it and it points back to the first, which closes the ring. It must not
    // be marked as first, or the group would have two starts.
    auto *copy = static_cast<TEscherClientDataRecord *>(ring[2]->CopyTopShape(0, 0, &info));
    EXPECT_EQ(drawing.GetOptionButtonIndex(indexOf(copy), u""), 4);
    EXPECT_EQ(ring[2]->MsObj()->GetNextRadioId(), copy->ObjId());
    EXPECT_EQ(copy->MsObj()->GetNextRadioId(), ring[0]->ObjId());
    EXPECT_FALSE(copy->MsObj()->GetFirstInGroup());

    // Without their box the buttons join the sheet's group, after the one already there.
    drawing.DeleteObject(indexOf(groupBox));
    // The sheet's group already held outside, which keeps place 1. The former ring follows at 2, 3
    // and 4, and its copy at 5.
    EXPECT_EQ(drawing.GetOptionButtonIndex(indexOf(outside), u""), 1);
    EXPECT_EQ(drawing.GetOptionButtonIndex(indexOf(ring[0]), u""), 2);
    EXPECT_EQ(drawing.GetOptionButtonIndex(indexOf(copy), u""), 5);
    EXPECT_EQ(drawing.RadioButtons().Groups.size(), 1u);
    // Box, three ring buttons, outside and the copy make 6 added objects; the deleted box leaves
    // 5.
    EXPECT_EQ(drawing.ObjectCount(), before + 5);

    // Check boxes and option buttons answer only for their own kind.
    TEscherClientDataRecord *checkBox =
        AddControl(drawing, TMsObj::CreateCheckBox(ids, nullptr), TClientAnchor::Create(0, 50, 0, 1, 0, 51, 0, 2, 0));
    AddControl(drawing, TMsObj::CreateAutoFilterDropDown(ids), TClientAnchor::Create(0, 0, 0, 4, 0, 1, 0, 5, 0));
    struct TStateCase {
        TEscherClientDataRecord *Object;
        int CheckBox;
        bool ButtonOn;
    };
    EXPECT_TRUE(drawing.SetCheckBoxState(indexOf(checkBox), u"", 1));
    EXPECT_FALSE(drawing.SetCheckBoxState(indexOf(ring[1]), u"", 1));
    // For the check box state, 2 is the answer for an object that is no check box, and also for an
    // index that names no object. Both ring[1] and outside are still on: joining the two groups
    // did not switch either off.
    for (const TStateCase &c : {TStateCase{checkBox, 1, false}, TStateCase{ring[1], 2, true},
                                TStateCase{ring[0], 2, false}, TStateCase{outside, 2, true}}) {
        EXPECT_EQ(drawing.GetCheckBoxState(indexOf(c.Object), u""), c.CheckBox);
        EXPECT_EQ(drawing.IsOptionButtonChecked(indexOf(c.Object), u""), c.ButtonOn);
    }
    EXPECT_EQ(drawing.GetCheckBoxState(-1, u""), 2);
    EXPECT_EQ(drawing.ObjectCount(), before + 7);
    // Removes the drop-down added above and nothing else, so the count falls from 7 to 6 over the
    // start.
    drawing.DeleteAutoFilterDropDowns();
    EXPECT_EQ(drawing.ObjectCount(), before + 6);
    EXPECT_FALSE(drawing.HasExternalRefs());

    // A damaged ring gives two of its buttons one object id: the first joins the ring, the other
    // its box by where it lies, and the groups still resolve.
    AddControl(drawing, TMsObj::CreateGroupBox(ids, nullptr), TClientAnchor::Create(0, 60, 0, 0, 0, 70, 0, 6, 0));
    std::vector<TEscherClientDataRecord *> damaged;
    for (int k = 0; k < 3; ++k)
        damaged.push_back(AddControl(drawing, TMsObj::CreateRadioButton(ids, nullptr),
                                     TClientAnchor::Create(0, 61 + 2 * k, 0, 1, 0, 62 + 2 * k, 0, 3, 0)));
    // From here two buttons answer to one id, so the link from damaged[0] could mean either of
    // them.
    damaged[2]->MsObj()->SetObjId(damaged[1]->ObjId());
    for (int k = 0; k < 3; ++k)
        damaged[k]->MsObj()->SetFirstInGroup(k == 0);
    damaged[0]->MsObj()->SetNextRadioId(damaged[1]->ObjId());
    damaged[1]->MsObj()->SetNextRadioId(0);
    damaged[2]->MsObj()->SetNextRadioId(0);
    EXPECT_NO_THROW(drawing.RadioButtons().ResolveGroups());
    EXPECT_EQ(drawing.GetOptionButtonIndex(indexOf(damaged[0]), u""), 1);
    EXPECT_EQ(drawing.GetOptionButtonIndex(indexOf(damaged[1]), u""), 2);
    // The new box's group comes last. It holds all three buttons, with the one that was not
    // reached through the ring at the end.
    EXPECT_EQ(drawing.RadioButtons().Groups.back().Buttons->size(), 3u);
    EXPECT_EQ(drawing.RadioButtons().Groups.back().Buttons->back(), damaged[2]);

    // The drawing with its buttons writes what it says it will.
    TBiffBytesStream out;
    const std::int64_t size = drawing.ByteSize(nullptr);
    drawing.Write(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), size);
}

// Ring starts are placed from the last in the file to the first, each into an empty group only; a
// start that finds none waits and joins by where it lies, after the rings have been followed.
TEST_F(ShapesPeer, RingStartsTakeOnlyEmptyGroupsAndTheRestJoinByPosition) {
    TLoadedDrawing d(Folder->File("shapes.xls"));
    TDrawing &drawing = *d.Drawing;
    std::int32_t &ids = drawing.Cache().HighestObjId;
    AddControl(drawing, TMsObj::CreateGroupBox(ids, nullptr), TClientAnchor::Create(0, 10, 0, 0, 0, 20, 0, 6, 0));
    // Outside every box: a lone start, then two rings of two; inside the box: a ring of two and one
    // of three that runs first -> third -> second.
    std::vector<TEscherClientDataRecord *> b;
    // By index, 0 to 4 lie below the box and 5 to 9 inside its rows 10 to 20; the last one, at 19,
    // ends on row 20.
    const int rows[] = {40, 42, 44, 46, 48, 11, 13, 15, 17, 19};
    for (int row : rows)
        b.push_back(AddControl(drawing, TMsObj::CreateRadioButton(ids, nullptr),
                               TClientAnchor::Create(0, row, 0, 1, 0, row + 1, 0, 3, 0)));
    // Takes positions in b; a negative target writes 0, the end of a ring.
    const auto link = [&](int from, int to) { b[from]->MsObj()->SetNextRadioId(to < 0 ? 0 : b[to]->ObjId()); };
    for (int k = 0; k < 10; ++k)
        b[k]->MsObj()->SetFirstInGroup(k == 0 || k == 1 || k == 3 || k == 5 || k == 7);
    link(0, -1);
    link(1, 2), link(2, -1);
    link(3, 4), link(4, -1);
    link(5, 6), link(6, -1);
    link(7, 9), link(9, 8), link(8, -1);
    // Run only after the marks and links are complete. Backwards through the starts: b[7] takes
    // the empty box group, b[5] finds it taken and takes the sheet's group, and b[3], b[1] and
    // b[0] find no empty group.
    drawing.RadioButtons().ResolveGroups();
    const auto &groups = drawing.RadioButtons().Groups;
    ASSERT_EQ(groups.size(), 2u);
    // The box's last ring takes the box in the order it runs; its first ring finds the box taken
    // and takes the sheet's group, still empty; every other start waits.
    EXPECT_EQ(*groups[1].Buttons, (std::vector<TEscherClientDataRecord *>{b[7], b[9], b[8]}));
    EXPECT_EQ(*groups[0].Buttons,
              (std::vector<TEscherClientDataRecord *>{b[5], b[6], b[0], b[1], b[2], b[3], b[4]}));
    EXPECT_EQ(b[7]->MsObj()->GetNextRadioId(), b[9]->ObjId()) << "the file's ring stays";
    EXPECT_EQ(b[9]->MsObj()->GetNextRadioId(), b[8]->ObjId());
    // A button left waiting would belong to no group, so the waiting list has to be used up by the
    // end.
    EXPECT_TRUE(drawing.RadioButtons().Pending.empty());
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

TEST_F(ShapesPeer, RowCopiesOfARangeCopyThePictureInItOncePerCopy) {
    TLoadedDrawing d(Folder->File("shapes.xls"));
    TDrawing &drawing = *d.Drawing;
    TUniformGrid grid;
    drawing.SetSheet(&grid);
    // Works only while one object has the name. That is why the indexes needed after the copying
    // are taken before it.
    const auto indexOf = [&](const std::u16string &name) {
        auto *c = static_cast<TEscherSpContainerRecord *>(drawing.FindObjectByPath(0, u"@" + name));
        return drawing.FindObjectByShapeId(c->Sp->GetShapeId());
    };
    // The picture moves with its cells; the group beside it stays where it is.
    TClientAnchor picture = drawing.GetObjectAnchor(indexOf(u"Picture"), u"");
    picture.AnchorType = atMoveAndResize;
    drawing.SetObjectAnchor(indexOf(u"Picture"), u"", picture);
    TClientAnchor pair = drawing.GetObjectAnchor(indexOf(u"Pair"), u"");
    pair.AnchorType = atDontMoveDontResize;
    drawing.SetObjectAnchor(indexOf(u"Pair"), u"", pair);
    TClientAnchor label = drawing.GetObjectAnchor(indexOf(u"Label"), u"");
    label.AnchorType = atMoveAndResize;
    drawing.SetObjectAnchor(indexOf(u"Label"), u"", label);
    // The label has to start below the picture's last row, or the inserted rows would not push it
    // down and the check near the end would mean nothing.
    ASSERT_GT(label.Row1, picture.Row2);

    const int count = drawing.ObjectCount(), pictureIndex = indexOf(u"Picture"), labelIndex = indexOf(u"Label");
    // The picture's rows from column 0 to its last column, so the picture lies wholly in the
    // source.
    const TXlsCellRange source = TXlsCellRange::Create(picture.Row1, 0, picture.Row2, picture.Col2);
    const int height = source.RowCount();
    TSheetInfo info(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    // Inserts 3 copies of the source rows, starting at the row right below it.
    drawing.InsertCellsWithCopies(false, source, &info, 0, 0, 3, 0, source.Bottom + 1, 2);
    ASSERT_EQ(drawing.ObjectCount(), count + 3);
    std::set<std::int64_t> ids;
    for (int k = 0; k < 3; ++k) {
        // New objects are added at the end, so the copies have the indexes count, count + 1 and
        // count + 2, and the older indexes stay valid.
        const int copy = count + k;
        EXPECT_EQ(drawing.ObjectName(copy), u"Picture");
        ids.insert(drawing.ObjectShapeId(copy));
        const TClientAnchor a = drawing.GetObjectAnchor(copy, u"");
        // With a source of 4 rows the copies would lie 4, 8 and 12 rows below the picture.
        EXPECT_EQ(a.Row1, picture.Row1 + (k + 1) * height) << k;
        EXPECT_EQ(a.Row2, picture.Row2 + (k + 1) * height) << k;
        EXPECT_EQ(a.Col1, picture.Col1);
    }
    ids.insert(drawing.ObjectShapeId(pictureIndex));
    EXPECT_EQ(ids.size(), 4u);
    // One reference from the picture itself and one from each of its 3 copies.
    EXPECT_EQ(drawing.OPTOfObject(count)->FindBlip(0x0104)->BlipReferenceCount(), 4u);
    // What lay below the inserted rows moved down by them; the picture itself did not.
    EXPECT_EQ(drawing.GetObjectAnchor(labelIndex, u"").Row1, label.Row1 + 3 * height);
    EXPECT_EQ(drawing.GetObjectAnchor(pictureIndex, u"").Row1, picture.Row1);
    // A name four shapes share names none of them.
    EXPECT_EQ(AdapterError([&] { drawing.FindObjectByPath(0, u"@Picture"); }), 58);
}

} // namespace
} // namespace sheet
