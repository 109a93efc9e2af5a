// Drawings LibreOffice writes: a sheet with cell comments (from an openpyxl workbook) and a sheet
// with filled, outlined, grouped, pictured and text shapes. Each drawing is read with its OBJ and
// TXO records, written back byte for byte, and its shapes' properties read back.
#include <gtest/gtest.h>

#include <map>

#include "sheet/xls/drawing/BlipStore.h"
#include "sheet/xls/drawing/EscherBreaks.h"
#include "sheet/xls/ole2/tests/WorkbookRecords.h"
#include "sheet/xls/records/tests/BiffBytesStream.h"
#include "sheet/xls/shapes/OptRecord.h"
#include "sheet/xls/shapes/SheetDrawing.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Checks that drawings converted by LibreOffice survive a read and a write unchanged. The suite
// generates the input files once, TLoadedDrawing walks a workbook's records through TRecordSource,
// and the tests compare what the drawing writes with the records it took. TRecordSource notes in
// Consumed which records were read, and that list defines the expected bytes. Both tests do the
// byte comparison first and then look into the loaded tree.
constexpr int NoteRecordId = 0x001C;

// The records of a workbook stream, handed out in order with the CONTINUE records after each.
class TRecordSource : public IClientDataSource {
public:
    // Keeps a reference, so the vector must outlive the source.
    explicit TRecordSource(const std::vector<TRawRecord> &records) : FRecords(records) {}
    int NextRecordId() override { return FAt < FRecords.size() ? FRecords[FAt].Id : -1; }
    // Takes the current record and the unbroken run of CONTINUE records after it. There is no
    // check for the end here: callers ask NextRecordId first, which gives -1 when nothing is left.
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
    // Indexes into FRecords in reading order, CONTINUE records included.
    std::vector<std::size_t> Consumed;

private:
    const std::vector<TRawRecord> &FRecords;
    std::size_t FAt = 0;
    // Lets the loader step over unrelated records through FAt without listing them in Consumed.
    friend struct TLoadedDrawing;
};

// The drawing group and the first sheet's drawing of one file.
struct TLoadedDrawing {
    // The member Records hides the function of the same name, hence the qualified call. MSODRAWING
    // records all go to the one Drawing, so the file is expected to hold a single sheet drawing.
    explicit TLoadedDrawing(const std::string &path) : Records(sheet::Records(ReadWorkbook(path))), Source(Records) {
        while (Source.NextRecordId() >= 0) {
            const int id = Source.NextRecordId();
            if (id == MsoDrawingGroupId) {
                TBiffRecordRead r = Source.ReadRecord();
                // The drawing group is read without a sheet cache and fills Group, which the
                // sheet's drawing refers to.
                TEscherReader reader(&Group, nullptr, CreateShapeRecord);
                reader.Feed(r.Body.data(), r.Body.size(), r.Offset + 4);
                for (const TBytes &c : r.Continues)
                    reader.Feed(c.data(), c.size(), -1);
                GroupRoots = reader.Finish();
            } else if (id == MsoDrawingId) {
                Drawing->LoadRecord(Source.ReadRecord(), Source);
            } else if (id == NoteRecordId) {
                TBiffRecordRead r = Source.ReadRecord();
                Notes.push_back(r.Body);
                // ReadRecord has listed the NOTE as consumed, but the drawing does not write NOTE
                // records, so it must not count among the expected bytes.
                Source.Consumed.pop_back();
            } else {
                Source.FAt++;
            }
        }
        Drawing->FinishLoad();
    }
    // The drawing holds a pointer to Group, so it goes before Group and GroupRoots.
    ~TLoadedDrawing() { Drawing.reset(); }
    // Rebuilds the expected output: header and body of the consumed records, without the drawing
    // group and its CONTINUE records, which the sheet's drawing does not write.
    TBytes ConsumedBytes() const {
        TBiffBytesStream out;
        for (std::size_t i : Source.Consumed)
            if (Records[i].Id != MsoDrawingGroupId && !(i > 0 && Records[i].Id == ContinueId && IsGroupPiece(i))) {
                out.WriteRecordHeader(Records[i].Id, static_cast<std::uint16_t>(Records[i].Body.size()));
                out.WriteBytes(Records[i].Body, static_cast<int>(Records[i].Body.size()));
            }
        return out.Bytes;
    }
    // Walks back to the record that a CONTINUE belongs to. With the group at 5 and CONTINUE
    // records at 6 and 7, index 7 steps to 6 and then 5, and the answer is true.
    bool IsGroupPiece(std::size_t i) const {
        while (i > 0 && Records[i].Id == ContinueId)
            --i;
        return Records[i].Id == MsoDrawingGroupId;
    }
    std::vector<TEscherOPTRecord *> Tables() const {
        std::vector<TEscherOPTRecord *> out;
        Collect(Drawing->Root(), out);
        return out;
    }
    // Visits a container before its children, so the tables come out in tree order. A null record
    // fails both casts and adds nothing.
    static void Collect(TEscherRecord *r, std::vector<TEscherOPTRecord *> &out) {
        if (auto *opt = dynamic_cast<TEscherOPTRecord *>(r))
            out.push_back(opt);
        if (auto *c = dynamic_cast<TEscherContainerRecord *>(r))
            for (int i = 0; i < c->Children.ItemCount(); ++i)
                Collect(c->Children.ItemAt(i), out);
    }
    TEscherOPTRecord *Named(const std::u16string &name) const {
        for (TEscherOPTRecord *t : Tables())
            if (t->ShapeName() == name)
                return t;
        return nullptr;
    }

    // Declared before Source, which is built from a reference to it.
    std::vector<TRawRecord> Records;
    TRecordSource Source;
    TEscherDwgGroupCache Group;
    std::vector<TEscherRecordPtr> GroupRoots;
    // Takes the address of Group, so it has to stay below it.
    std::unique_ptr<TSheetDrawing> Drawing = std::make_unique<TSheetDrawing>(&Group, nullptr);
    std::vector<TBytes> Notes;
};

class ShapesPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_shapes.py", Folder->Path()}), 0);
        // A profile inside the temporary folder keeps the conversion independent of the user's own
        // LibreOffice settings. One run converts both files.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("comments.xlsx"),
                              Folder->File("shapes.fods")}),
                  0);
    }
    static void TearDownTestSuite() { delete Folder; }
    static TTempFolder *Folder;
};

TTempFolder *ShapesPeer::Folder = nullptr;

// A failed ASSERT here ends only this helper; the calling test goes on. Comparing with ByteSize as
// well shows that the size announced beforehand matches what is written.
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
        // Bytes 6 and 7 of the NOTE body hold the object id that links the comment to its box.
        TEscherClientDataRecord *atom = d.Drawing->FindObject(ReadUInt16LE(note, 6));
        ASSERT_NE(atom, nullptr);
        EXPECT_EQ(atom->MsObj()->ObjType(), otNote);
        auto *shape = ShapeContainerOf(atom);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->Opt, nullptr);
        EXPECT_EQ(shape->Opt->ShapeType(), 202);
        ASSERT_NE(shape->Opt->TextObject(), nullptr);
        texts.push_back(shape->Opt->TextObject()->Text());
    }
    EXPECT_EQ(texts[0], u"First note");
    // Only the first 11 characters, the length of "Second note", are compared, so text after them
    // does not fail the test.
    EXPECT_EQ(texts[1].substr(0, 11), u"Second note");
}

TEST_F(ShapesPeer, ShapeDrawingWritesBackByteForByteWithItsProperties) {
    TLoadedDrawing d(Folder->File("shapes.xls"));
    ExpectWritesBack(d);

    TEscherOPTRecord *box = d.Named(u"Orange box");
    ASSERT_NE(box, nullptr);
    const TDrawingColor fill = box->GetColor(0x0181, 0xFFFFFF, 0, true, nullptr, 1.0);
    // Colours compare as alpha, red, green, blue: FF FF 80 00 is opaque orange, and 0xFF0000FF
    // below is opaque blue.
    EXPECT_EQ(fill.Rgb, 0xFFFF8000u);
    EXPECT_EQ(box->DecodeColor(box->GetUInt(0x01C0, 0), nullptr, 0, false).Rgb, 0xFF0000FFu);
    EXPECT_TRUE(box->IsFilled(true));
    EXPECT_TRUE(box->HasLine());
    EXPECT_GE(box->ShapeId(), 1024);
    EXPECT_EQ(box->OwnerObject()->ObjType(), 2); // a rectangle, as LibreOffice writes it

    TEscherOPTRecord *picture = d.Named(u"Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasPictureBlip());
    EXPECT_EQ(picture->BlipType(0x0104), xitPng);
    EXPECT_EQ(picture->BlipIndex(0x0104), 1);
    EXPECT_EQ(picture->FindBlip(0x0104)->BlipReferenceCount(), 1u);

    // The group's shapes sit inside its rectangle.
    int inGroup = 0;
    for (TEscherOPTRecord *t : d.Tables()) {
        std::vector<std::int64_t> groupRect;
        auto *c = t->Container();
        // Keeps shapes whose container lies directly in a group container other than the root.
        if (!c || !c->Parent() || c->Parent()->Id != EscherSpgrContainerId || c->Parent() == d.Drawing->Root())
            continue;
        auto *group = static_cast<TEscherContainerRecord *>(c->Parent());
        // A group's first child describes the group itself, so its table supplies the rectangle
        // for the others.
        auto *groupOpt = static_cast<TEscherSpContainerRecord *>(group->Children.ItemAt(0))->Opt;
        // Passes over the group's own shape, and groups whose first shape has no property table.
        if (groupOpt == t || !groupOpt)
            continue;
        groupOpt->GetAnchor(groupRect);
        const TClientAnchor a = t->GetAnchor(groupRect);
        if (a.Child.HasValue()) {
            ++inGroup;
            // Child positions are fractions of the group's rectangle: 0.0 is its left edge and 1.0
            // its right edge.
            EXPECT_GE(a.Child.Dx1, 0.0);
            EXPECT_LE(a.Child.Dx2, 1.0);
        }
    }
    // Without this count the loop would pass even if it found no grouped shape.
    EXPECT_EQ(inGroup, 2);

    bool foundText = false;
    for (TEscherOPTRecord *t : d.Tables())
        if (t->TextObject() && t->TextObject()->Text() == u"Boxed text")
            foundText = true;
    EXPECT_TRUE(foundText);
}

} // namespace
} // namespace sheet
