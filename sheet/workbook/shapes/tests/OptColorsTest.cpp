// Colours, fills and lines of the shape property table: operands decoded against the workbook's
// palette and the shape's own colours, model colours encoded, fills and lines both ways.
#include <gtest/gtest.h>

#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {
namespace {

// A palette of the given size with a different colour in each entry. Entries are counted from 1,
// so entry 2 is Colors[1], 0xFF010203; a number outside the palette throws from at().
struct TPaletteBook : IFormatsWorkbook {
    explicit TPaletteBook(int size) {
        for (int i = 0; i < size; ++i)
            Colors.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x010203));
    }
    std::vector<std::uint32_t> Colors;
    int PaletteSize() const override { return static_cast<int>(Colors.size()); }
    std::uint32_t PaletteColor(int n) const override { return Colors.at(n - 1); }
};

// A table without a drawing group, drawing or shape behind it, enough for properties that refer to
// no picture.
std::unique_ptr<TEscherOPTRecord> Empty() { return TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr); }

// The top byte says how to read the rest. Under 0x08 it is an index: 0 to 7 are fixed colours, the
// palette starts at 8, so index 9 is entry 2, and higher ones are system colours. Under 0x10 it is
// a system index. Otherwise the bytes are blue, green, red from the top, so 0x336699 gives
// 0xFF996633.
TEST(OptColors, OperandsDecodeByTheirFlagByte) {
    TPaletteBook full(56), short_(10);
    auto opt = Empty();
    struct TCase {
        const char *What;
        std::uint32_t Op;
        const IFormatsWorkbook *Book;
        bool Light;
        TDrawingColor Expected;
    };
    const std::vector<TCase> cases = {
        {"info background", 0x08000050, nullptr, true, TDrawingColor::FromSystem(21)},
        {"palette entry 2", 0x08000009, &full, true, TDrawingColor::FromRgb(full.Colors[1])},
        {"button highlight past the palette", 0x08000045, &short_, true, TDrawingColor::FromSystem(8)},
        {"0xFF counts as no flags", 0xFF0000FF, nullptr, true, TDrawingColor::FromRgb(0xFFFF0000)},
        {"plain RGB flag", 0x01336699, nullptr, true, TDrawingColor::FromRgb(0xFF996633)},
        {"fixed red", 0x08000002, nullptr, true, TDrawingColor::FromRgb(0xFFFF0000)},
        {"index past 80, light", 0x08000100, nullptr, true, TDrawingColor::FromRgb(0xFFFFFFFF)},
        {"index past 80, dark", 0x08000100, nullptr, false, TDrawingColor::FromRgb(0xFF000000)},
        {"unused system index", 0x0800004A, nullptr, true, TDrawingColor::EmptyColor()},
        {"system index 1", 0x10000001, nullptr, true, TDrawingColor::FromSystem(30)},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(opt->DecodeColor(c.Op, c.Book, 0, c.Light), c.Expected) << c.What;
}

// The low byte F0 means the shape's fill colour, property 0x0181, and the bytes above hold a
// modifier and its amount. Darkening by 0x10 scales each channel by 16 / 255: 200, 100, 50 become
// 12, 6, 3, which is 0C0603. Inverting gives 255 - 200 = 55, then 155 and 205.
TEST(OptColors, ShapeRelativeColoursWithModifiers) {
    auto opt = Empty();
    opt->SetValue(0x0181, 0x003264C8); // RGB 200, 100, 50
    EXPECT_EQ(opt->DecodeColor(0x101001F0, nullptr, 0, true), TDrawingColor::FromRgb(0xFF0C0603));
    EXPECT_EQ(opt->DecodeColor(0x100002F0, nullptr, 0, true), TDrawingColor::FromRgb(0xFFFFFFFF)); // lighten by 0
    EXPECT_EQ(opt->DecodeColor(0x100020F0, nullptr, 0, true), TDrawingColor::FromRgb(0xFF379BCD)); // inverted
    // A fill colour that refers to itself ends at the depth limit.
    opt->SetValue(0x0181, 0x100000F0);
    EXPECT_EQ(opt->DecodeColor(0x100000F0, nullptr, 0, true), TDrawingColor::EmptyColor());
}

// The second argument is the system colour to fall back on. System colour 1 has no index, so with
// 28 the result is 0x41, the index of 28. RGB values drop the alpha and swap red and blue: 112233
// is stored as 332211.
TEST(OptColors, ModelColoursEncode) {
    EXPECT_EQ(EncodeColor(nullptr, 30, TDrawingColor::FromSystem(30)), 0x08000040u);
    EXPECT_EQ(EncodeColor(nullptr, 30, TDrawingColor::FromSystem(21)), 0x08000050u);
    EXPECT_EQ(EncodeColor(nullptr, 28, TDrawingColor::FromSystem(1)), 0x08000041u); // no index: the fallback's
    EXPECT_EQ(EncodeColor(nullptr, 30, TDrawingColor::FromRgb(0xFF112233)), 0x00332211u);
}

TEST(OptFills, SolidFillBothWays) {
    auto opt = Empty();
    // A table without fill properties gives null, which is not the same as a shape told to have no
    // fill.
    EXPECT_EQ(opt->GetFill(nullptr, true, false), nullptr);
    opt->SetFill(nullptr, NewShapeFill(true, CreateSolidFill(TDrawingColor::FromRgb(0xFF0080FF))), true, 30);
    EXPECT_EQ(opt->GetUInt(0x0181, 0), 0x00FF8000u);
    // Drops the fill object kept beside the properties, so the next read has to decode the stored
    // values.
    opt->Fill.reset();
    IShapeFill back = opt->GetFill(nullptr, true, false);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->HasFill());
    auto *solid = dynamic_cast<const TSolidFill *>(back->OwnFill().get());
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->Color, TDrawingColor::FromRgb(0xFF0080FF));
}

// Two plain stops at 0 and 1 need no list of shades: property 0x0197 stays absent, yet both stops
// must come back at their ends. Type 4 is the gradient type stored in 0x0180 and passed to the
// read.
TEST(OptFills, TwoStopGradientWritesNoShadesAndReadsBackClosed) {
    auto opt = Empty();
    std::vector<TDrawingGradientStop> stops = {TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFFFF0000), 0),
                                               TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFF0000FF), 1)};
    auto fill = CreateGradientFill({}, true, fmNone, stops, std::make_unique<TDrawingLinearGradient>(90, false));
    opt->SetGradientFill(nullptr, static_cast<const TGradientFill &>(*fill), 30);
    EXPECT_FALSE(opt->Has(0x0197));
    EXPECT_TRUE(opt->StopAlphas.empty());
    EXPECT_EQ(opt->GetUInt(0x0180, 0), 4u);
    EXPECT_FALSE(opt->Has(0x018B)); // 90 - 90 is the default angle
    TFillStylePtr read = opt->GetGradientFill(nullptr, 4);
    auto *g = dynamic_cast<const TGradientFill *>(read.get());
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Stops().size(), 2u);
    EXPECT_EQ(g->Stops().front().Position, 0);
    EXPECT_EQ(g->Stops().back().Position, 1);
}

// A third stop makes the list of shades necessary, and the half-transparent one needs its alpha
// kept beside it.
TEST(OptFills, ManyStopsKeepShadesAndAlphas) {
    auto opt = Empty();
    TDrawingColor half = TDrawingColor::FromRgb(0xFF00FF00);
    half.TransformList.push_back(TColorTransform::Create(ctAlpha, 0.5));
    std::vector<TDrawingGradientStop> stops = {TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFFFF0000), 0),
                                               TDrawingGradientStop::Create(half, 0.5),
                                               TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFF0000FF), 1)};
    // One byte for each stop: 0.5 * 255 = 127.5 is rounded up to 128, and stops without an alpha
    // transform count as 255.
    EXPECT_EQ(TEscherOPTRecord::BuildStopAlphas(stops), (TBytes{255, 128, 255}));
    auto fill = CreateGradientFill({}, true, fmNone, stops, std::make_unique<TDrawingLinearGradient>(0, true));
    opt->SetGradientFill(nullptr, static_cast<const TGradientFill &>(*fill), 30);
    // The array has a header of 6 bytes and 8 bytes for each stop, 30 in all for three.
    EXPECT_EQ(opt->GetComplex(0x0197).size(), 6u + 3 * 8);
    EXPECT_EQ(opt->GetUInt(0x0180, 0), 7u);
    // The stored angle is 90 less the gradient's: 0 gives 90 here, where 90 in the test above gave
    // the default 0 and was left out.
    EXPECT_DOUBLE_EQ(opt->GetFixed(0x018B, 0), 90);
}

TEST(OptLines, LineBitOffMeansNoLineUnlessForced) {
    auto opt = Empty();
    opt->SetValue(0x01C0, 0x000000FF);
    // The high half marks the line bit 0x8 as set on purpose, and the low half leaves it off, so
    // this is an explicit "no line" although a line colour is present.
    opt->SetValue(0x01FF, 0x00080000);
    EXPECT_EQ(opt->GetLine(nullptr), nullptr);
    // A forced read returns an object all the same, but one that reports having no line.
    IShapeLine forced = opt->GetLineStyle(nullptr, true, true, 0, false, true);
    ASSERT_TRUE(forced);
    EXPECT_FALSE(forced->HasLine());
}

TEST(OptLines, ArrowSizesDefaultToMediumAndDefaultsAreNotStored) {
    auto opt = Empty();
    opt->SetValue(0x01C0, 0x00FF0000);
    // Only the tail's arrow type is stored. Its sizes, and everything about the head, have to come
    // from the defaults.
    opt->SetValue(0x01D1, 2);
    IShapeLine line = opt->GetLine(nullptr);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->HasLine());
    EXPECT_EQ(line->GetHeadArrow(nullptr), TLineArrow::Create(0, 1, 1));
    EXPECT_EQ(line->GetTailArrow(nullptr), TLineArrow::Create(2, 1, 1));
    EXPECT_EQ(line->GetWidth(nullptr, 0), DefaultLineWidth());

    auto plain = Empty();
    plain->SetLine(nullptr,
                   NewShapeLineWithStyle(true, CreateLineStyle(CreateSolidFill(TDrawingColor::FromRgb(0xFF123456)),
                                                               NullableInt32(DefaultLineWidth()))),
                   30);
    // The width equals the default and is left out, and a visible line needs no flag, so the
    // colour is the only property written.
    EXPECT_EQ(plain->SortedPropertyIds(), (std::vector<int>{0x01C0}));
    EXPECT_EQ(plain->GetUInt(0x01C0, 0), 0x00563412u);
    plain->SetLine(nullptr,
                   NewShapeLineWithStyle(true, CreateLineStyle(CreateSolidFill(TDrawingColor::FromRgb(0xFF123456)),
                                                               NullableInt32(), NullableTPenAlignment(),
                                                               NullableTLineCap(lcRound), NullableTCompoundLineType(),
                                                               NullableTLineDashing(), NullableTLineJoin(ljBevel))),
                   30);
    EXPECT_EQ(plain->GetInt(0x01D6, 1), ljBevel);
    EXPECT_EQ(plain->GetInt(0x01D7, 2), lcRound);
    // Without the line object kept from SetLine, the join has to be decoded from the stored
    // property.
    plain->Line.reset();
    EXPECT_EQ(plain->GetLine(nullptr)->GetJoin(nullptr), ljBevel);
    plain->SetLine(nullptr, NewShapeLineWithStyle(false, nullptr), 30);
    EXPECT_FALSE(plain->HasLine());
    // Switching the line off writes the mark 0x80000 with the line bit clear, the same value the
    // forced read above starts from.
    EXPECT_EQ(plain->GetUInt(0x01FF, 0), 0x00080000u);
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// With neither property stored there is no list at all, not an empty one. With both, the colour
// change comes first and the opacity second, and the list must write the same two values into a
// fresh table.
TEST(OptPictures, TransparentColourAndOpacityBecomeTransformsAndBack) {
    auto opt = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    EXPECT_EQ(opt->TransformsFromProperties(), nullptr);
    opt->SetValue(0x0107, 0x00FFFFFF);
    // The last argument is the default, full opacity; 0.5 differs from it and is therefore stored.
    opt->SetFixed(0x0182, 0.5, 1.0);
    auto list = opt->TransformsFromProperties();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2);
    auto *change = dynamic_cast<const TColorChangeBlipTransform *>(list->GetItem(0));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->FromColor.Rgb, 0xFFFFFFFFu);
    // The transparent colour becomes a change from opaque white to the same white with alpha 0.
    EXPECT_EQ(change->ToColor.Rgb, 0x00FFFFFFu);
    EXPECT_DOUBLE_EQ(dynamic_cast<const TAlphaModFixBlipTransform *>(list->GetItem(1))->Amount, 0.5);

    auto other = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    other->ApplyTransforms(nullptr, *list);
    EXPECT_EQ(other->GetUInt(0x0107, 0), 0x00FFFFFFu);
    EXPECT_DOUBLE_EQ(other->GetFixed(0x0182, 1.0), 0.5);
}

// An exported picture property is a reference by number, counted from 1, and not the bytes. Three
// tables add one picture each, so the third must export 3.
TEST(OptPictures, ExportNamesPicturesByTheirPlaceInTheDrawing) {
    TEscherDwgGroupCache group;
    TEscherRecordHeader h;
    // The header of a container record, version 0xF, with the id of the picture store.
    h.Pre = 0xF;
    h.Id = 0xF001;
    TEscherBStoreRecord store(h, &group, nullptr, nullptr);
    TEscherDwgCache drawing;
    std::vector<std::unique_ptr<TEscherOPTRecord>> tables;
    for (std::uint8_t i = 0; i < 3; ++i) {
        tables.push_back(TEscherOPTRecord::CreateEmpty(&group, &drawing, nullptr));
        // The last byte differs in each round, so these are three different pictures and cannot
        // share one store entry.
        tables.back()->SetBlipProperty(0x0104, TBytes{0x89, 'P', 'N', 'G', i}, 3);
    }
    tables[2]->SetValue(0x0181, 0x123456);
    tables[2]->SetShapeName(u"Third");
    TShapeOptionListPtr options = tables[2]->GetShapeOptions();
    const TShapeOptionValue blip = options->TryGetValue(0x0104);
    EXPECT_TRUE(blip.IsBlipRef);
    EXPECT_EQ(blip.Number, 3);
    EXPECT_EQ(options->GetUInt(0x0181, 0), 0x123456u);
    EXPECT_EQ(options->GetString(0x0380, u""), u"Third");

    // This table has no drawing group, so a picture number would point at nothing. Plain values
    // and the name are taken over, and the picture property is left out.
    auto copy = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    copy->AssignShapeOptions(*options);
    EXPECT_EQ(copy->GetUInt(0x0181, 0), 0x123456u);
    EXPECT_EQ(copy->ShapeName(), u"Third");
    EXPECT_FALSE(copy->Has(0x0104));
    // The tables were created with pointers to the group and the drawing, so they are released
    // while both still exist.
    tables.clear();
}

} // namespace
} // namespace sheet
