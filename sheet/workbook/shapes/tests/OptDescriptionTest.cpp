// What of a description an option table holds: the hyperlink written and read back (an empty one
// removes it, damaged link data is refused), the text body's settings, and preset geometries read
// from the adjust values.
#include <gtest/gtest.h>

#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/shapes/ObjectValues.h"
#include "sheet/model/shapes/ShapeGeometry.h"
#include "sheet/workbook/shapes/OptDescription.h"
#include "sheet/workbook/shapes/tests/AdapterError.h"

namespace sheet {
namespace {

std::unique_ptr<TEscherOPTRecord> EmptyTable() {
    return TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
}

TEST(OptDescription, HyperlinksGoInAndComeBack) {
    auto opt = EmptyTable();
    WriteHyperlinkOption(TDrawingHyperlink::Create(u"https://example.com/a#top", u"", u"", u"", false, false, false),
                         *opt);
    EXPECT_EQ(ReadHyperlinkOption(*opt).Target, u"https://example.com/a#top");
    WriteHyperlinkOption(TDrawingHyperlink(), *opt);
    EXPECT_FALSE(opt->Has(0x0382));
    EXPECT_TRUE(ReadHyperlinkOption(*opt).IsEmpty());

    // A damaged link keeps what was read, as a sheet's link does.
    const TBytes damaged{0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11};
    opt->SetComplex(0x0382, &damaged);
    EXPECT_EQ(AdapterError([&] { ReadHyperlinkOption(*opt); }), -1);
}

TEST(OptDescription, TextBodySettingsAreWrittenOnlyWhenSet) {
    auto opt = EmptyTable();
    WriteTextBodyOptions(TBodyPr(), *opt);
    EXPECT_EQ(opt->Count(), 0);

    struct Case {
        const char *what;
        int anchor, verticalType;
        bool centred, wrap;
        std::int32_t anchorCode, wrapCode, flow;
    };
    const Case cases[] = {
        {"top, wrapped", baTop, tvtHorizontal, false, true, 0, 0, -1},
        {"bottom, centred, not wrapped", baBottom, tvtHorizontal, true, false, 5, 2, -1},
        {"middle, top to bottom", baCenter, tvtVertical, false, true, 1, 0, 1},
        {"bottom to top", baTop, tvtVertical270, false, true, 0, 0, 2},
        {"East Asian", baTop, tvtEastAsianVertical, false, true, 0, 0, 5},
    };
    for (const Case &c : cases) {
        auto t = EmptyTable();
        TBodyPr body;
        body.Present = true;
        body.Anchor = c.anchor;
        body.AnchorCenter = c.centred;
        body.Wrap = c.wrap;
        body.VerticalType = c.verticalType;
        body.LeftInset = body.RightInset = TDrawingCoordinate::Create(91440);
        body.TopInset = body.BottomInset = TDrawingCoordinate::Create(0);
        WriteTextBodyOptions(body, *t);
        EXPECT_EQ(t->GetInt(0x0087, 0), c.anchorCode) << c.what;
        EXPECT_EQ(t->GetInt(0x0085, 0), c.wrapCode) << c.what;
        EXPECT_EQ(t->Has(0x0088) ? t->GetInt(0x0088, 0) : -1, c.flow) << c.what;
        // Default side margins are not stored; the edges are.
        EXPECT_FALSE(t->Has(0x0081)) << c.what;
        EXPECT_EQ(t->GetInt(0x0082, -1), 0) << c.what;
    }
    // Insets given turn the automatic margins off; fitting the shape to its text follows the body.
    struct Booleans {
        std::int64_t before; // -1: no text booleans yet
        bool autoFit;
        std::int64_t after;
    };
    const Booleans booleans[] = {
        {-1, false, -1},
        {-1, true, 0x00020002},
        {0x00080008, false, 0},
        {0x00080008, true, 0x00020002},
        {0x000A000A, false, 0},
        {0x001A0008, false, 0x00100000},
        {0x00120002, true, 0x00120002},
    };
    for (const Booleans &b : booleans) {
        auto t = EmptyTable();
        if (b.before >= 0)
            t->SetValue(0x00BF, static_cast<std::uint32_t>(b.before));
        TBodyPr body;
        body.Present = true;
        body.AutoFit = b.autoFit;
        WriteTextBodyOptions(body, *t);
        EXPECT_EQ(t->Has(0x00BF) ? static_cast<std::int64_t>(t->GetUInt(0x00BF, 0)) : -1, b.after) << b.before;
    }
}

TEST(OptDescription, PresetGeometriesComeWithTheirAdjustValues) {
    auto opt = EmptyTable();
    EXPECT_EQ(ReadGeometryOptions(0, *opt), nullptr);
    EXPECT_EQ(ReadGeometryOptions(202, *opt), nullptr);
    const auto plain = ReadGeometryOptions(2, *opt);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetName(), u"roundRect");
    opt->SetInt(0x0147, 6480, std::nullopt);
    const auto rounded = ReadGeometryOptions(2, *opt);
    ASSERT_NE(rounded, nullptr);
    EXPECT_EQ(
        GeometryXml(*rounded),
        u"<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj\" fmla=\"val 30000\" /></a:avLst></a:prstGeom>");
}

} // namespace
} // namespace sheet
