// Drawings of a workbook LibreOffice writes (a picture, a comment and a check box linked to a
// cell): the drawing group, the sheet drawing and every OBJ record read and written back byte for
// byte, and the picture taken out of the blip store equal to the one put in.
#include <gtest/gtest.h>

#include <fstream>

#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/escher/EscherReader.h"
#include "sheet/workbook/escher/ObjRecord.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Runs a real office conversion once for the whole suite, then checks that drawing data survives a
// read and a write. The suite setup fills Stream with the raw records of the converted workbook,
// and the tests pick their records out of it by id. Run gathers a record with its continuations,
// and BytesOf puts the record headers back, so that written output can be compared with the file
// itself. The tests share Folder and Stream and do not change them.
class DrawingPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        // The script must run first: it writes the .fods that the next step converts and the
        // picture that a test later compares with the one read back.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/drawing_workbook.py", Folder->File("drawing.fods"),
                              Folder->File("picture.png")}),
                  0);
        // The profile lies in the temporary folder, so the conversion neither depends on the
        // user's own office profile nor collides with an instance that has it open.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("drawing.fods")}),
                  0);
        Stream = new std::vector<TRawRecord>(Records(ReadWorkbook(Folder->File("drawing.xls"))));
    }
    static void TearDownTestSuite() {
        delete Stream;
        delete Folder;
    }
    // The record with id and the CONTINUE records right after it, from the first such record on.
    static std::vector<const TRawRecord *> Run(int id) {
        // The pointers lead into Stream and hold as long as it does. The loop skips up to the
        // first match, takes the continuations and stops at any other record, even a second one
        // with the same id.
        std::vector<const TRawRecord *> out;
        for (const TRawRecord &r : *Stream) {
            if (r.Id == id && out.empty())
                out.push_back(&r);
            else if (!out.empty() && r.Id == ContinueId)
                out.push_back(&r);
            else if (!out.empty())
                break;
        }
        return out;
    }
    static TBytes BytesOf(const std::vector<const TRawRecord *> &records) {
        TBiffBytesStream out;
        for (const TRawRecord *r : records) {
            out.WriteRecordHeader(r->Id, static_cast<std::uint16_t>(r->Body.size()));
            out.WriteBytes(r->Body, static_cast<int>(r->Body.size()));
        }
        return out.Bytes;
    }
    static TTempFolder *Folder;
    static std::vector<TRawRecord> *Stream;
};

TTempFolder *DrawingPeer::Folder = nullptr;
std::vector<TRawRecord> *DrawingPeer::Stream = nullptr;

TEST_F(DrawingPeer, DrawingGroupAndItsPictureReadAndWriteBackByteForByte) {
    const auto group = Run(MsoDrawingGroupId);
    ASSERT_FALSE(group.empty());
    // Declared before the roots and so destroyed after them: the drawing group record resets its
    // entry in the cache when it goes, so the cache has to outlive it.
    TEscherDwgGroupCache cache;
    TEscherReader reader(&cache, nullptr);
    for (const TRawRecord *r : group)
        reader.Feed(r->Body.data(), r->Body.size(), static_cast<std::int64_t>(r->Offset + 4));
    ASSERT_TRUE(reader.Idle());
    auto roots = reader.Finish();
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_NE(cache.Dgg, nullptr);
    ASSERT_NE(cache.BStore, nullptr);
    EXPECT_EQ(cache.Dgg->DrawingsSaved(), 1u);
    ASSERT_EQ(cache.BStore->BlipCount(), 1);

    // The cuts are planned first and used up during the write. Comparing with the headers included
    // proves that the pieces break where the file's own records do, not just that their bytes
    // agree.
    TBiffBytesStream out;
    TBreakList breaks = PlanEscherBreaks(*roots[0], nullptr, MsoDrawingGroupId, 0);
    roots[0]->WriteBiff(out, nullptr, breaks);
    EXPECT_EQ(out.Bytes, BytesOf(group));

    auto *bse = static_cast<TEscherBSERecord *>(cache.BStore->Children.ItemAt(0));
    // Blip indexes count from 1, so the item at position 0 has index 1.
    EXPECT_EQ(bse->BlipIndex, 1);
    TMemoryStream picture;
    int type = -1;
    bse->SavePicture(&picture, type);
    EXPECT_EQ(type, xitPng);
    std::ifstream f(Folder->File("picture.png"), std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const TBytes original((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(picture.Data(), original);
}

TEST_F(DrawingPeer, SheetDrawingHoldsEveryShapeAndItsEscherBytesSurvive) {
    TEscherDwgGroupCache groupCache;
    TEscherDwgCache cache;
    TEscherReader reader(&groupCache, &cache);
    TBytes escher;
    // One drawing is spread over several records with the OBJ records of its shapes between them,
    // so a single reader gets all the pieces in stream order.
    for (const TRawRecord &r : *Stream)
        if (r.Id == MsoDrawingId) {
            reader.Feed(r.Body.data(), r.Body.size(), static_cast<std::int64_t>(r.Offset + 4));
            escher.insert(escher.end(), r.Body.begin(), r.Body.end());
        }
    auto roots = reader.Finish();
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_NE(cache.Dg, nullptr);
    EXPECT_EQ(cache.Root, roots[0].get());
    EXPECT_EQ(cache.Dg->Instance(), 1);
    // The group shape and the picture, comment and check box shapes.
    auto *shapes = static_cast<TEscherContainerRecord *>(static_cast<TEscherContainerRecord &>(*roots[0]).Children.ItemAt(1));
    EXPECT_EQ(shapes->Children.ItemCount(), 4);
    EXPECT_EQ(cache.Dg->ShapeCount(), 4);

    TBiffBytesStream out;
    TBreakList breaks = PlanEscherBreaks(*roots[0], nullptr, MsoDrawingId, 0);
    roots[0]->WriteBiff(out, nullptr, breaks);
    TBytes written;
    // Strips the 4-byte header of each written record. Just the joined bodies are compared, as the
    // file cuts the drawing at its shapes and the plan here need not.
    for (std::size_t p = 0; p + 4 <= out.Bytes.size();) {
        const std::size_t size = ReadUInt16LE(out.Bytes, p + 2);
        written.insert(written.end(), out.Bytes.begin() + p + 4, out.Bytes.begin() + p + 4 + size);
        p += 4 + size;
    }
    EXPECT_EQ(written, escher);
}

TEST_F(DrawingPeer, ObjRecordsOfPictureCommentAndCheckBoxWriteBackUnchanged) {
    std::vector<int> types;
    for (const TRawRecord &r : *Stream) {
        if (r.Id != ObjRecordId)
            continue;
        auto obj = TObjRecord::CreateFromBiff(r.Body, static_cast<std::int64_t>(r.Offset));
        types.push_back(obj->ObjType());
        TBiffBytesStream out;
        obj->WriteBiff(out, nullptr, 0);
        // The written record starts with its 4-byte header, which r.Body does not have.
        EXPECT_EQ(TBytes(out.Bytes.begin() + 4, out.Bytes.end()), r.Body) << obj->ObjType();
        if (obj->ObjType() == 0x0B) {
            const TFmlaObjSubrecord *link = obj->FormulaSubrecordOf(ftCblsFmla);
            ASSERT_NE(link, nullptr);
            // The linked cell, C3.
            ASSERT_TRUE(link->Formula.IsOneReference());
            // Byte 0 is the token, bytes 1-2 the row and 3-4 the column, both counted from 0, so
            // C3 is 2 and 2. The two top bits of the column word are relative flags and are masked
            // off.
            EXPECT_EQ(ReadUInt16LE(link->Formula.Tokens, 1), 2);
            EXPECT_EQ(ReadUInt16LE(link->Formula.Tokens, 3) & 0x3FFF, 2);
        }
    }
    // Sorting makes the check independent of the record order while it still demands exactly one
    // picture, one check box and one comment.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{0x08, 0x0B, 0x19}));
}

} // namespace
} // namespace sheet
