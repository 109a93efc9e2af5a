// Sheet measures and client anchors over a sheet of known row heights and column widths, and the
// width of "0" measured through Qt's font metrics.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <map>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/values/FormatLimits.h"

using namespace sheet;

namespace {

// Rows of 20 px (300 twips) and columns of 64 px under Calibri 12 (8 px per "0", 2048 units).
class TFakeSheet : public IRowColSize {
public:
    int DefaultRowHeight(int) const override { return 300; }
    // A row counts as default until a test puts it in Rows, even if the height put there equals
    // the default of 300 twips.
    bool IsRowDefault(int row) const override { return !Rows.count(row); }
    int RowHeight(int row, bool) const override { return Rows.count(row) ? Rows.at(row) : 300; }
    // Columns without an entry fall back to 2048 units, which at 8 px per 256 units is 64 px.
    int ColWidth(int col, bool) const override { return Cols.count(col) ? Cols.at(col) : DefaultColWidth(); }
    TCachedFontWidth GetCachedFontWidth() const override { return Cache; }
    // Measured counts how often a width record is stored, so a test can tell a width that was
    // measured anew from one answered by the cache or without measuring.
    void SetCachedFontWidth(const TCachedFontWidth &record) override {
        Cache = record;
        ++Measured;
    }
    int DefaultColWidth() const override { return 2048; }
    bool ShowFormulas() const override { return Formulas; }
    TZvFont DefaultFont() const override { return Font; }
    // Both corrections are 1, so the expected pixel values below follow from plain twip and unit
    // arithmetic.
    double WidthCorrection() const override { return 1; }
    double HeightCorrection() const override { return 1; }
    int ScreenScale() const override { return Scale; }

    // Keyed by 1-based row or column; heights are in twips, widths in 1/256 of a character.
    std::map<int, int> Rows, Cols;
    TCachedFontWidth Cache;
    int Measured = 0;
    bool Formulas = false;
    // The size is in twentieths of a point, so 240 is 12 points.
    TZvFont Font = TZvFont::Create(u"Calibri", 240, TExcelColor(), 0, 0, 0, 0, 0);
    int Scale = 100;
};

// Returns -1 when f raises nothing. Other exception types are not caught here and fail the test
// that called it.
int CoreErrorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// The application is built on the first call and then shared. argc and argv are static because
// QGuiApplication keeps referring to them for its whole life.
QGuiApplication &GuiApp() {
    static int argc = 1;
    static char name[] = "sheet_model_tests";
    static char *argv[] = {name, nullptr};
    // The platform has to be chosen before the application is constructed. A value already set in
    // the environment is kept; otherwise the offscreen platform lets the tests run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

} // namespace

// None of the fonts whose character width is asked for here needs measuring: Measured stays 0
// throughout, and no GUI application is created for this test.
TEST(SheetMetrics, BuiltInWidthsAndConversions) {
    TFakeSheet sheet;
    sheet.Font = TZvFont::InitDefault(); // Arial 10
    EXPECT_EQ(CharWidth(sheet, false), 7);
    EXPECT_DOUBLE_EQ(ColMult(sheet), 256.0 / 7);
    sheet.Cols[1] = 2340;
    // 2340 units at 7 px per 256 units give 2340 * 7 / 256 = 63.98 px.
    EXPECT_NEAR(ColWidthPx(sheet, 1), 63.98, 0.005);
    // While the sheet shows formulas, the same column is reported twice as wide.
    sheet.Formulas = true;
    EXPECT_NEAR(ColWidthPx(sheet, 1), 2 * 63.98, 0.01);
    sheet.Formulas = false;
    // The lower-case name still finds the 8 px width of Calibri 12, so the font name is matched
    // without regard to case.
    sheet.Font = TZvFont::Create(u"calibri", 240, TExcelColor(), 0, 0, 0, 0, 0);
    EXPECT_EQ(CharWidth(sheet, false), 8);
    EXPECT_EQ(sheet.Measured, 0);
    // At 7 px per 256 units these widths are about 64, 72 and 80 px. The steps between them are
    // 291 and 294 units, so a width can't be had by multiplying a fixed per-character value.
    EXPECT_EQ(CharsToColWidth(8), 2340);
    EXPECT_EQ(CharsToColWidth(9), 2631);
    EXPECT_EQ(CharsToColWidth(10), 2925);
    EXPECT_EQ(ColWidthToChars(2925), 10);
    EXPECT_EQ(ColWidthToChars(2631), 9);
    EXPECT_EQ(DefaultRowHeightOf(TZvFont::Create(u"Arial", 120, TExcelColor(), 0, 0, 0, 0, 0)), 165);
    EXPECT_EQ(DefaultRowHeightOf(TZvFont::InitDefault()), 255);
    EXPECT_EQ(DefaultRowHeightOf(TZvFont::Create(u"Times New Roman", 200, TExcelColor(), 0, 0, 0, 0, 0)), 255);
    // Below 8 points the table answers, up to its last entry.
    for (const auto &[size20, twips] : {std::pair{0, 105}, {60, 120}, {150, 180}, {159, 180}})
        EXPECT_EQ(DefaultRowHeightOf(TZvFont::Create(u"Arial", size20, TExcelColor(), 0, 0, 0, 0, 0)), twips) << size20;
    // 9 and 11 points share the width of 7 px, while 12 points gives 8.
    for (const int size20 : {180, 220}) {
        sheet.Font = TZvFont::Create(u"Calibri", size20, TExcelColor(), 0, 0, 0, 0, 0);
        EXPECT_EQ(CharWidth(sheet, false), 7) << size20;
    }
    EXPECT_EQ(sheet.Measured, 0);
    sheet.Font = TZvFont::Create(u"calibri", 240, TExcelColor(), 0, 0, 0, 0, 0);
    sheet.Rows[5] = 600;
    // A pixel at 96 dpi is 15 twips, so 600 twips are 40 px and the default 300 are 20.
    EXPECT_EQ(RowHeightPx(sheet, 5), 40);
    // Row 0 lies before the first row and takes the default height, as does a row past the end.
    EXPECT_EQ(RowHeightPx(sheet, 0), 20);
    EXPECT_EQ(RowHeightPx(sheet, MaxRowIndex + 2), 20);
    // The last row and column of the sheet keep their own measures; one past them takes the defaults.
    sheet.Rows[MaxRowIndex + 1] = 600;
    // An entry is stored even for the row past the end, so the 20 px expected below shows that the
    // entry is ignored, not that it is absent.
    sheet.Rows[MaxRowIndex + 2] = 600;
    EXPECT_EQ(RowHeightPx(sheet, MaxRowIndex + 1), 40);
    EXPECT_EQ(RowHeightPx(sheet, MaxRowIndex + 2), 20);
    sheet.Cols[MaxColIndex + 1] = 2340;
    sheet.Cols[MaxColIndex + 2] = 2340;
    // Column 0 gets a width of its own for the same reason: the default of 2048 must come back in
    // spite of it.
    sheet.Cols[0] = 2340;
    // MaxColIndex is 0-based, so adding 1 gives the last 1-based column. It keeps its 2340 units,
    // 73.125 px, while the next one falls back to 64 px.
    EXPECT_DOUBLE_EQ(ColWidthPx(sheet, MaxColIndex + 1), 2340.0 * 8 / 256);
    EXPECT_DOUBLE_EQ(ColWidthPx(sheet, MaxColIndex + 2), 2048.0 * 8 / 256);
    EXPECT_DOUBLE_EQ(ColWidthPx(sheet, 0), 2048.0 * 8 / 256);
    EXPECT_DOUBLE_EQ(ColWidthDisplay(sheet, 0), 2048 / (33.358 * 7 / 8 * 100 / 72));
    EXPECT_EQ(RowHeightTwips(sheet, 5), 600);
    EXPECT_DOUBLE_EQ(RowHeightDisplay(sheet, 1), 300 / (14.83 * 100 / 72));
    // Style 5 contains bit 4, which is strike-out; underline value 4 becomes 2, a double
    // underline.
    TScreenFontDecoration d = ScreenFontDecorationOf(TZvFont::Create(u"x", 200, TExcelColor(), 5, 4, 0, 0, 0));
    EXPECT_EQ(d.Underline, 2);
    EXPECT_TRUE(d.StrikeOut);
    // Only bits 1 and 2 of the style pass into the screen style: 7 loses its strike-out bit 4 and
    // leaves 3. Strike-out travels in the decoration instead.
    EXPECT_EQ(ScreenFontStyleOf(TZvFont::Create(u"x", 200, TExcelColor(), 7, 0, 0, 0, 0)), 3);
}

TEST(SheetMetrics, MeasuresOtherFontsOnceThroughQt) {
    // Must come before any measuring, since fonts can't be measured without a GUI application.
    GuiApp();
    TFakeSheet sheet;
    sheet.Font = TZvFont::Create(u"DejaVu Sans", 400, TExcelColor(), 1, 0, 0, 0, 0);
    double w = CharWidth(sheet, false);
    // The bounds are wide because the exact width depends on the font that Qt finds on the
    // machine.
    EXPECT_GT(w, 10); // 20-point bold
    EXPECT_LT(w, 30);
    EXPECT_EQ(w, std::round(w));
    EXPECT_EQ(sheet.Measured, 1);
    EXPECT_EQ(CharWidth(sheet, false), w);
    // The space width comes from the same cached record as the width of "0", so asking for it does
    // not measure again.
    EXPECT_GT(SpaceCharWidth(sheet), 0);
    EXPECT_EQ(sheet.Measured, 1); // answered from the cache
    // The scale is part of the cache key. At 200 the stored record no longer matches, and the next
    // call measures a second time.
    sheet.Scale = 200;
    double scaled = CharWidth(sheet, true);
    EXPECT_EQ(sheet.Measured, 2);
    // Both widths are rounded: w can be off by half a pixel, which doubling makes a whole one, and
    // scaled by another half.
    EXPECT_NEAR(scaled, 2 * w, 2);
    int bold = DefaultRowHeightOf(TZvFont::Create(u"Arial", 200, TExcelColor(), 1, 0, 0, 0, 0));
    EXPECT_GT(bold, 200);
    EXPECT_LT(bold, 400);
    QFont screen = CreateScreenFont(u"DejaVu Sans", 2, 11);
    // The decoration is passed beside the QFont. Its strike-out flag comes back as bit 4 of the
    // style, next to bit 2 from the screen style, and 11 points become 220 twentieths.
    TZvFont back = FontFromScreenFont(screen, TExcelColor::FromArgb(0xFF00FF00), {1, true}, 1);
    EXPECT_EQ(back.Size20, 220);
    EXPECT_EQ(back.Style, 2 | 4);
    EXPECT_EQ(back.Underline, 1);
}

TEST(ClientAnchor, OffsetsClampAndCornersAreChecked) {
    // Each corner is given as row, vertical offset, column, horizontal offset. Offsets out of
    // range are clamped without an error: -5 to 0, 300 to 255 and 2000 to 1024.
    TClientAnchor a = TClientAnchor::Create(0, 1, -5, 1, 2000, 2, 300, 2, 10);
    EXPECT_EQ(a.Dx1(), 1024);
    EXPECT_EQ(a.Dy1(), 0);
    EXPECT_EQ(a.Dy2(), 255);
    EXPECT_EQ(a.CellAnchorType, caTwoCell);
    // Row 0 and column 0 are accepted, so 0-based anchors pass the check as well as 1-based ones.
    EXPECT_NO_THROW(TClientAnchor::Create(0, 0, 0, 0, 0, 1, 0, 1, 0));
    try {
        TClientAnchor::Create(0, 1, 0, 1, 0, MaxRowIndex + 2, 0, 1, 0);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 3);
        EXPECT_EQ(e.Message(), u"Invalid row index: \"1048577\"");
    }
    EXPECT_EQ(CoreErrorOf([] { TClientAnchor::Create(0, 1, 0, -1, 0, 1, 0, 1, 0); }), 4);
    // With true as its first argument, CreateFull accepts the very row that Create refuses above
    // with error 3.
    EXPECT_NO_THROW(TClientAnchor::CreateFull(true, 0, 1, 0, 1, 0, MaxRowIndex + 2, 0, 1, 0));
    EXPECT_EQ(CoreErrorOf([] { TClientAnchor::CreateFromSize(0, 1, 0, 1, 0, 10, 10, nullptr); }), 2);
    EXPECT_TRUE(TClientAnchor::Null().IsNull());
    EXPECT_EQ(TClientAnchor::Null().Row1, -1);
    EXPECT_EQ(TClientAnchor::EscherSize(), 18);
}

TEST(ClientAnchor, CreateFromSizeExample) {
    TFakeSheet sheet;
    // The top is 30 px below the start of row 2, so 10 px into row 3: 10 * 255 / 20 = 127.5,
    // rounded to 128. The bottom lies 30 + 50 = 80 px down, exactly the end of row 5.
    // Horizontally, 10 px is 160 of 1024, and 110 px ends 46 px into column 2, or 46 * 16 = 736.
    TClientAnchor a = TClientAnchor::CreateFromSize(0, 2, 30, 1, 10, 50, 100, &sheet);
    EXPECT_EQ(a.Row1, 3);
    EXPECT_EQ(a.Dy1(), 128);
    EXPECT_EQ(a.Row2, 5);
    EXPECT_EQ(a.Dy2(), 255);
    EXPECT_EQ(a.Col1, 1);
    EXPECT_EQ(a.Dx1(), 160);
    EXPECT_EQ(a.Col2, 2);
    EXPECT_EQ(a.Dx2(), 736);
    double h, w;
    a.PixelSize(sheet, h, w);
    EXPECT_NEAR(h, 50, 0.1);
    EXPECT_NEAR(w, 100, 0.1);
    TPixelBounds b = a.PixelBounds(sheet);
    // Bounds are measured from the sheet's corner: two full rows of 20 px plus about 10 px. The
    // tolerance covers offsets stored as whole 1/255 parts of a row.
    EXPECT_NEAR(b.Top, 50, 0.1);
    EXPECT_NEAR(b.Left, 10, 0.1);
    EXPECT_EQ(a.Dy1Px(sheet), 10);
    EXPECT_EQ(a.Dx2Px(sheet), 46);
    EXPECT_NEAR(a.HeightTwips(sheet), 750, 2);
}

TEST(ClientAnchor, ObjectsPastTheLastRowArePulledBack) {
    TFakeSheet sheet;
    // Only 40 px of rows remain from here, and 64 px of columns. The object is moved up and left
    // until its 50 by 100 px fit, and keeps its size.
    TClientAnchor a = TClientAnchor::CreateFromSize(0, MaxRowIndex, 0, MaxColIndex + 1, 0, 50, 100, &sheet);
    EXPECT_EQ(a.Row2, MaxRowIndex + 1);
    // A corner pulled back to the sheet's end stops one unit short of the full cell, at 254 and
    // 1023 rather than 255 and 1024.
    EXPECT_EQ(a.Dy2(), 254);
    EXPECT_EQ(a.Row1, MaxRowIndex + 1 - 2); // 50 px used up in the third row from the bottom
    EXPECT_EQ(a.Dy1(), 128);
    EXPECT_EQ(a.Col2, MaxColIndex + 1);
    EXPECT_EQ(a.Dx2(), 1023);
    EXPECT_EQ(a.Col1, MaxColIndex);
    EXPECT_EQ(a.Dx1(), 448); // 28 px of 64 from the left of the one-but-last column
}

TEST(ClientAnchor, CornersSizesAndContainment) {
    TFakeSheet sheet;
    // Both corners share a cell, so the size is the difference of the offsets: 153 / 255 of 20 px
    // is 12 px, and half of 64 px is 32.
    TClientAnchor same = TClientAnchor::Create(0, 4, 51, 1, 0, 4, 204, 1, 512);
    double h, w;
    same.PixelSize(sheet, h, w);
    EXPECT_NEAR(h, (204 - 51) * 20.0 / 255, 1e-9);
    EXPECT_NEAR(w, 32, 1e-9);
    TClientAnchor outer = TClientAnchor::Create(0, 2, 0, 2, 0, 10, 100, 10, 100);
    TClientAnchor inner = TClientAnchor::Create(0, 2, 10, 3, 0, 10, 100, 5, 0);
    // Shared edges count as contained. One unit further down, as in lower, is already outside.
    EXPECT_TRUE(outer.Contains(outer));
    EXPECT_TRUE(outer.Contains(inner));
    EXPECT_FALSE(inner.Contains(outer));
    TClientAnchor lower = outer;
    lower.SetDy2(101);
    EXPECT_FALSE(outer.Contains(lower));
    TClientAnchor oneCell = outer;
    oneCell.CellAnchorType = caOneCell;
    // Equals disregards how the anchor moves with its cells, but not the child anchor.
    EXPECT_TRUE(outer.Equals(oneCell));
    oneCell.Child = TChildAnchor::Create(0, 0, 0.5, 0.5);
    EXPECT_FALSE(outer.Equals(oneCell));
    EXPECT_EQ(outer.ToOneBased().ToZeroBased().Row1, 2);
    TUIRectangle parent = TUIRectangle::Create(10, 20, 100, 200);
    // Without a child anchor the whole parent rectangle is returned.
    TUIRectangle r = outer.ChildRect(parent);
    EXPECT_EQ(r.X, 10);
    EXPECT_EQ(r.Height, 200);
    TClientAnchor child = outer;
    // Child positions are fractions of the parent: left 10 + 0.1 * 100 = 20, top 20 + 0.5 * 200 =
    // 120, width (0.6 - 0.1) * 100 = 50, height (1.0 - 0.5) * 200 = 100.
    child.Child = TChildAnchor::Create(0.1, 0.5, 0.6, 1.0);
    r = child.ChildRect(parent);
    EXPECT_DOUBLE_EQ(r.X, 20);
    EXPECT_DOUBLE_EQ(r.Y, 120);
    EXPECT_DOUBLE_EQ(r.Width, 50);
    EXPECT_DOUBLE_EQ(r.Height, 100);
    EXPECT_FALSE(TChildAnchor::Create(std::nan(""), 0, 0, 0) == TChildAnchor::Create(std::nan(""), 0, 0, 0));
    TClientAnchor corners = TClientAnchor::CreateFromCorners(0, 1, 30, 1, -10, 99, 0, 99, 0, &sheet, false);
    EXPECT_EQ(corners.Row1, 1);
    EXPECT_EQ(corners.Dy1(), 255); // 30 px capped at the 20 px row
    EXPECT_EQ(corners.Col1, 1);
    EXPECT_EQ(corners.Dx1(), 0);
    // With the last argument true, offsets spill into neighbouring cells instead of being capped.
    // 30 px goes 10 px into row 2, and 70 px goes 6 px into column 2 (6 * 16 = 96). -5 from row 2
    // is 15 px into row 1, 191 of 255. The corners are not swapped, though the second now lies
    // above the first.
    TClientAnchor normalized = TClientAnchor::CreateFromCorners(0, 1, 30, 1, 70, 2, -5, 2, -10, &sheet, true);
    EXPECT_EQ(normalized.Row1, 2);
    EXPECT_EQ(normalized.Dy1(), 128);
    EXPECT_EQ(normalized.Col1, 2);
    EXPECT_EQ(normalized.Dx1(), 96);
    EXPECT_EQ(normalized.Row2, 1);
    EXPECT_EQ(normalized.Dy2(), 191);
    EXPECT_EQ(normalized.Col2, 1);
    EXPECT_EQ(normalized.Dx2(), 864);
    // A second corner past the sheet is pulled back to its last row and column.
    TClientAnchor past =
        TClientAnchor::CreateFromCorners(0, 1, 0, 1, 0, MaxRowIndex + 5, 10, MaxColIndex + 5, 10, &sheet, false);
    EXPECT_EQ(past.Row2, MaxRowIndex + 1);
    EXPECT_EQ(past.Dy2(), 254);
    EXPECT_EQ(past.Col2, MaxColIndex + 1);
    EXPECT_EQ(past.Dx2(), 1023);
    TClientAnchor last =
        TClientAnchor::CreateFromCorners(0, 1, 0, 1, 0, MaxRowIndex + 1, 10, MaxColIndex + 1, 32, &sheet, false);
    EXPECT_EQ(last.Row2, MaxRowIndex + 1);
    EXPECT_EQ(last.Dy2(), 128);
    EXPECT_EQ(last.Dx2(), 512);
    EXPECT_EQ(CoreErrorOf([] { TClientAnchor::CreateFromCorners(0, 1, 0, 1, 0, 2, 0, 2, 0, nullptr, false); }), 2);
    // Corners in the wrong order measure nothing.
    TClientAnchor reversed = TClientAnchor::Create(0, 5, 0, 5, 0, 4, 0, 4, 0);
    reversed.PixelSize(sheet, h, w);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(w, 0);
    // Rows are checked before columns, on both sides of the limits.
    EXPECT_EQ(CoreErrorOf([] { TClientAnchor::Create(0, MaxRowIndex + 2, 0, -1, 0, 1, 0, 1, 0); }), 3);
    EXPECT_EQ(CoreErrorOf([] { TClientAnchor::Create(0, 1, 0, 1, 0, 1, 0, MaxColIndex + 2, 0); }), 4);
    EXPECT_NO_THROW(TClientAnchor::Create(0, MaxRowIndex + 1, 0, MaxColIndex + 1, 0, 1, 0, 1, 0));
    double dh, dw;
    // Two identical corners give an exact zero size, not a rounding remainder.
    TClientAnchor flat = TClientAnchor::Create(0, 3, 10, 3, 10, 3, 10, 3, 10);
    flat.DisplaySize(sheet, dh, dw);
    EXPECT_EQ(dh, 0);
    EXPECT_EQ(dw, 0);
}
