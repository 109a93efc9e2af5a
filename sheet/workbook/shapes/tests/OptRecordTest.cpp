// The shape property table: parsing and rebuilding, the default-removal rule, strings, fixed
// point, flags, damaged tables, pictures with their reference counts, and copies.
#include <gtest/gtest.h>

// Before any header that brings in Qt's keywords.
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/workbook/shapes/OptTemplates.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/shapes/BlipEntry.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"

namespace sheet {
namespace {

// Builds shape property tables byte by byte, parses them into TEscherOPTRecord and checks the
// values, counts, sizes and rebuilt bytes that come back. In the parsing tests TEntry rows go
// through Table to a body, Parsed wraps it in a header that carries the entry count, and the
// record's getters, setters and BuildBody are compared with expected words. The picture tests also
// need a TStore: records find the store through its group cache and change its reference counts,
// also when they are destroyed, so the store must outlive them. The remaining tests start from
// CreateEmpty, MakeBlipStoreEntry or a template and parse nothing.
struct TEntry {
    int Word;
    std::uint32_t Op;
    TBytes Data; // complex bytes, in order after the fixed part
};

// Lays out a property table: six bytes for an entry, the id word and then the operand, both
// little-endian, so {0x0181, 2} becomes 81 01 02 00 00 00. The operand is written as given and is
// not computed from Data, which lets a test declare a length that does not match the bytes.
TBytes Table(const std::vector<TEntry> &entries) {
    TBytes fixed, complex;
    for (const TEntry &e : entries) {
        fixed.push_back(static_cast<std::uint8_t>(e.Word));
        fixed.push_back(static_cast<std::uint8_t>(e.Word >> 8));
        for (int i = 0; i < 4; ++i)
            fixed.push_back(static_cast<std::uint8_t>(e.Op >> (8 * i)));
        // Complex bytes are gathered apart because they follow the last fixed entry, in entry
        // order, and not the entry they belong to.
        complex.insert(complex.end(), e.Data.begin(), e.Data.end());
    }
    fixed.insert(fixed.end(), complex.begin(), complex.end());
    return fixed;
}

// Puts the body under a record header and reads it. The count is passed separately from the body,
// so a test can claim more entries than there are bytes for. The caches may stay null as long as
// no entry refers to a stored picture or needs a palette.
std::unique_ptr<TEscherOPTRecord> Parsed(const TBytes &body, int count, TEscherDwgGroupCache *group = nullptr,
                                         TEscherDwgCache *drawing = nullptr) {
    TEscherRecordHeader h;
    // The version 3 sits in the low four bits and the entry count in the twelve above; five
    // entries give 0x53.
    h.Pre = static_cast<std::uint16_t>(3 | count << 4);
    h.Id = EscherOptId;
    h.Size = static_cast<std::uint32_t>(body.size());
    auto opt = std::make_unique<TEscherOPTRecord>(h, group, drawing, nullptr);
    opt->ReadBody(body.data(), static_cast<int>(body.size()));
    return opt;
}

// The entries come in shuffled id order. The two top bits of the id word are flags and not part of
// the id, so 0x4186 is looked up as 0x0186, and they must be written back as read, even for the
// unknown id 0x0999.
TEST(OptRecord, ReadTableWritesBackInIdOrderWithItsOwnFlags) {
    const TBytes name{'B', 0, 'o', 0, 'x', 0, 0, 0};
    const TBytes unknown{1, 2, 3};
    // The name's operand counts bytes with the terminating zero: four UTF-16 units make 8.
    const TBytes body = Table({{0x0181, 0x08000041, {}},
                               {0x8000 | 0x0380, 8, name},
                               {0x0004, 0x00018000, {}},
                               {0xC000 | 0x0999, 3, unknown},
                               {0x4186, 0, {}}});
    auto opt = Parsed(body, 5);
    EXPECT_EQ(opt->Count(), 5);
    EXPECT_EQ(opt->ShapeName(), u"Box");
    // The angle is 16.16 fixed point: 0x00018000 / 65536 = 1.5.
    EXPECT_DOUBLE_EQ(opt->Rotation(), 1.5);
    // A picture entry with operand 0 refers to nothing, so it parses without a picture store,
    // unlike 0x4104 with operand 1 in DamagedTablesAreRefused.
    EXPECT_EQ(opt->Find(0x0186)->Kind(), evkEmptyBlip);
    EXPECT_TRUE(opt->PictureDefaults);
    // Sorting the entries also moves their complex bytes: the name now precedes the unknown data
    // because 0x0380 is below 0x0999.
    const TBytes expected = Table({{0x0004, 0x00018000, {}},
                                   {0x0181, 0x08000041, {}},
                                   {0x4186, 0, {}},
                                   {0x8000 | 0x0380, 8, name},
                                   {0xC000 | 0x0999, 3, unknown}});
    EXPECT_EQ(opt->BuildBody(), expected);
    // Size has to match the rebuilt body: 5 entries x 6 bytes + 8 + 3 = 41.
    EXPECT_EQ(opt->Size, static_cast<std::int64_t>(expected.size()));
}

TEST(OptRecord, ArrayPropertyLengthComesFromItsHeader) {
    // Three 4-byte elements declared as 0xFFF0, the operand claiming 2 bytes.
    const TBytes array{3, 0, 3, 0, 0xF0, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    // The length is taken from the array itself: 6 header bytes + 3 elements x 4 = 18. The operand
    // 2 is not believed, and BuildBody writes the true 18 in its place, at offset 2 behind the id
    // word.
    auto opt = Parsed(Table({{0x8000 | 0x0145, 2, array}}), 1);
    EXPECT_EQ(opt->GetComplex(0x0145), array);
    EXPECT_EQ(ReadUInt32LE(opt->BuildBody(), 2), array.size());
}

TEST(OptRecord, EveryGeometryArrayTakesItsLengthFromItsHeader) {
    // As LibreOffice writes a rectangle's geometry: each array's operand without its 6-byte
    // header, the shape's name after them.
    const TBytes name{'I', 0, 'N', 0, 'I', 0, 'T', 0, 0, 0};
    // One element of 4 bytes behind a 6-byte header makes 10 bytes, while the operand below says
    // 4.
    const TBytes pair{1, 0, 1, 0, 4, 0, 7, 0, 0, 0};
    std::vector<TEntry> entries;
    for (int id : {0x0145, 0x0146, 0x0151, 0x0152, 0x0155, 0x0156, 0x0157})
        entries.push_back({0x8000 | id, 4, pair});
    entries.push_back({0x8000 | 0x0380, 10, name});
    auto opt = Parsed(Table(entries), static_cast<int>(entries.size()));
    // The name is the last complex value, so it shows that the seven arrays before it were
    // measured right: one array cut to its operand would shift the name by 6 bytes.
    EXPECT_EQ(opt->ShapeName(), u"INIT");
    for (int id : {0x0145, 0x0146, 0x0151, 0x0152, 0x0155, 0x0156, 0x0157})
        EXPECT_EQ(opt->GetComplex(id), pair) << id;
}

// A table whose parts do not fit its body must be refused with adapter error 20 and not read past
// the end.
TEST(OptRecord, DamagedTablesAreRefused) {
    struct TCase {
        const char *What;
        TBytes Body;
        int Count;
    };
    // The first case claims 2 entries, 12 bytes, in a 6-byte body; the second wants 40 name bytes
    // where 2 exist; the third has 2 of the 6 array header bytes; the last asks for 6 + 65535 x 8
    // bytes.
    const std::vector<TCase> cases = {
        {"entry past the body", Table({{0x0181, 1, {}}}), 2},
        {"complex value past the body", Table({{0x8000 | 0x0380, 40, {'a', 0}}}), 1},
        {"array header past the body", Table({{0x8000 | 0x0145, 6, {1, 0}}}), 1},
        {"array larger than the body", Table({{0x8000 | 0x0145, 6, {0xFF, 0xFF, 0, 0, 8, 0}}}), 1},
    };
    for (const TCase &c : cases) {
        try {
            // Reaching the next line means the damaged table was accepted, which has to fail the
            // test, since no EXPECT would run otherwise.
            Parsed(c.Body, c.Count);
            ADD_FAILURE() << c.What;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 20) << c.What;
        }
    }
    // A repeated id is an error when the values are complex; for simple values the last one wins,
    // as the next test shows.
    EXPECT_THROW(Parsed(Table({{0x8000 | 0x0380, 2, {'a', 0}}, {0x8000 | 0x0380, 2, {'b', 0}}}), 2), Exception);
    // A picture reference without a picture store.
    EXPECT_THROW(Parsed(Table({{0x4104, 1, {}}}), 1), Exception);
}

// The header says 2 entries but both have one id, so Count becomes 1 and the rebuilt table has a
// single entry. Keeping the header's count would make a reader look for 6 bytes that are not
// there.
TEST(OptRecord, RepeatedSimpleIdKeepsTheLastValueAndCountsOnce) {
    auto opt = Parsed(Table({{0x0181, 1, {}}, {0x0181, 2, {}}}), 2);
    EXPECT_EQ(opt->Count(), 1);
    EXPECT_EQ(opt->GetUInt(0x0181, 0), 2u);
    EXPECT_EQ(opt->BuildBody(), Table({{0x0181, 2, {}}}));
}

// Runs setters in a row on one table. After each change Size and Instance must describe what is
// stored at that moment, because the header is written from them.
TEST(OptRecord, SettersDropDefaultsAndKeepCountAndLengthInStep) {
    auto opt = Parsed(Table({{0x0108, 0x8000, {}}}), 1);
    // 0x10000 is the default contrast, so setting it removes the entry that was read instead of
    // storing the default.
    opt->SetContrast(0x10000);
    EXPECT_FALSE(opt->Has(0x0108));
    EXPECT_EQ(opt->Size, 0);
    EXPECT_EQ(opt->Instance(), 0);
    opt->SetShapeName(u"Named");
    // Six bytes for the entry and 12 for the name: five letters and the terminator, two bytes
    // each.
    EXPECT_EQ(opt->Size, 6 + 12);
    // A name set through the API is written with both flag bits, while a parsed one keeps the
    // flags it came with.
    EXPECT_EQ(ReadUInt16LE(opt->BuildBody(), 0), 0xC000 | 0x0380);
    // An empty string removes the property; no entry with a lone terminator is left.
    opt->SetString(0x0380, u"");
    EXPECT_EQ(opt->Count(), 0);
    // The encoding depends on the id: 0x030C is stored as UTF-8 with one zero byte, so the
    // accented letter takes C3 A9 00, whereas the shape name above uses two bytes per unit.
    opt->SetString(0x030C, u"é");
    EXPECT_EQ(opt->GetComplex(0x030C), (TBytes{0xC3, 0xA9, 0}));
    EXPECT_EQ(opt->GetString(0x030C), u"é");
    opt->SetString(0x00C1, u"ab");
    EXPECT_EQ(opt->GetComplex(0x00C1), (TBytes{'a', 'b', 0}));
    // Two entries of 6 bytes, each with 3 bytes of text: 18 in all.
    EXPECT_EQ(opt->Size, 6 + 3 + 6 + 3);
    EXPECT_EQ(opt->Instance(), 2);
}

// A value is multiplied by 65536 and kept in two's complement: 90.25 gives 0x5A for 90 and 0x4000
// for the quarter. On the way back the word must be taken as signed, or 0xFFFF8000 would read as
// almost 65536 and not as -0.5.
TEST(OptRecord, FixedPointBothWays) {
    const std::vector<std::pair<double, std::uint32_t>> cases = {
        {-0.5, 0xFFFF8000u}, {1.5, 0x00018000u}, {0, 0}, {-1, 0xFFFF0000u}, {90.25, 0x005A4000u}};
    for (const auto &[value, op] : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(ToFixed(value)), op) << value;
        EXPECT_DOUBLE_EQ(FromFixed(op), value) << value;
    }
}

// A flag takes two bits of its word: the value, and 16 bits higher a use bit that says the value
// counts. Without the use bit a getter falls back to a default.
TEST(OptRecord, FlagsWithTheirUseBits) {
    auto opt = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    // With no entry at all the answer is the table's PictureDefaults.
    EXPECT_TRUE(opt->LockAspectRatio() == opt->PictureDefaults);
    opt->SetLockAspectRatio(false);
    // False is stored as the use bit alone: value bit 0x80 is clear and 0x80 << 16 = 0x00800000 is
    // set.
    EXPECT_EQ(opt->GetUInt(0x007F, 0), 0x00800000u);
    // The default passed is true, so a false result shows that the use bit was honoured.
    EXPECT_FALSE(opt->GetFlag(0x007F, 0x80, true));
    opt->SetLockAspectRatio(true);
    EXPECT_EQ(opt->GetUInt(0x007F, 0), 0x00800080u);
    opt->SetVisible(false);
    EXPECT_FALSE(opt->IsVisible());
    opt->SetVisible(true);
    // Visibility is stored inverted: the bit 0x2 means hidden, so a visible shape has it clear
    // with its use bit 0x00020000 still set.
    EXPECT_EQ(opt->GetUInt(0x03BF, 0), 0x00020000u);
    EXPECT_TRUE(opt->IsVisible());
    // An unset use bit counts as true: setting true stores nothing.
    opt->SetFlagBit(true, 0x01FF, 3);
    EXPECT_FALSE(opt->Has(0x01FF));
    // Bit 3 is 0x8 and its use bit 0x00080000. False differs from the default, so this time an
    // entry appears, and HasLine reads the same bit.
    opt->SetFlagBit(false, 0x01FF, 3);
    EXPECT_EQ(opt->GetUInt(0x01FF, 0), 0x00080000u);
    EXPECT_FALSE(opt->HasLine());
}

// The lower bound belongs to the range, as 0x0080 goes with it. The neighbours 0x007F and 0x0100
// stay, and Size drops to 2 x 6 = 12.
TEST(OptRecord, RemovePropertyRangeTakesOnlyTheRange) {
    auto opt = Parsed(Table({{0x007F, 1, {}}, {0x0080, 2, {}}, {0x0085, 1, {}}, {0x00BF, 8, {}}, {0x0100, 5, {}}}), 5);
    opt->RemovePropertyRange(0x80, 0xFF);
    EXPECT_EQ(opt->SortedPropertyIds(), (std::vector<int>{0x007F, 0x0100}));
    EXPECT_EQ(opt->Size, 12);
}

// The description in 0x0381 wins once it is there; until then the picture name is returned in its
// place.
TEST(OptRecord, AltTextFallsBackToThePictureName) {
    auto opt = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    opt->SetImageName(u"photo.png");
    EXPECT_EQ(opt->AltText(), u"photo.png");
    opt->SetString(0x0381, u"Described");
    EXPECT_EQ(opt->AltText(), u"Described");
}

// A crop of zeros equals no crop, so the four entries are taken out and the table ends up empty,
// not holding four zeros.
TEST(OptRecord, CropZeroRemovesAllFour) {
    auto opt = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    opt->SetCropping({1, 2, 3, 4});
    EXPECT_EQ(opt->GetCropping(), (TCropRect{1, 2, 3, 4}));
    opt->SetCropping({});
    EXPECT_EQ(opt->Count(), 0);
}

// A workbook picture store for the picture tests.
struct TStore {
    // The tests hand records nothing but &Group, so the store has to be reachable through the
    // group cache it is built with here.
    TStore() {
        TEscherRecordHeader h;
        // The version nibble 0xF marks a container record.
        h.Pre = 0xF;
        h.Id = EscherBStoreId;
        Store = std::make_unique<TEscherBStoreRecord>(h, &Group, nullptr, nullptr);
    }
    // Group is declared before Store so that it is destroyed after it and the store never outlives
    // its cache.
    TEscherDwgGroupCache Group;
    std::unique_ptr<TEscherBStoreRecord> Store;
};

// A PNG signature with a few bytes behind it, not a picture that could be decoded; the tests need
// the bytes to be stored and compared. OtherPng differs after the signature, so it counts as
// another picture.
const TBytes Png{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3};
const TBytes OtherPng{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 9, 9};

TEST(OptRecord, EqualPicturesShareOneEntryCountedPerReference) {
    TStore s;
    TEscherDwgCache drawing;
    auto a = TEscherOPTRecord::CreateEmpty(&s.Group, &drawing, nullptr);
    auto b = TEscherOPTRecord::CreateEmpty(&s.Group, &drawing, nullptr);
    // Both tables set the same bytes, and the store recognises the content: one entry, counted
    // twice.
    a->SetBlipProperty(0x0104, Png, xitPng);
    b->SetBlipProperty(0x0104, Png, xitPng);
    ASSERT_EQ(s.Store->BlipCount(), 1);
    TEscherBSERecord *bse = a->FindBlip(0x0104);
    EXPECT_EQ(bse->BlipReferenceCount(), 2u);
    EXPECT_EQ(a->BlipIndex(0x0104), 1);
    // The entry is written with the picture flag 0x4000, and its operand is the 1-based index in
    // the store, not the picture itself.
    EXPECT_EQ(ReadUInt16LE(a->BuildBody(), 0), 0x4104);
    EXPECT_EQ(ReadUInt32LE(a->BuildBody(), 2), 1u);
    // The drawing lists references, not pictures: two tables, two items, though the store has one
    // entry.
    EXPECT_EQ(drawing.Blips.size(), 2u);
    // Replacing b's picture adds the new one and gives back one reference to the old, which
    // survives because a still uses it. That is why bse may still be read below.
    b->SetImageData(OtherPng, xitPng);
    EXPECT_EQ(s.Store->BlipCount(), 2);
    EXPECT_EQ(bse->BlipReferenceCount(), 1u);
    // Destroying a table releases its picture, and the entry leaves the store with its last
    // reference.
    b.reset();
    EXPECT_EQ(s.Store->BlipCount(), 1);
    a.reset();
    EXPECT_EQ(s.Store->BlipCount(), 0);
    EXPECT_TRUE(drawing.Blips.empty());
}

TEST(OptRecord, PictureFillsGoToTheStoreAndReadBack) {
    TStore s;
    TEscherDwgCache drawing;
    auto opt = TEscherOPTRecord::CreateEmpty(&s.Group, &drawing, nullptr);
    auto pictureFill = [](std::unique_ptr<TBlipFillMode> mode) {
        return NewShapeFill(true, CreateBlipFill(0, false, CreateBlip(0, Png, u"", u"image/png"),
                                                 NullableTDrawingRelativeRect(), std::move(mode)));
    };
    // Stretched: fill type 3; tiled: 2. Setting it again keeps one picture counted once.
    struct Case {
        bool stretch;
        int fillType;
    } cases[] = {{true, 3}, {false, 2}};
    // Both rounds use the same table, so the second replaces the first round's fill. A reference
    // not given back would show as a count of 2.
    for (const Case &c : cases) {
        std::unique_ptr<TBlipFillMode> mode;
        if (c.stretch)
            mode = std::make_unique<TBlipFillStretch>();
        else
            mode = std::make_unique<TBlipFillTile>();
        opt->SetFill(nullptr, pictureFill(std::move(mode)), true, 0);
        EXPECT_EQ(opt->GetUInt(0x0180, 0), static_cast<std::uint32_t>(c.fillType));
        EXPECT_EQ(opt->BlipType(0x0186), xitPng);
        ASSERT_EQ(s.Store->BlipCount(), 1);
        EXPECT_EQ(opt->FindBlip(0x0186)->BlipReferenceCount(), 1u);
        // Dropping the fill object kept in the record makes GetFill rebuild it from the table and
        // the store; without this the check could pass on the object just set.
        opt->Fill.reset();
        const IShapeFill back = opt->GetFill(nullptr, true, false);
        ASSERT_TRUE(back);
        const auto *blip = dynamic_cast<const TBlipFill *>(back->OwnFill().get());
        ASSERT_NE(blip, nullptr);
        // The cast yields null for a tiled fill, so the comparison covers both rounds.
        EXPECT_EQ(dynamic_cast<const TBlipFillStretch *>(blip->FillMode()) != nullptr, c.stretch);
    }
    opt.reset();
    EXPECT_EQ(s.Store->BlipCount(), 0);
    // A table outside any picture store keeps the picture in its fill alone.
    auto loose = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    // Without a store there is no index to write, so not even the fill type 0x0180 is set; the
    // fill lives in the record's Fill member.
    loose->SetFill(nullptr, pictureFill(nullptr), true, 0);
    EXPECT_FALSE(loose->Has(0x0180));
    EXPECT_TRUE(loose->Fill);
}

TEST(OptRecord, FileCountsBelowTheReferencesAreRaisedWhileLoading) {
    TStore s;
    auto entry = MakeBlipStoreEntry(Png, xitPng, &s.Group);
    entry->SetParent(s.Store.get());
    // The entry is put in by hand, past SetBlipProperty, which would have counted the reference.
    s.Store->Children.Add(std::move(entry)); // its count, as a damaged file may say, is 0
    TEscherDwgCache drawing;
    // Each parsed reference has to be covered by the count: two tables raise 0 to 2. If it stayed
    // lower, destroying a would remove an entry that b still points to.
    auto a = Parsed(Table({{0x4104, 1, {}}}), 1, &s.Group, &drawing);
    auto b = Parsed(Table({{0x4104, 1, {}}}), 1, &s.Group, &drawing);
    EXPECT_EQ(a->FindBlip(0x0104)->BlipReferenceCount(), 2u);
    a.reset();
    ASSERT_EQ(s.Store->BlipCount(), 1);
    // The index is still 1 after a has gone, as the entry kept its place.
    EXPECT_EQ(b->BlipIndex(0x0104), 1);
    b.reset();
    EXPECT_EQ(s.Store->BlipCount(), 0);
}

// Operations that change pictures throw when the store or the picture property is missing, while
// the plain queries answer -1 and xitUnknown.
TEST(OptRecord, PictureOperationsNeedTheirStoreAndProperties) {
    auto opt = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    EXPECT_THROW(opt->StoreBlip(Png, xitPng), Exception);
    try {
        opt->ReplaceBlip(nullptr);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 25);
    }
    EXPECT_EQ(opt->BlipIndex(0x0104), -1);
    EXPECT_EQ(opt->BlipType(0x0104), xitUnknown);
}

TEST(OptRecord, BlipStoreEntryIsNamedByTheMd5OfThePicture) {
    const TBytes abc{'a', 'b', 'c'};
    // The bytes are no real PNG: the entry's kind comes from the argument and not from the
    // content, which allows a text with a well-known MD5.
    auto bse = MakeBlipStoreEntry(abc, xitPng, nullptr);
    const TBytes md5{0x90, 0x01, 0x50, 0x98, 0x3C, 0xD2, 0x4F, 0xB0, 0xD6, 0x96, 0x3F, 0x7D, 0x28, 0xE1, 0x7F, 0x72};
    EXPECT_EQ(TBytes(bse->Body.begin() + 2, bse->Body.begin() + 18), md5);
    EXPECT_EQ(bse->Body[0], 6); // PNG
    // 36 bytes of store entry, 8 of blip header, 16 of MD5, one tag byte and the 3 picture bytes
    // make 64.
    EXPECT_EQ(bse->Size, 36 + 8 + 16 + 1 + 3);
    // The blip header starts at 36 with its version and instance word, so the record id lies at
    // 38.
    EXPECT_EQ(ReadUInt16LE(bse->Body, 38), 0xF01E);
    TMemoryStream picture;
    int type = -1;
    bse->SavePicture(&picture, type);
    EXPECT_EQ(type, xitPng);
    EXPECT_EQ(picture.Data(), abc);
}

TEST(OptRecord, MetafileEntryInflatesBackToThePicture) {
    // Only the record type and the frame are filled in, as four little-endian words from offset
    // 24; small values fit the first byte of each.
    TBytes emf(64, 0);
    emf[0] = 1;
    emf[24] = 10; // frame 10,20 - 110,220
    emf[28] = 20;
    emf[32] = 110;
    emf[36] = 220;
    auto bse = MakeBlipStoreEntry(emf, xitEmf, nullptr);
    EXPECT_EQ(bse->Body[0], 2);
    TMemoryStream picture;
    int type = -1;
    bse->SavePicture(&picture, type);
    EXPECT_EQ(type, xitEmf);
    // Metafiles are kept compressed, so the comparison covers the deflate and inflate steps as
    // well as the header.
    EXPECT_EQ(picture.Data(), emf);
}

TEST(OptRecord, BlipStoreEntryOfEachPictureKind) {
    // A placeable metafile: key, handle, bounds -5,-6 .. 100,200, 96 dpi, reserved, checksum.
    TBytes wmf{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0xFB, 0xFF, 0xFA, 0xFF, 100, 0, 200, 0, 96, 0, 0, 0, 0, 0, 0, 0};
    const TBytes records{1, 0, 9, 0, 0, 3, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    wmf.insert(wmf.end(), records.begin(), records.end());
    // A 1 x 1 24-bit bitmap with its file header.
    TBytes bmp{'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    bmp.resize(54, 0);
    bmp.insert(bmp.end(), {0x10, 0x20, 0x30, 0});
    // Picture is a reference on purpose: the loop tells the placeable metafile from the bare one
    // by address. A Blip of 0 means that the size is not checked for that case.
    struct TCase {
        const TBytes &Picture;
        int Type, WinType, RecordType, Instance;
        std::size_t Blip; // bytes of the blip body after the UID
    } cases[] = {
        {wmf, xitWmf, 3, 0xF01B, 0x216, 0},
        {records, xitWmf, 3, 0xF01B, 0x216, 0},
        {bmp, xitBmp, 7, 0xF01F, 0x7A8, 1 + 44},
        {bmp, 9, 1, 0xF019, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.RecordType);
        auto bse = MakeBlipStoreEntry(c.Picture, c.Type, nullptr);
        EXPECT_EQ(bse->Body[0], c.WinType);
        EXPECT_EQ(bse->Body[1], 4);
        // The instance fills the twelve bits above the version nibble, hence the shift by 4.
        EXPECT_EQ(ReadUInt16LE(bse->Body, 36) >> 4, c.Instance);
        EXPECT_EQ(ReadUInt16LE(bse->Body, 38), c.RecordType);
        const std::uint32_t blipSize = ReadUInt32LE(bse->Body, 40);
        // The entry states the length of the whole blip record, so it is 8 more than the size in
        // the blip's own header.
        EXPECT_EQ(ReadUInt32LE(bse->Body, 20), blipSize + 8);
        EXPECT_EQ(bse->Size, 36 + 8 + blipSize);
        if (c.Blip)
            EXPECT_EQ(blipSize, 16 + c.Blip);
        // A bitmap is stored without its 14-byte file header: 58 - 14 = 44 bytes behind the 0xFF
        // tag. Saving must put the header back to match the input exactly.
        if (c.Type == xitBmp) {
            EXPECT_EQ(bse->Body[44 + 16], 0xFF);
            TMemoryStream picture;
            int type = -1;
            bse->SavePicture(&picture, type);
            EXPECT_EQ(picture.Data(), bmp);
        }
        if (c.Type == xitWmf) {
            // Metafile header: the size as given, the bounds, the fixed size, deflate, no filter.
            const std::size_t at = 44 + 16;
            EXPECT_EQ(ReadUInt32LE(bse->Body, at), c.Picture.size());
            const bool placeable = &c.Picture == &wmf;
            const std::int32_t bounds[4] = {placeable ? -5 : 0, placeable ? -6 : 0, placeable ? 100 : 0,
                                            placeable ? 200 : 0};
            // The bounds are 16-bit in the file and 32-bit here, so 0xFFFB has to be sign-extended
            // to -5 and not read as 65531.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(static_cast<std::int32_t>(ReadUInt32LE(bse->Body, at + 4 + 4 * i)), bounds[i]) << i;
            EXPECT_EQ(ReadUInt32LE(bse->Body, at + 20), 0x00FFF018u);
            EXPECT_EQ(ReadUInt32LE(bse->Body, at + 24), 0x00FFF018u);
            EXPECT_EQ(bse->Body[at + 32], 0);
            EXPECT_EQ(bse->Body[at + 33], 0xFE);
            TMemoryStream picture;
            int type = -1;
            bse->SavePicture(&picture, type);
            EXPECT_EQ(type, xitWmf);
            // The records come back behind a placeable header of the same bounds.
            ASSERT_EQ(picture.Data().size(), 22 + records.size());
            EXPECT_EQ(TBytes(picture.Data().begin() + 22, picture.Data().end()), records);
            EXPECT_EQ(TBytes(picture.Data().begin() + 6, picture.Data().begin() + 14),
                      placeable ? TBytes(wmf.begin() + 6, wmf.begin() + 14) : TBytes(8, 0));
        }
    }
}

TEST(OptRecord, MetafileSizeIsClampedToItsField) {
    // The size is the frame's sides x 360; a frame from the file's bytes may not fit 32 bits.
    struct TCase {
        std::int32_t Left, Top, Right, Bottom;
        std::int32_t Width, Height;
    };
    // Side length is (110 - 10) x 360 = 36000 for the first case. In the second the width alone is
    // 4294967295 before scaling, so both the difference and the product need more than 32 bits.
    // The third runs right to left and must clamp at the negative end, while its height of -100 x
    // 360 still fits.
    const TCase cases[] = {
        {10, 20, 110, 220, 36000, 72000},
        {-2147483647 - 1, 0, 2147483647, 100, 2147483647, 36000},
        {2147483647, 100, -2147483647 - 1, 0, -2147483647 - 1, -36000},
        {0x3C3F786D, 0x6C207665, 0x7273696F, 0x6E3D2231, 2147483647, 2147483647}, // XML text read as a frame
    };
    for (const TCase &c : cases) {
        TBytes emf(64, 0);
        emf[0] = 1;
        // Writes each side as a little-endian word over the frame fields; going through an
        // unsigned type keeps the shift well defined for negative values.
        for (auto [at, value] : {std::pair{24, c.Left}, {28, c.Top}, {32, c.Right}, {36, c.Bottom}})
            for (int i = 0; i < 4; ++i)
                emf[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        auto bse = MakeBlipStoreEntry(emf, xitEmf, nullptr);
        // BSE body (36), blip header (8), uid (16), uncompressed size (4), bounds (16): then the size.
        EXPECT_EQ(static_cast<std::int32_t>(ReadUInt32LE(bse->Body, 80)), c.Width) << c.Left;
        EXPECT_EQ(static_cast<std::int32_t>(ReadUInt32LE(bse->Body, 84)), c.Height) << c.Top;
    }
}

struct TPalette : IFormatsWorkbook {
    std::vector<std::uint32_t> Colors;
    int PaletteSize() const override { return static_cast<int>(Colors.size()); }
    // Palette numbers start at 1, and a number outside the palette throws through at().
    std::uint32_t PaletteColor(int n) const override { return Colors.at(n - 1); }
};

TEST(OptRecord, CopyToAnotherWorkbookTurnsChangedPaletteColorsIntoRgb) {
    TPalette from, to;
    from.Colors = {0xFF000000, 0xFFFFFFFF, 0xFF112233};
    to.Colors = {0xFF000000, 0xFFFFFFFF, 0xFF445566};
    TEscherDwgCache source, target;
    source.Workbook = &from;
    target.Workbook = &to;
    // Palette operands are 7 above the palette number: 0x0A is the third colour, which differs
    // between the workbooks, and 0x09 the second, which does not.
    auto opt = Parsed(Table({{0x0181, 0x0800000A, {}}, {0x0183, 0x08000009, {}}, {0x0182, 0x0800000A, {}}}), 3, nullptr,
                      &source);
    TEscherRecordPtr copy = opt->CopyForSheet(0, 0, nullptr, nullptr, &target);
    auto *c = static_cast<TEscherOPTRecord *>(copy.get());
    // The copy must look the same in a workbook with another palette, so 0xFF112233 becomes a
    // fixed colour, written with red in the lowest byte: 0x01332211.
    EXPECT_EQ(c->GetUInt(0x0181, 0), 0x01332211u);
    EXPECT_EQ(c->GetUInt(0x0183, 0), 0x08000009u); // the same colour in both palettes
    // The same operand stays untouched under 0x0182: the id decides what is a colour, not the bits
    // of the value.
    EXPECT_EQ(c->GetUInt(0x0182, 0), 0x0800000Au); // not a colour
    EXPECT_EQ(c->BuildBody().size(), 18u);
}

TEST(OptRecord, CopyToAnotherStoreCopiesThePicture) {
    TStore a, b;
    TEscherDwgCache drawing, other;
    auto opt = TEscherOPTRecord::CreateEmpty(&a.Group, &drawing, nullptr);
    opt->SetBlipProperty(0x0104, Png, xitPng);
    // The new group cache decides which store the copy uses; an index into the old store would be
    // meaningless there.
    TEscherRecordPtr copy = opt->CopyForSheet(0, 0, nullptr, &b.Group, &other);
    auto *c = static_cast<TEscherOPTRecord *>(copy.get());
    ASSERT_EQ(b.Store->BlipCount(), 1);
    // Each store counts its own reference, so copying leaves the source at 1 and does not raise it
    // to 2.
    EXPECT_EQ(c->FindBlip(0x0104)->BlipReferenceCount(), 1u);
    EXPECT_EQ(opt->FindBlip(0x0104)->BlipReferenceCount(), 1u);
    EXPECT_EQ(other.Blips.size(), 1u);
}

TEST(OptTemplates, NoteTableHidesTheBoxAndFillsItWithTheTooltipColour) {
    auto opt = CreateNoteOPT(nullptr, nullptr, nullptr);
    EXPECT_EQ(opt->Count(), 9);
    EXPECT_EQ(opt->Instance(), 9);
    // Nine entries of 6 bytes: the note table holds no complex values.
    EXPECT_EQ(opt->Size, 54);
    EXPECT_EQ(opt->GetColor(0x0181, 0, 0, true, nullptr, 1).Kind, dcSystem);
    EXPECT_EQ(opt->GetColor(0x0181, 0, 0, true, nullptr, 1), TDrawingColor::FromSystem(21));
    EXPECT_FALSE(opt->IsVisible());
}

TEST(OptTemplates, EveryTemplateBuildsTheTableItLists) {
    using TMaker =
        std::unique_ptr<TEscherOPTRecord> (*)(TEscherDwgGroupCache *, TEscherDwgCache *, TEscherContainerRecord *);
    const std::vector<std::tuple<const char *, TMaker, int>> cases = {{"shape", CreateShapeOPT, 2},
                                                                      {"group", CreateGroupOPT, 3},
                                                                      {"chart", CreateChartOPT, 5},
                                                                      {"drop-down", CreateAutoFilterDropDownOPT, 4},
                                                                      {"check box", CreateCheckBoxOPT, 10},
                                                                      {"button", CreateButtonOPT, 10},
                                                                      {"group box", CreateGroupBoxOPT, 8},
                                                                      {"label", CreateLabelOPT, 9},
                                                                      {"combo box", CreateComboBoxOPT, 5},
                                                                      {"list box", CreateListBoxOPT, 4},
                                                                      {"scroll bar", CreateScrollControlOPT, 3},
                                                                      {"defaults", CreateDefaultOPT, 3}};
    for (const auto &[what, make, count] : cases) {
        auto opt = make(nullptr, nullptr, nullptr);
        EXPECT_EQ(opt->Count(), count) << what;
        // Six bytes per entry and nothing more shows that these templates carry no strings or
        // arrays.
        EXPECT_EQ(opt->BuildBody().size(), 6u * count) << what;
    }
}

TEST(OptTemplates, PictureTableStoresTheImageAndTakesItsSettings) {
    TStore s;
    TEscherDwgCache drawing;
    TBaseImageProperties props;
    props.FileName = u"logo.png";
    props.LockAspectRatio = false;
    props.Grayscale = true;
    // The image goes into the store first-hand and the properties become table entries; the shape
    // name is passed apart from the file name.
    auto opt = CreatePictureOPT(Png, xitPng, &props, nullptr, &drawing, &s.Group, u"Picture 1");
    EXPECT_TRUE(opt->HasPictureBlip());
    EXPECT_EQ(opt->FindBlip(0x0104)->BlipReferenceCount(), 1u);
    EXPECT_EQ(opt->ImageName(), u"logo.png");
    EXPECT_EQ(opt->ShapeName(), u"Picture 1");
    EXPECT_FALSE(opt->LockAspectRatio());
    EXPECT_TRUE(opt->PreferRelativeResize());
    EXPECT_TRUE(opt->IsGrayscale());
    auto ole = CreateOleObjectOPT(Png, xitPng, nullptr, nullptr, &drawing, &s.Group, u"", false);
    EXPECT_TRUE(ole->Has(0x033F));
    // The default asked for is 1, so a result of 0 can come only from a stored entry.
    EXPECT_EQ(ole->GetUInt(0x033F, 1), 0u);
}

} // namespace
} // namespace sheet
