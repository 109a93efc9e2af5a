// OBJ records: subrecord order, formulas, control state and damaged bodies.
#include <gtest/gtest.h>

#include "sheet/workbook/escher/ObjRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Assembles OBJ record bodies from hand-made subrecords, parses them with TObjRecord, then checks
// the order of subrecords, the values read and the bytes written back. Sub, Cmo and RefFormula
// make the parts and Cat joins them, with the common subrecord in front. Written drops the record
// header, so its result compares directly with the body that was parsed. Several tests change the
// object between the two steps, because some values are put in order just when it is written.
void Put(TBytes &out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The length field counts the data without the 4 bytes of type and length.
TBytes Sub(int ft, const TBytes &data) {
    TBytes out;
    Put(out, ft, 2);
    Put(out, static_cast<std::uint32_t>(data.size()), 2);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TBytes Cat(std::initializer_list<TBytes> parts) {
    TBytes out;
    for (const TBytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The data has 18 bytes: type, id, flags and 12 reserved ones. With its header the subrecord takes
// 22, which is the offset of whatever follows it in the bodies below.
TBytes Cmo(int type, int id, bool reservedJunk = false) {
    TBytes d;
    Put(d, type, 2);
    Put(d, id, 2);
    Put(d, 0x6011, 2);
    for (int i = 0; i < 12; ++i)
        d.push_back(reservedJunk ? 0xAB : 0);
    return Sub(ftCmo, d);
}

const TBytes End = {0, 0, 0, 0};

// An object formula holding one reference to C3.
TBytes RefFormula() {
    // The length 12 counts what comes after it: a token count of 5, four more bytes, the 5-byte
    // reference and one byte of padding. There is no subrecord type in front, so the caller has to
    // put one there.
    return {0x0C, 0x00, 0x05, 0x00, 0, 0, 0, 0, 0x24, 0x02, 0x00, 0x02, 0x00, 0x00};
}

TBytes Written(TObjRecord &obj) {
    TBiffBytesStream out;
    obj.WriteBiff(out, nullptr, 0);
    // FullSize includes the 4-byte record header, so it must match the output before that header
    // is dropped.
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), obj.FullSize());
    return TBytes(out.Bytes.begin() + 4, out.Bytes.end());
}

std::vector<int> Types(const TObjRecord &obj) {
    std::vector<int> t;
    for (int i = 0; i < obj.SubrecordCount(); ++i)
        t.push_back(obj.SubrecordAt(i)->SubrecordType());
    return t;
}

TEST(ObjRecord, BodiesReadBackByteForByte) {
    TBytes cblsData;
    Put(cblsData, 1, 2);
    Put(cblsData, 0, 2);
    Put(cblsData, 0, 2);
    // The fourth word is a flag that switches the 3-D look off, hence the false from Is3D below.
    Put(cblsData, 1, 2); // no 3-D look
    const TBytes ref = RefFormula();
    // Sub is not used here: the length that starts the formula is also the length of the
    // subrecord, and Sub would add a second one.
    TBytes macro = {0x04, 0x00};
    macro.insert(macro.end(), ref.begin(), ref.end());
    // A list box whose length field is what the writer computes at its offset (22).
    TBytes lbs = {0x13, 0x00};
    // The field gets 8198 although 22 bytes follow it, so it can't be used to find the end of the
    // list box.
    Put(lbs, 8220 - 22, 2);
    const TBytes lbsFormula = RefFormula();
    lbs.insert(lbs.end(), lbsFormula.begin(), lbsFormula.end());
    for (std::uint8_t b : {0, 0, 0, 0, 0x01, 0x03, 0, 0})
        lbs.push_back(b);
    struct Case {
        const char *name;
        TBytes body;
        std::vector<int> types;
    };
    // Some cases are about order and endings. Nothing is listed after the list box, the zeros
    // behind an end are written back although they are no subrecord, and a second ftCbls keeps its
    // place after the formula instead of being merged or moved.
    const Case cases[] = {
        {"note", Cat({Cmo(0x19, 1), Sub(ftNts, TBytes(22, 7)), End}), {ftCmo, ftNts, ftEnd}},
        {"picture", Cat({Cmo(8, 2), Sub(ftCf, {0xFF, 0xFF}), Sub(ftPioGrbit, {1, 0}), End}),
         {ftCmo, ftCf, ftPioGrbit, ftEnd}},
        {"check box with linked cell",
         Cat({Cmo(0x0B, 3), Sub(ftCbls, TBytes(12, 0)), Cat({{0x14, 0x00}, RefFormula()}), Sub(ftCblsData, cblsData),
              End}),
         {ftCmo, ftCbls, ftCblsFmla, ftCblsData, ftEnd}},
        {"button with macro", Cat({Cmo(7, 4), macro, End}), {ftCmo, ftMacro, ftEnd}},
        {"list box followed by the end", Cat({Cmo(0x12, 5), lbs}), {ftCmo, ftLbsData}},
        {"end with padding after it", Cat({Cmo(0x19, 6), TBytes{0, 0, 0, 0, 0, 0}}), {ftCmo, ftEnd}},
        {"a type repeated out of rank",
         Cat({Cmo(0x0B, 7), Sub(ftCbls, TBytes(12, 0)), Cat({{0x14, 0x00}, RefFormula()}), Sub(ftCbls, TBytes(8, 0)),
              End}),
         {ftCmo, ftCbls, ftCblsFmla, ftCbls, ftEnd}},
    };
    for (const Case &c : cases) {
        auto obj = TObjRecord::CreateFromBiff(c.body);
        EXPECT_EQ(Types(*obj), c.types) << c.name;
        EXPECT_EQ(Written(*obj), c.body) << c.name;
        auto copy = obj->CopyForSheet(nullptr);
        EXPECT_EQ(copy->BodySize(), obj->BodySize()) << c.name;
    }
    // The indexes refer to the table above: 2 is the check box, 4 the list box. A case inserted
    // before them would shift both.
    auto box = TObjRecord::CreateFromBiff(cases[2].body);
    EXPECT_EQ(box->ObjType(), 0x0B);
    EXPECT_EQ(box->ObjId(), 3);
    EXPECT_EQ(box->CheckState(), 1);
    EXPECT_FALSE(box->Is3D());
    EXPECT_TRUE(box->FormulaSubrecordOf(ftCblsFmla)->Formula.IsOneReference());
    auto list = TObjRecord::CreateFromBiff(cases[4].body);
    EXPECT_TRUE(list->IsDropDown());
    EXPECT_TRUE(list->IsAutoFilterDropDown());
    EXPECT_TRUE(list->Is3D());
}

TEST(ObjRecord, AddingATypePresentIsAnInternalError) {
    auto obj = TObjRecord::CreateFromBiff(Cat({Cmo(8, 1), End}));
    try {
        obj->AddSubrecord(std::make_unique<TxObjSubrecord>(Cmo(8, 2)));
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        // Code 0 stands for a mistake of the calling code, unlike the 4 that damaged data gives.
        EXPECT_EQ(e.ErrorCode(), 0);
    }
}

TEST(ObjRecord, ReservedCommonBytesAreWrittenAsZeros) {
    // The reserved bytes come in as 0xAB and go out as 0, so such a body does not come back byte
    // for byte.
    auto obj = TObjRecord::CreateFromBiff(Cat({Cmo(8, 9, true), End}));
    EXPECT_EQ(Written(*obj), Cat({Cmo(8, 9), End}));
}

TEST(ObjRecord, NewFormulasGoToTheirRank) {
    TBytes lbs = {0x13, 0x00, 0, 0, 0, 0};
    for (int i = 0; i < 14; ++i)
        lbs.push_back(0);
    auto obj = TObjRecord::CreateFromBiff(Cat({Cmo(0x12, 1), Sub(ftPioGrbit, {0, 0}), lbs}));
    // No picture formula exists yet, so the call creates its subrecord and places it by rank,
    // before the list box and not at the end.
    obj->SetFormula(ftPictFmla, {0x24, 1, 0, 1, 0});
    EXPECT_EQ(Types(*obj), (std::vector<int>{ftCmo, ftPioGrbit, ftPictFmla, ftLbsData}));
    EXPECT_TRUE(obj->IsLinkedPicture());
    EXPECT_FALSE(obj->AutoPicture());
    // Removing the list-box formula keeps the subrecord; a macro holding only its formula goes.
    obj->SetFormula(ftLbsData, {0x24, 1, 0, 1, 0});
    obj->RemoveFormula(ftLbsData);
    EXPECT_NE(obj->SubrecordOf(ftLbsData), nullptr);
    EXPECT_TRUE(obj->FormulaSubrecordOf(ftLbsData)->Formula.Empty());
    obj->SetFormula(ftMacro, {0x23, 1, 0, 0, 0});
    // The macro was set last and still stands before the picture formula: rank decides, not the
    // order of the calls.
    EXPECT_EQ(Types(*obj), (std::vector<int>{ftCmo, ftPioGrbit, ftMacro, ftPictFmla, ftLbsData}));
    obj->RemoveFormula(ftMacro);
    EXPECT_EQ(obj->SubrecordOf(ftMacro), nullptr);
    EXPECT_EQ(obj->PictureFormula(), obj->SubrecordOf(ftPictFmla));
    // What we write reads back the same.
    const TBytes once = Written(*obj);
    auto again = TObjRecord::CreateFromBiff(once);
    EXPECT_EQ(Written(*again), once);
}

TEST(ObjRecord, ScrollBarsAreMadeConsistentWhenWritten) {
    struct Case {
        int value, minimum, maximum, height;
        int expectValue, expectMin, expectMax, expectPage;
    };
    // A minimum of 40000 becomes 0, while a maximum or value beyond 0x7FFF becomes 0x7FFF. A
    // maximum below the minimum is raised to it, so 10 and 3 give 10 and 10. The value is then
    // brought between the two: 1 with limits 5 and 9 is written as 5.
    const Case cases[] = {
        {5, 40000, 100, 0, 5, 0, 100, 0},
        {5, 10, 3, 0, 10, 10, 10, 0},
        {50000, 0, 40000, 0, 0x7FFF, 0, 0x7FFF, 0},
        {1, 5, 9, 0, 5, 5, 9, 0},
        {7, 0, 9, 1000, 7, 0, 9, 5},
        {5, 0x7FFF, 0x7FFF, 0, 0x7FFF, 0x7FFF, 0x7FFF, 0},
    };
    for (const Case &c : cases) {
        TBytes sbs(20, 0);
        // Value, minimum and maximum lie at data offsets 4, 6 and 8, low byte first.
        sbs[4] = static_cast<std::uint8_t>(c.value), sbs[5] = static_cast<std::uint8_t>(c.value >> 8);
        sbs[6] = static_cast<std::uint8_t>(c.minimum), sbs[7] = static_cast<std::uint8_t>(c.minimum >> 8);
        sbs[8] = static_cast<std::uint8_t>(c.maximum), sbs[9] = static_cast<std::uint8_t>(c.maximum >> 8);
        auto obj = TObjRecord::CreateFromBiff(Cat({Cmo(0x11, 1), Sub(ftSbs, sbs), End}));
        // Has to be set before writing, because the page size is worked out then: 1000 gives 5 in
        // the table, 0 gives 0.
        obj->SaveHeight = c.height;
        const TBytes body = Written(*obj);
        const std::size_t at = Cmo(0x11, 1).size();
        // The subrecord starts after the common one and has a 4-byte header of its own, so data
        // offset 4 is found at 8.
        EXPECT_EQ(ReadUInt16LE(body, at + 8), c.expectValue) << c.minimum;
        EXPECT_EQ(ReadUInt16LE(body, at + 10), c.expectMin) << c.minimum;
        EXPECT_EQ(ReadUInt16LE(body, at + 12), c.expectMax) << c.minimum;
        EXPECT_EQ(ReadUInt16LE(body, at + 16), c.expectPage) << c.minimum;
    }
}

TEST(ObjRecord, CheckStatesAndThreeDLook) {
    TBytes data(8, 0);
    auto obj = TObjRecord::CreateFromBiff(Cat({Cmo(0x0B, 1), Sub(ftCblsData, data), End}));
    EXPECT_EQ(obj->CheckState(), 0);
    // The result tells whether the state changed, so setting the same state again returns false.
    EXPECT_TRUE(obj->SetCheckState(1));
    EXPECT_FALSE(obj->SetCheckState(1));
    // Values above 2 are stored as 2, the mixed state.
    EXPECT_TRUE(obj->SetCheckState(7));
    EXPECT_EQ(obj->CheckState(), 2);
    EXPECT_TRUE(obj->Is3D());
    obj->SetIs3D(false);
    EXPECT_FALSE(obj->Is3D());
    auto plain = TObjRecord::CreateFromBiff(Cat({Cmo(8, 1), End}));
    // An object without check box data answers with defaults, state 2 and the 3-D look, and does
    // not fail.
    EXPECT_EQ(plain->CheckState(), 2);
    EXPECT_TRUE(plain->Is3D());
}

TEST(ObjRecord, EmbeddedControlsNameTheirClass) {
    auto obj = TObjRecord::CreateFromBiff(Cat({Cmo(8, 1), Sub(ftPioGrbit, {0, 0}), End}));
    obj->AddEmbeddedControl(u"Forms.CheckBox.1", {0x24, 2, 0, 2, 0}, {});
    EXPECT_TRUE(obj->IsControl());
    EXPECT_FALSE(obj->IsEmbeddedObject());
    const TPicFmlaObjSubrecord *pic = obj->PictureFormula();
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(pic->Formula.IsTableObject());
    // The count of characters in the class name: "Forms.CheckBox.1" has 16. The next check wants
    // the extra bytes padded to an even number.
    EXPECT_EQ(pic->Formula.Extra[1], 16);
    EXPECT_EQ(pic->Formula.Extra.size() % 2, 0u);
    const TBytes once = Written(*obj);
    auto again = TObjRecord::CreateFromBiff(once);
    // The linked cell is stored with the picture formula and must come back from the written
    // bytes, not just from the object in memory.
    EXPECT_EQ(again->PictureFormula()->LinkedCell.Tokens, (TBytes{0x24, 2, 0, 2, 0}));
    EXPECT_EQ(Written(*again), once);
    auto other = TObjRecord::CreateFromBiff(Cat({Cmo(8, 1), End}));
    try {
        // The length of the name is kept in one byte, so 255 characters are the most it can count
        // and 256 are refused.
        other->AddEmbeddedControl(std::u16string(256, u'x'), {}, {});
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 0);
    }
}

TEST(ObjRecord, DamagedBodiesAreRefused) {
    // The length is 8, but the token count behind it claims 9 bytes.
    TBytes badFormula = {0x14, 0x00, 0x08, 0x00, 0x09, 0x00, 0, 0, 0, 0, 0, 0};
    TBytes badKey = Cat({Sub(ftPioGrbit, {0x10, 0}), {0x09, 0x00, 0x06, 0x00, 0, 0, 0xFF, 0xFF, 0x00, 0x10}});
    struct Case {
        const char *name;
        TBytes body;
        const char16_t *expected;
    };
    // In the first case 4 bytes of header and 0x40 of data make 68, while 6 bytes remain after the
    // 22 of the common subrecord.
    const Case cases[] = {
        {"subrecord longer than the body", Cat({Cmo(8, 1), TBytes{0x0D, 0x00, 0x40, 0x00, 1, 2}}),
         u"subrecord 0x0D at body offset 22: needs 68 bytes, 6 are left"},
        {"cut inside a subrecord header", Cat({Cmo(8, 1), TBytes{0x0D, 0x00, 0x01}}), u"subrecord 0x0D"},
        {"formula with more tokens than bytes", Cat({Cmo(0x0B, 1), badFormula}),
         u"object formula declares 9 token bytes in 8"},
        {"control key past the subrecord", Cat({Cmo(8, 1), badKey}), u"subrecord 0x09"},
        {"a lone odd byte", Cat({Cmo(8, 1), TBytes{7}}), u"a subrecord of one byte"},
    };
    for (const Case &c : cases) {
        try {
            TObjRecord::CreateFromBiff(c.body);
            ADD_FAILURE() << c.name;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4) << c.name;
            EXPECT_NE(e.Message().find(c.expected), std::u16string::npos) << c.name;
        }
    }
}

// The edges of an object formula: the 6-byte head, the token count against the bytes, and the
// reserved top bit of the count.
TEST(ObjRecord, FormulaHeadAndTokenCountEdges) {
    // The head is a 2-byte count and 4 more bytes. A length of 5 can't hold it, and a length of 8
    // leaves 2 bytes for the 3 tokens declared.
    const std::pair<TBytes, const char16_t *> refused[] = {
        {{0x14, 0x00, 0x05, 0x00, 0, 0, 0, 0, 0, 0}, u"object formula of 5 bytes has no room for its token count"},
        {{0x14, 0x00, 0x08, 0x00, 0x03, 0x00, 0, 0, 0, 0, 0, 0}, u"object formula declares 3 token bytes in 8"},
    };
    for (const auto &[formula, expected] : refused) {
        try {
            TObjRecord::CreateFromBiff(Cat({Cmo(0x0B, 1), Sub(ftCbls, TBytes(12, 0)), formula, End}));
            ADD_FAILURE() << formula.size();
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_NE(e.Message().find(expected), std::u16string::npos) << formula.size();
        }
    }
    TBytes flagged = RefFormula();
    // Sets the top bit of the count, making it 0x8005. The reader has to mask it to 5, or the
    // formula would be refused as longer than its bytes.
    flagged[3] = 0x80;
    auto box = TObjRecord::CreateFromBiff(Cat({Cmo(0x0B, 3), Sub(ftCbls, TBytes(12, 0)), {0x14, 0x00}, flagged, End}));
    EXPECT_TRUE(box->FormulaSubrecordOf(ftCblsFmla)->Formula.IsOneReference());
}

} // namespace
} // namespace sheet
