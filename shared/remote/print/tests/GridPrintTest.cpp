// Tests of grid printing: list and database modes printed to PDF and read back with
// pdftotext, font fitting, columns that cannot fit, pagination with headers and footers.
#include <QColor>
#include <QImage>

#include "PrintTestSupport.h"
#include "shared/remote/print/plDBGridPrev.h"
#include "shared/remote/print/plSetPrinter.h"

namespace {

TplDrawGrid EventGrid(int points = 9) {
    TplDrawGrid grid;
    grid.ColCount = 4;
    grid.ColWidths = {20, 150, 260, 200}; // column 0 is not printed
    grid.Font.Name = "IPAPGothic";
    grid.Font.PixelsPerInch = 96;
    grid.Font.SetSize(points);
    return grid;
}

std::vector<std::string> EventTexts() {
    return {"発生日時",         "タグ名", "メッセージ",       "2026/12/19 03:04", "TANK01", "液位上限",
            "2026/12/19 03:10", "PUMP2",  "停止\n運転\n復帰", "2026/12/19 03:15", "FAN3",   "正常"};
}

} // namespace

TEST_F(PrintTest, GridListModePrintsTitleAndRowsInTheirColumns) {
    std::string file = Pdf("grid.pdf");
    TplDrawGrid grid = EventGrid();
    TplDBGridPrev prev;
    prev.SetMargin(3, 200);
    prev.SetMargin(1, 300);
    prev.SetMargin(4, 200);
    prev.SetMargin(2, 200);
    prev.FGrid = &grid;
    prev.FDataList = EventTexts();
    std::vector<std::pair<int, int>> colours;
    prev.fGridColor = [&](TplDBGridPrev *, int col, int row, TColor &clf, TColor &clb) {
        colours.push_back({col, row});
        if (row == 2)
            clb = clYellow, clf = clRed;
    };
    prev.Print();
    EXPECT_EQ(prev.PageCount(), 1);
    EXPECT_EQ(prev.PrintColCount(), 3);
    EXPECT_EQ(prev.PrintFontSize(), 9);
    // Four rows of three cells: the colour callback sees printed column i + 1.
    EXPECT_EQ(colours.size(), 12u);
    EXPECT_EQ(colours.front(), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(colours.back(), (std::pair<int, int>{3, 3}));

    auto words = PdfWords(file);
    const int left = 200;
    const int widths[] = {150 * 254 / 96, 260 * 254 / 96, 200 * 254 / 96};
    const int cellHeight = prev.CellHeight();
    EXPECT_EQ(cellHeight, std::abs(int(-12 * 254.0 / 96 * 1.5)));
    const char *rows[4][3] = {{"発生日時", "タグ名", "メッセージ"},
                              {"2026/12/19", "TANK01", "液位上限"},
                              {"2026/12/19", "PUMP2", "運転"},
                              {"2026/12/19", "FAN3", "正常"}};
    for (int r = 0; r < 4; ++r) {
        int x = left;
        for (int c = 0; c < 3; ++c) {
            const TPdfWord *found = nullptr;
            for (const TPdfWord &w : words)
                if (w.Text == rows[r][c] && w.YMin > Pt(300 + cellHeight * r) - 1 &&
                    w.YMax < Pt(300 + cellHeight * (r + 1)) + 1)
                    found = &w;
            ASSERT_NE(found, nullptr) << rows[r][c];
            // Left aligned after two screen pixels and twice the line width.
            EXPECT_NEAR(found->XMin, Pt(x + 508 / 96 + 2 * (c == 0 ? 4 : 2)), 1.5) << rows[r][c];
            x += widths[c];
        }
    }
    // The three-part cell prints its second and third part.
    EXPECT_NE(FindWord(words, "復帰"), nullptr);
    EXPECT_EQ(FindWord(words, "停止"), nullptr);
}

// A cell's background from the colour callback fills the cell, except white, which leaves the
// paper showing.
TEST_F(PrintTest, GridCellsTakeTheirBackgroundExceptWhite) {
    TplDrawGrid grid = EventGrid();
    TplDBGridPrev prev;
    prev.PaperColor = clAqua;
    prev.SetMargin(3, 200);
    prev.SetMargin(1, 300);
    prev.FGrid = &grid;
    prev.FDataList = EventTexts();
    prev.fGridColor = [&](TplDBGridPrev *, int, int row, TColor &, TColor &clb) {
        clb = row == 2 ? clYellow : clWhite;
    };
    ASSERT_TRUE(prev.MakePages());
    ASSERT_EQ(prev.PageCount(), 1);
    QImage page = prev.RenderPage(1, prev.ViewWidth());
    // The right end of the first column's cells, clear of the text: rows 1 and 2.
    const int x = 200 + 150 * 254 / 96 - 20, h = prev.CellHeight();
    auto at = [&](int row) { return QColor(page.pixel(x, 300 + h * row + h / 2)); };
    EXPECT_EQ(at(1), QColor(0, 255, 255)) << at(1).name().toStdString();
    EXPECT_EQ(at(2), QColor(255, 255, 0)) << at(2).name().toStdString();
}

// A row whose bottom would reach the bottom margin goes to the next page; one that ends a unit
// above it stays.
TEST_F(PrintTest, GridPageBreaksWhenARowWouldReachTheBottomMargin) {
    for (const auto &[above, pages] : {std::pair{0, 2}, std::pair{1, 1}}) {
        SCOPED_TRACE(above);
        TplDrawGrid grid = EventGrid();
        TplDBGridPrev prev;
        prev.SetMargin(1, 200);
        prev.SetCellHeight(100);
        // Title at 200, data rows at 300, 400 and 500: the third ends at 600.
        prev.SetMargin(2, prev.PaperHeight() - 600 - above);
        prev.FGrid = &grid;
        prev.FDataList = EventTexts();
        ASSERT_TRUE(prev.MakePages());
        EXPECT_EQ(prev.CellHeight(), 100);
        EXPECT_EQ(prev.PageCount(), pages);
    }
}

TEST_F(PrintTest, GridFontShrinksUntilTheColumnsFit) {
    TplDrawGrid grid = EventGrid(9);
    TplDBGridPrev prev;
    prev.SetMargin(3, 100);
    prev.SetMargin(4, 100);
    // The columns are 1611 wide at 9 points; 1300 fit only at 7 points (1253).
    int printable = prev.PaperWidth() - 200;
    prev.SetMargin(4, 100 + printable - 1300);
    prev.FGrid = &grid;
    prev.FDataList = EventTexts();
    prev.MakePages();
    EXPECT_EQ(prev.PrintFontSize(), 7);
    EXPECT_EQ(prev.PrintColCount(), 3);
    EXPECT_EQ(prev.PrintWidth(),
              int(150 * 254.0 / 96 * 7 / 9) + int(260 * 254.0 / 96 * 7 / 9) + int(200 * 254.0 / 96 * 7 / 9));
}

TEST_F(PrintTest, GridColumnsThatNeverFitAreReported) {
    TplDrawGrid grid = EventGrid(9);
    grid.ColWidths = {20, 150, 9000, 200};
    TplDBGridPrev prev;
    prev.FGrid = &grid;
    prev.FDataList = EventTexts();
    try {
        prev.MakePages();
        FAIL() << "no error";
    } catch (const EGridPrintError &e) {
        EXPECT_NE(std::string(e.what()).find("columns 2 to 3 of 3"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("2 points"), std::string::npos) << e.what();
    }
    EXPECT_EQ(prev.DrawType(), dtNone);
}

TEST_F(PrintTest, GridRowsContinueOverPagesWithFootersOnEach) {
    std::string file = Pdf("pages.pdf");
    TplDrawGrid grid = EventGrid();
    TplDBGridPrev prev;
    prev.SetMargin(1, 200);
    prev.SetMargin(2, 200);
    prev.SetMargin(6, 100);
    prev.FGrid = &grid;
    prev.FDataList = {"日時", "タグ", "内容"};
    for (int i = 1; i <= 80; ++i)
        prev.FDataList.insert(prev.FDataList.end(), {"行" + std::to_string(i), "TAG" + std::to_string(i), "説明"});
    std::vector<int> footers, ends, headers;
    int start = 0;
    prev.OnHeader = [&](TCustomplPrev *, int page, int) { headers.push_back(page); };
    prev.OnFooter = [&](TCustomplPrev *sender, int page, int y) {
        footers.push_back(page);
        sender->TextOutCB(1050, y, "頁 " + std::to_string(page));
    };
    prev.OnReportStart = [&](TCustomplPrev *, int &y) {
        ++start;
        y += 100;
    };
    prev.OnReportEnd = [&](TCustomplPrev *, int page, int) { ends.push_back(page); };
    prev.Print();
    int perPage = (2970 - 200 - 200) / prev.CellHeight();
    ASSERT_GT(prev.PageCount(), 1);
    EXPECT_EQ(PdfPageCount(file), prev.PageCount());
    EXPECT_EQ(start, 1);
    EXPECT_EQ(int(footers.size()), prev.PageCount());
    EXPECT_EQ(headers, footers);
    EXPECT_EQ(ends, std::vector<int>{prev.PageCount()});
    auto words = PdfWords(file);
    // Every row printed once, in order, and the title on every page.
    int last = 0;
    for (const TPdfWord &w : words)
        if (w.Text.rfind("TAG", 0) == 0) {
            EXPECT_EQ(std::stoi(w.Text.substr(3)), last + 1);
            last = std::stoi(w.Text.substr(3));
        }
    EXPECT_EQ(last, 80);
    for (int page = 1; page <= prev.PageCount(); ++page)
        EXPECT_NE(FindWord(words, "日時", page), nullptr) << page;
    // No row reaches into the bottom margin.
    for (const TPdfWord &w : words) {
        if (w.Text.rfind("TAG", 0) == 0) {
            EXPECT_LT(w.YMax, Pt(2970 - 200));
        }
    }
    (void)perPage;
}

namespace {

class TMemoryGrid : public TplDBGrid {
public:
    std::vector<std::vector<std::string>> Rows = {{"1", "東京"}, {"2", "大阪"}, {"3", "名古屋"}};
    size_t Pos = 0;
    std::string Marked;
    int Disabled = 0;
    std::vector<TColumn> Columns() override {
        TColumn id, city;
        id.Title = "番号", id.Width = 60, id.Alignment = taRightJustify;
        city.Title = "都市", city.Width = 200;
        TColumn hidden;
        hidden.Visible = false;
        return {id, city, hidden};
    }
    TFont Font() override {
        TFont f;
        f.Name = "IPAPGothic";
        f.Height = -16;
        return f;
    }
    bool HasDataSet() override { return true; }
    bool Active() override { return true; }
    void First() override { Pos = 0; }
    void Next() override { ++Pos; }
    void Prior() override { --Pos; }
    bool Eof() override { return Pos >= Rows.size(); }
    std::string DisplayText(int column) override {
        if (Rows[Pos][1] == "大阪" && column == 1)
            throw std::runtime_error("field unreadable");
        return Rows[Pos][size_t(column)];
    }
    std::string Bookmark() override { return std::to_string(Pos); }
    void GotoBookmark(const std::string &b) override { Marked = b, Pos = std::stoul(b); }
    void DisableControls() override { ++Disabled; }
    void EnableControls() override { --Disabled; }
};

} // namespace

TEST_F(PrintTest, GridDatabaseModeWalksTheDataSetAndComesBack) {
    std::string file = Pdf("db.pdf");
    TMemoryGrid grid;
    grid.Pos = 1;
    TplDBGridPrev prev;
    prev.SetMargin(3, 200);
    prev.SetMargin(1, 200);
    prev.SetDBGrid(&grid);
    prev.Print();
    EXPECT_EQ(grid.Marked, "1");
    EXPECT_EQ(grid.Pos, 1u);
    EXPECT_EQ(grid.Disabled, 0);
    EXPECT_EQ(prev.PrintColCount(), 2);
    auto words = PdfWords(file);
    EXPECT_NE(FindWord(words, "都市"), nullptr);
    EXPECT_NE(FindWord(words, "名古屋"), nullptr);
    EXPECT_EQ(FindWord(words, "大阪"), nullptr); // unreadable field: an empty cell
    // Right-aligned numbers end one and a half screen pixels before the cell's right edge.
    const TPdfWord *three = FindWord(words, "3");
    ASSERT_NE(three, nullptr);
    EXPECT_NEAR(three->XMax, Pt(200 + 60 * 254 / 96 - 1.5 * (508 / 96)), 1.5);
}

TEST_F(PrintTest, GridPreviewOnAPdfWriterPrintsTheRows) {
    // The pages of a grid are made by the preview itself, so a writer that prints at once must
    // make them first.
    std::string file = Pdf("writer.pdf");
    TplSetPrinter sp;
    sp.SetPrinterName("Adobe Acrobat Writer");
    TplDrawGrid grid = EventGrid();
    TplDBGridPrev prev;
    prev.SetplSetPrinter(&sp);
    prev.FGrid = &grid;
    prev.FDataList = EventTexts();
    ASSERT_TRUE(prev.AcrobatOut());
    prev.Preview();
    EXPECT_EQ(prev.Form(), nullptr);
    ASSERT_EQ(PdfPageCount(file), 1);
    auto words = PdfWords(file);
    for (const char *text : {"発生日時", "TANK01", "PUMP2", "FAN3"})
        EXPECT_NE(FindWord(words, text), nullptr) << text;
    prev.SetplSetPrinter(nullptr);
}
