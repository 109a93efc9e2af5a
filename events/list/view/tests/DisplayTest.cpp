// What the event grid shows of a loaded event log: cell texts by type and format, alignment,
// value tables, header texts with filter marks, wildcard filters, one-line display, row
// heights, hints and print colours; and a picture of the grid to look at.
#include "GridFixture.h"

#include "shared/services/widgets/Balloon.h"
#include "events/list/view/FormPre.h"
#include "platform/ui/Snapshot.h"

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using TTexts = std::vector<std::string>;

// Most tests change the column definitions after a load and ask for the texts again, which works
// without painting because GetCellData builds each text when called.
class GridDisplay : public TGridFixture {
protected:
    // The order text ends the query, so conditions put in at the markers stay in front of it.
    void LoadLog(const std::string &order = "order by ID") {
        LogColumns();
        Load("select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG where 1 = 1 /*TIME*/ /*FILTER*/ " + order);
    }
    // MapAt takes the grid's column number, from 1, while fDefList counts from 0: Def(7) is the
    // value column, fDefList[6].
    TColDef1 &Def(int c) { return *Grid->MapAt(c); }
    std::string Text(int c, int r, int *al = nullptr) {
        std::string text;
        // Alignments are 0 left, 1 centred and 2 right, so -1 shows a cell for which GetCellData
        // set none.
        int a = -1;
        Grid->GetCellData(c, r, text, a, false);
        if (al)
            *al = a;
        return text;
    }
};

TEST_F(GridDisplay, CellTextsFollowTypeAndFormat) {
    LoadLog();
    ASSERT_EQ(Grid->fFilteredList.size(), 4u);
    EXPECT_EQ(ColumnTexts(1), (TTexts{"17", "18", "19", "20"}));
    EXPECT_EQ(ColumnTexts(2), (TTexts{"ABC", "BAC", "AB", ""}));
    EXPECT_EQ(ColumnTexts(4), (TTexts{"", "1", "", ""})); // numeric check box
    EXPECT_EQ(ColumnTexts(5), (TTexts{"", "1", "", ""})); // string check box
    EXPECT_EQ(ColumnTexts(6),
              (TTexts{"2021/12/01 10:00:00", "2021/12/01 11:30:00", "2021/12/02 08:15:30", "2021/12/03 23:59:59"}));
    // The default format: one decimal, right-aligned; an empty value shows nothing.
    int al = -1;
    EXPECT_EQ(Text(7, 1, &al), "12.3");
    EXPECT_EQ(al, 2);
    // Row 19 holds a null and shows nothing. The double nearest to -1.05 lies slightly below it,
    // so one decimal gives -1.1 and not -1.0.
    EXPECT_EQ(ColumnTexts(7), (TTexts{"12.3", "255.9", "", "-1.1"}));
    // Video columns show the part before "^".
    EXPECT_EQ(Text(8, 1), "first");
    // A text without "^" is shown whole.
    EXPECT_EQ(Text(8, 2), "x'y");
    TDateTime raw = 0;
    std::string text;
    // The optional last argument receives the date value itself beside its formatted text.
    Grid->GetCellData(6, 1, text, al, false, &raw);
    EXPECT_DOUBLE_EQ(raw, EncodeDate(2021, 12, 1) + EncodeTime(10, 0, 0, 0));
    EXPECT_EQ(al, 0);
    Grid->GetCellData(4, 2, text, al, false);
    EXPECT_EQ(al, 1);
    Grid->GetCellData(3, 1, text, al, false);
    EXPECT_EQ(al, 1); // "C" format
    // Outside the data nothing changes.
    text = "kept";
    // Column 0 lies left of the data and row 5 below the four loaded rows; the text passed in must
    // come back untouched.
    Grid->GetCellData(0, 1, text, al, false);
    Grid->GetCellData(1, 5, text, al, false);
    EXPECT_EQ(text, "kept");
}

TEST_F(GridDisplay, NumberFormatsOfAColumn) {
    LoadLog();
    TColDef1 &value = Def(7);
    // StoredRow turns a displayed row into its place among the loaded rows, which differs once a
    // filter is on. Within the row, a column's cell stands one past its result position.
    const TEvGrid::TData1 *row2 = Grid->Row(Grid->StoredRow(2));
    // The first letter of a format is the alignment and the rest a number format. %x takes the
    // whole part, so 255.9 gives FF. %d and %s are not applied to the number but shown as they
    // stand, and an empty format gives an empty text.
    const struct {
        const char *Format;
        const char *Text;
    } Cases[] = {{"R%.2x", "FF"}, {"", ""}, {"L%d", "%d"}, {"C%.3f kg", "255.900 kg"}, {"R%s", "%s"}};
    for (const auto &c : Cases) {
        value.fFloatFmt = c.Format;
        EXPECT_EQ(Grid->FormatCellText(row2[value.fDBPos + 1], value, false), c.Text) << c.Format;
    }
    // Numbers from 1e299 up are empty.
    TEvGrid::TData1 cell{};
    value.fFloatFmt = "R%.1e";
    const struct {
        double Value;
        const char *Text;
    } Numbers[] = {{9.9e298, "9.9E+298"}, {1e299, ""}, {NAN, ""}};
    for (const auto &n : Numbers) {
        cell.dbl = n.Value;
        EXPECT_EQ(Grid->FormatCellText(cell, value, false), n.Text) << n.Value;
    }
    // Booleans: 1, 0 and empty from 1e200 up.
    TColDef1 flag;
    // A Boolean is 1 for any number other than 0 below the limit, negative ones included. NoValue
    // shows nothing.
    flag.fDataType = dtBool;
    const struct {
        double Value;
        const char *Text;
    } Flags[] = {{1, "1"}, {0, "0"}, {-3, "1"}, {9.9e199, "1"}, {1e200, ""}, {TEvGridData::NoValue, ""}};
    for (const auto &f : Flags) {
        cell.dbl = f.Value;
        EXPECT_EQ(Grid->FormatCellText(cell, flag, false), f.Text);
    }
    TColDef1 date;
    date.fDataType = dtDate;
    // 0 is taken as no date and shows nothing, while 1e12 days lies beyond any date that can be
    // written.
    cell.dbl = 0;
    EXPECT_EQ(Grid->FormatCellText(cell, date, false), "");
    cell.dbl = 1e12;
    EXPECT_EQ(Grid->FormatCellText(cell, date, false), "ERROR");
}

TEST_F(GridDisplay, InlineValueTablesReplaceDisplayTexts) {
    LogColumns();
    // This is the SACK column, a text column, despite the variable's name. Its check box is
    // switched off so that the table's texts can show.
    TColDef1 &ack = *Grid->fDefList[4];
    ack.fbCheckBox = false;
    ack.fStrFmt = 4; // inline, display only
    ack.fStrOption = "1=ON;0=OFF";
    // The case expression gives row 19 the value 2, which the table lacks, so the stored text
    // comes through unchanged.
    Load("select ID, NAME, LEV, ACK, case ID when 19 then '2' else SACK end, DT, VAL, NOTE from KvLOG order by ID");
    EXPECT_EQ(ColumnTexts(5), (TTexts{"OFF", "ON", "2", "OFF"}));
    // Without the lookup the stored text shows.
    EXPECT_EQ(Grid->FormatCellText(Grid->Row(1)[5], ack, true), "1");
}

TEST_F(GridDisplay, HeadersBreakAtTheMarkAndShowFilters) {
    LoadLog();
    std::string text;
    int al = 0;
    Grid->GetCellData(6, 0, text, al, true);
    // The caption was defined with a backslash and an n between 発生 and 日時. The header text drops
    // that mark and ends in a line break, after which the filter mark goes.
    EXPECT_EQ(text, "発生日時\n");
    TColDef1 &date = Def(6);
    // Setting the switch is enough: the header is put together from the definition on each call,
    // so no load is needed.
    date.fDtFilter0.bEnable = true;
    Grid->GetCellData(6, 0, text, al, true);
    EXPECT_EQ(text, "発生日時\n |< ");
    date.fDtFilter1.bEnable = true;
    Def(2).fbStrFilter = true;
    Def(2).fstrFilter = "A*";
    Grid->GetCellData(6, 0, text, al, true);
    EXPECT_EQ(text, "発生日時\n |<   >|");
    Grid->GetCellData(2, 0, text, al, true);
    EXPECT_EQ(text, "名前\nA*");
    Grid->GetCellData(2, 0, text, al, false);
    // Without marks the line break still stays.
    EXPECT_EQ(text, "名前\n");
    // With the low title the filter mark is a pair of asterisks around the caption in place of the
    // text on the second line.
    Grid->fData.fbLowTitle = true;
    Grid->GetCellData(2, 0, text, al, true);
    EXPECT_EQ(text, "*名前*\n");
}

TEST_F(GridDisplay, WildcardFiltersKeepMatchingRows) {
    LoadLog();
    TColDef1 &name = Def(2);
    // ? stands for exactly one character and * for any number, none included. So "A?" takes AB but
    // not ABC, an empty filter takes only the empty name, and "a*" takes nothing because case
    // counts.
    const struct {
        const char *Filter;
        TTexts Kept;
    } Cases[] = {
        {"A*", {"ABC", "AB"}},
        {"?B*", {"ABC", "AB"}},
        {"*", {"ABC", "BAC", "AB", ""}},
        {"", {""}},
        {"*C", {"ABC", "BAC"}},
        {"a*", {}},
        {"A?", {"AB"}},
    };
    for (const auto &c : Cases) {
        name.fbStrFilter = true;
        name.fstrFilter = c.Filter;
        // The filter works on the rows already loaded, so each case starts from all four and not
        // from the result of the case before.
        Grid->ApplyLocalFilter(false);
        EXPECT_EQ(ColumnTexts(2), c.Kept) << c.Filter;
        // The count includes the header, and a grid without matches keeps one blank row: two kept
        // names give 3, none gives 2.
        EXPECT_EQ(Grid->fRowCount, c.Kept.empty() ? 2 : static_cast<int>(c.Kept.size()) + 1);
        EXPECT_EQ(Grid->RowCount(), Grid->fRowCount);
    }
    // Numbers match their display text; a column with a chosen condition filters in the query.
    name.fbStrFilter = false;
    Def(7).fbStrFilter = true;
    Def(7).fstrFilter = "2*";
    Grid->ApplyLocalFilter(false);
    EXPECT_EQ(ColumnTexts(1), (TTexts{"18"}));
    Def(7).fstrCustomWhere = "VAL > 0";
    Grid->ApplyLocalFilter(false);
    // A column with a condition of its own is passed over by the local filter, so 2* no longer
    // drops any row.
    EXPECT_EQ(ColumnTexts(1).size(), 4u);
}

TEST_F(GridDisplay, OneLineDisplayShowsTheFirstRowOnly) {
    Grid->fData.fb1LineD = true;
    LoadLog();
    // The other rows stay loaded and filtered; only the displayed count is cut, to the header and
    // one row.
    EXPECT_EQ(Grid->fFilteredList.size(), 4u);
    EXPECT_EQ(Grid->RowCount(), 2);
    EXPECT_EQ(Grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(Text(1, 1), "17");
}

TEST_F(GridDisplay, RowHeightsFollowTheFontAndTitleSettings) {
    LoadLog();
    const int h = QFontMetrics(ToQFont(Grid->fFont)).height();
    Grid->AdjustRowHeights();
    // Heights are cut to whole pixels: a font 16 high gives rows of 22 (from 22.4), a header of 48
    // and a low header of 25 (from 25.6).
    EXPECT_EQ(Grid->DefaultRowHeight(), static_cast<int>(h * 1.4));
    EXPECT_EQ(Grid->RowHeights(0), 3 * h);
    Grid->fData.fbLowTitle = true;
    Grid->AdjustRowHeights();
    EXPECT_EQ(Grid->RowHeights(0), h * 16 / 10);
    Grid->SetTitleHeight(33);
    EXPECT_EQ(Grid->RowHeights(0), 33);
    // A larger font through the settings' font text.
    TFont big = Grid->fFont;
    big.SetSize(20);
    // SetFont00 also writes the font as text into the settings and switches it on there, so
    // settings and grid agree.
    Grid->SetFont00(big);
    EXPECT_TRUE(Grid->fData.fbFont);
    EXPECT_EQ(Grid->GetFontInfo(), Grid->fData.fstrFont);
    EXPECT_GT(Grid->DefaultRowHeight(), static_cast<int>(h * 1.4));
}

TEST_F(GridDisplay, HintsShowTheCellTextOnce) {
    LoadLog();
    Host->show();
    // Showing a window takes effect through events, so the grid may not be visible straight after
    // show().
    ASSERT_TRUE(WaitFor([&] { return Grid->isVisible(); }));
    const TRect cell = Grid->CellRect(2, 1);
    Grid->WMMoveMosue(cell.Left + 3, cell.Top + 3);
    ASSERT_TRUE(Grid->fBHint);
    EXPECT_EQ(Grid->fBHint->HintText(), "ABC");
    // The last hint's cell is remembered, and the checks below read it to see that no new hint
    // came.
    EXPECT_EQ(Grid->fLastHintPos, (TPoint{2, 1}));
    // An empty cell or the header gives no hint; hints can be switched off.
    const TRect empty = Grid->CellRect(2, 4);
    Grid->WMMoveMosue(empty.Left + 3, empty.Top + 3);
    EXPECT_EQ(Grid->fLastHintPos, (TPoint{2, 1}));
    Grid->fData.fbDisableHint = true;
    // This cell holds 18, so only the switch can be what keeps the hint away.
    const TRect other = Grid->CellRect(1, 2);
    Grid->WMMoveMosue(other.Left + 3, other.Top + 3);
    EXPECT_EQ(Grid->fLastHintPos, (TPoint{2, 1}));
    Host->hide();
}

TEST_F(GridDisplay, PrintColoursAreTheRowsOnlyWithColourPrinting) {
    LogColumns();
    Grid->fDefList[2]->fbColor = true;
    // The colour query gives one rule per row: the level first, then text and background colour in
    // its last two columns. With level 2, row 2 gets 255 on 65535.
    Grid->fData.fSQLC = "select '2', 0, 255, 65535";
    Load("select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG order by ID");
    // Both start at 1, which none of the expected colours equals, so a colour left unset is
    // noticed.
    TColor cf = 1, cb = 1;
    Grid->GetCellColor(1, 2, cf, cb);
    EXPECT_EQ(cf, clBlack);
    EXPECT_EQ(cb, clWhite);
    Grid->fData.fbColorPrint = true;
    Grid->GetCellColor(1, 2, cf, cb);
    EXPECT_EQ(cf, 255);
    EXPECT_EQ(cb, 65535);
    // Row 1 has level 1, for which there is no rule, so it falls back to the grid's own
    // background.
    Grid->GetCellColor(1, 1, cf, cb);
    EXPECT_EQ(cb, Grid->fColor);
    Grid->GetCellColor(0, 0, cf, cb);
    EXPECT_EQ(cb, clWhite);
}

TEST_F(GridDisplay, PictureShowsRowsColoursAndHeaders) {
    LogColumns();
    Grid->fDefList[2]->fbColor = true;
    Grid->fData.fSQLC = "select '2', 0, 255, 65535";
    Grid->fData.fbShowLineNo = true;
    Load("select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG order by ID");
    Host->resize(760, 220);
    Grid->resize(760, 220);
    const QImage image = RenderWidget(Grid);
    // The picture is kept only if this variable names a folder; the checks below use the image in
    // memory.
    if (const char *folder = std::getenv("KV_UI_SNAPSHOTS"))
        image.save(QString::fromStdString(std::string(folder) + "/EvGrid.png"));
    // Row 2 (level 2) is painted in its rule's background, yellow.
    const auto pixel = [&](int c, int r) {
        // The point sits in the lower left corner of the cell, where the text does not cover the
        // background.
        const TRect cell = Grid->CellRect(c, r);
        // Cell rectangles count from the viewport but the image is of the whole grid, so the point
        // is moved by the viewport's offset.
        const QPoint at = Grid->viewport()->mapTo(Grid, QPoint(cell.Left + 1, cell.Bottom - 2));
        return FromQColor(image.pixelColor(at));
    };
    ASSERT_FALSE(Grid->CellRect(2, 2).IsEmpty());
    EXPECT_EQ(pixel(2, 2), 65535);
    // ColorToRGB is needed because a grid colour may be a system colour constant, while a pixel is
    // a plain RGB value.
    EXPECT_EQ(pixel(2, 1), ColorToRGB(Grid->fColor));
}

TEST_F(GridDisplay, PreviewListHoldsHeadersWithMarksThenRows) {
    LoadLog();
    Def(2).fbStrFilter = true;
    // A lone * keeps all four rows, so the mark can be seen in the header without changing the
    // size of the list.
    Def(2).fstrFilter = "*";
    Grid->ApplyLocalFilter(false);
    const TFormPre::TGridShape shape{Grid->ColCount(), Grid->RowCount(), Grid->fColWidths, Grid->fFont};
    const TTexts list = TFormPre::DataList(shape, [&](int c, int r) {
        std::string t;
        int al = 0;
        Grid->GetCellData(c, r, t, al, true);
        return t;
    });
    // The list runs row by row, eight cells for the header and for each of the four rows, and
    // column 0 is left out. Cell (c, r) is entry 8r + c - 1, so 9 + 8 is column 2 of row 2.
    ASSERT_EQ(list.size(), 8u * 5u);
    EXPECT_EQ(list[0], "ID\n");
    EXPECT_EQ(list[1], "名前\n*");
    EXPECT_EQ(list[8], "17");
    EXPECT_EQ(list[9 + 8], "BAC");
}
