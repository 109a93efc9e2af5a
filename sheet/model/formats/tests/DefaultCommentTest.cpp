// The comment box a cell gets by default: where it lands next to merged ranges and over rows and
// columns of other sizes, and the settings it starts with.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"

using namespace sheet;

namespace {

// Rows of 20 px (300 twips), columns of 64 px (8 px per "0" in Calibri 12); one merged range.
class TFakeBook : public ICommentWorkbook, public IRowColSize {
public:
    // 0 is how a case says that there is no active sheet; the default is 1.
    int ActiveSheet() override { return Active; }
    TXlsCellRange MergedRangeOfCell(int row, int col) override {
        // A cell outside the merge gets a range of just itself, so the caller always has a range
        // to read the right-hand column from.
        if (Merged && Merged->Contains(row, col))
            return *Merged;
        return TXlsCellRange::Create(row, col, row, col);
    }
    // One object plays both roles, so the sizes set in Rows and Cols are the ones that the
    // placement code sees.
    IRowColSize *RowColSizes() override { return this; }

    int DefaultRowHeight(int) const override { return 300; }
    // The map holds only the exceptions; a row that is not in it has the default height.
    bool IsRowDefault(int row) const override { return !Rows.count(row); }
    int RowHeight(int row, bool) const override { return Rows.count(row) ? Rows.at(row) : 300; }
    int ColWidth(int col, bool) const override { return Cols.count(col) ? Cols.at(col) : DefaultColWidth(); }
    TCachedFontWidth GetCachedFontWidth() const override { return Cache; }
    void SetCachedFontWidth(const TCachedFontWidth &record) override { Cache = record; }
    // 2048 units make 64 px, or 32 units to a pixel, so the column of 4096 in the cases is 128 px
    // wide.
    int DefaultColWidth() const override { return 2048; }
    bool ShowFormulas() const override { return false; }
    TZvFont DefaultFont() const override { return TZvFont::Create(u"Calibri", 240, TExcelColor(), 0, 0, 0, 0, 0); }
    double WidthCorrection() const override { return 1; }
    double HeightCorrection() const override { return 1; }
    int ScreenScale() const override { return 100; }

    int Active = 1;
    std::optional<TXlsCellRange> Merged;
    std::map<int, int> Rows, Cols;
    TCachedFontWidth Cache;
};

} // namespace

TEST(DefaultComment, PlacementFromMergedRangesAndSizes) {
    struct TCase {
        const char *What;
        int Row, Col;
        int Active;
        std::optional<TXlsCellRange> Merged;
        std::map<int, int> Rows, Cols;
        int Row1, Col1;
        double Top, Left; // pixels from the sheet's corner
    };
    // The box starts one row above the cell and one column right of its range. For C5 that is row
    // 4 and column 4: three rows of 20 px plus 8 give 68, three columns of 64 px plus 14 give 206.
    // Merged to column E, it starts in column 6 at 5 * 64 + 14 = 334. A row of 900 twips is 60 px
    // high, so the top becomes 108.
    const TCase cases[] = {
        {"plain cell", 5, 3, 1, {}, {}, {}, 4, 4, 3 * 20 + 8, 3 * 64 + 14},
        {"merged C5:E6", 5, 3, 1, TXlsCellRange::Create(5, 3, 6, 5), {}, {}, 4, 6, 68, 5 * 64 + 14},
        {"merged C5:C9 is one column wide", 5, 3, 1, TXlsCellRange::Create(5, 3, 9, 3), {}, {}, 4, 4, 68, 206},
        {"no file: the merge is not asked", 5, 3, 0, TXlsCellRange::Create(5, 3, 6, 5), {}, {}, 4, 4, 68, 206},
        {"row 1 starts at the top", 1, 1, 1, {}, {}, {}, 1, 2, 0, 64 + 14},
        {"tall row above", 5, 3, 1, {}, {{2, 900}}, {}, 4, 4, 20 + 60 + 20 + 8, 206},
        {"wide column before", 5, 3, 1, {}, {}, {{2, 4096}}, 4, 4, 68, 64 + 128 + 64 + 14},
        {"last column of the old grid", 5, 255, 1, {}, {}, {}, 4, 256, 68, 255 * 64 + 14},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TFakeBook book;
        book.Active = c.Active;
        book.Merged = c.Merged;
        book.Rows = c.Rows;
        book.Cols = c.Cols;
        ICommentProperties p = NewDefaultCommentProperties(c.Row, c.Col, book);
        const TClientAnchor &a = p->Anchor;
        EXPECT_EQ(a.AnchorType, atDontMoveDontResize);
        EXPECT_EQ(a.Row1, c.Row1);
        EXPECT_EQ(a.Col1, c.Col1);
        // Turns the anchor back into pixels with the same sizes it was made from, and allows one
        // pixel of difference in each measure.
        const TPixelBounds bounds = a.PixelBounds(book);
        EXPECT_NEAR(bounds.Top, c.Top, 1);
        EXPECT_NEAR(bounds.Left, c.Left, 1);
        // The same size is expected in every case, so taller rows or wider columns must not
        // stretch the box.
        EXPECT_NEAR(bounds.Height, 75, 1);
        EXPECT_NEAR(bounds.Width, 130, 1);
    }
}

TEST(DefaultComment, StartsHiddenOnTheInfoColourWithTheDefaultLine) {
    TFakeBook book;
    ICommentProperties p = NewDefaultCommentProperties(3, 2, book);
    EXPECT_EQ(p->ClassName(), u"TCommentProperties");
    EXPECT_TRUE(p->Hidden);
    EXPECT_FALSE(p->AutoSize);
    EXPECT_FALSE(p->Shaded3D);
    EXPECT_FALSE(p->LockAspectRatio);
    EXPECT_TRUE(p->AutoLine && p->Print && p->Locked);
    EXPECT_FALSE(p->AutoPict || p->AutoFill || p->DefaultSize || p->Disabled || p->Published);
    EXPECT_EQ(p->Gamma, 0);
    EXPECT_EQ(p->Contrast, 65536);
    EXPECT_EQ(p->Brightness, 0);
    EXPECT_EQ(p->TransparentColor, -1);
    EXPECT_TRUE(p->ShapeName.empty() && p->AltText.empty() && p->Title.empty() && p->FileName.empty() &&
                p->Macro.empty());
    // An assertion rather than an expectation, since the next line reads through the pointer; the
    // same goes for Fill and Line.
    ASSERT_NE(p->GetTextProperties(), nullptr);
    EXPECT_TRUE(p->GetTextProperties()->LockText);
    ASSERT_NE(p->Fill, nullptr);
    EXPECT_TRUE(p->Fill->HasFill());
    // Compared by content, because the fill made here for comparison is a separate object.
    EXPECT_TRUE(p->Fill->OwnFill()->Equals(CreateSolidFill(TDrawingColor::FromSystem(21)).get()));
    ASSERT_NE(p->Line, nullptr);
    EXPECT_TRUE(p->Line->Equals(NewShapeLine().get()));

    // Two defaults for one cell are the same comment, and a deep copy is one too.
    ICommentProperties again = NewDefaultCommentProperties(3, 2, book);
    EXPECT_TRUE(p->SameProperties(again.get()));
    // DeepCopy returns a pointer to a base type. The cast relies on the copy having the same class
    // as the original.
    auto copy = std::static_pointer_cast<TCommentProperties>(p->DeepCopy());
    EXPECT_TRUE(copy->SameProperties(p.get()));
    // The copy has an equal fill in an object of its own, so changing one comment's fill leaves
    // the other alone.
    EXPECT_NE(copy->Fill, p->Fill);
}
