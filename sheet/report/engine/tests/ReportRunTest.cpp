// Report runs over templates built in memory: band options, empty bands, sheets made from
// records, hidden-name sheets and a canceled run.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/formats/records/CellBorders.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/SheetLimits.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/report/view/SheetRenderEngine.h"
#include "sheet/workbook/formats/FormatRecord.h"

using namespace sheet;

namespace {

class TTemplate {
public:
    TTemplate() { Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007); }
    TXlsFile Book;
    void Text(int row, int col, const std::u16string &text) { Book.WriteCellText(row, col, -1, text); }
    void Name(const std::u16string &name, int top, int left, int bottom, int right, int sheet = 1) {
        Book.AddNamedRange(TXlsNamedRange(name, sheet, top, left, bottom, right, u"", 0));
    }
    // The template run through the report and reopened.
    std::unique_ptr<TXlsFile> Run(TZoduVerReport &report) {
        TMemoryStream input;
        Book.WriteWorkbookStream(input, ffXlsx);
        input.Seek(0, 0);
        TMemoryStream output;
        report.Run(input, output);
        auto result = std::make_unique<TXlsFile>(true);
        if (output.Data().empty())
            return result;
        output.Seek(0, 0);
        result->ReadWorkbookStream(output);
        return result;
    }
};

std::u16string At(TXlsFile &book, int row, int col) {
    int format = -1;
    return book.ReadCell(row, col, format).ToString();
}

TMemoryDataTable *Items(int count) {
    auto *table = new TMemoryDataTable(u"Items", {u"Name", u"Qty"});
    for (int i = 1; i <= count; ++i)
        table->AddRow({TCellValue::FromText(u"item" + IntToString(i)), TCellValue::FromNumber(i)});
    return table;
}

} // namespace

TEST(ReportRun, TheXOptionRemovesTheSpareRow) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Text(3, 1, u"after");
    t.Name(u"__Items__X", 1, 1, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(3), 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 1, 1), u"item1");
    EXPECT_EQ(At(*out, 3, 1), u"item3");
    EXPECT_EQ(At(*out, 4, 1), u"after"); // row 2 of the template went
}

// The spare row goes with the band's copies, and with the band when it has no record: no empty
// row is left either way.
TEST(ReportRun, TheSpareRowGoesWhateverTheRecordCount) {
    for (int records : {0, 1, 2}) {
        SCOPED_TRACE(records);
        TTemplate t;
        t.Text(1, 1, u"head");
        t.Text(2, 1, u"<#Items.Name>");
        t.Text(4, 1, u"after");
        t.Name(u"__Items__X", 2, 1, 2, 2);
        TZoduVerReport report;
        report.AddTable(u"Items", Items(records), 1);
        auto out = t.Run(report);
        for (int r = 1; r <= records; ++r)
            EXPECT_EQ(At(*out, 1 + r, 1), u"item" + IntToString(r));
        EXPECT_EQ(At(*out, 2 + records, 1), u"after");
    }
}

TEST(ReportRun, ABandWithoutRecordsIsRemoved) {
    TTemplate t;
    t.Text(1, 1, u"head");
    t.Text(2, 1, u"<#Items.Name>");
    t.Text(3, 1, u"tail");
    t.Name(u"__Items__", 2, 1, 2, 1);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(0), 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 2, 1), u"tail");
}

TEST(ReportRun, APartialBandMovesOnlyItsColumns) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Text(2, 1, u"below");
    t.Text(2, 3, u"beside");
    t.Name(u"_Items_", 1, 1, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 2, 1), u"item2");
    EXPECT_EQ(At(*out, 3, 1), u"below");
    EXPECT_EQ(At(*out, 2, 3), u"beside");
}

TEST(ReportRun, AllColumnsSpreadToTheRight) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.**>");
    t.Text(2, 1, u"<#Items.*>");
    t.Text(2, 2, u"not filled");
    t.Name(u"__Items__", 2, 1, 2, 1);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 1, 1), u"Name");
    EXPECT_EQ(At(*out, 1, 2), u"Qty");
    EXPECT_EQ(At(*out, 3, 1), u"item2");
    EXPECT_EQ(At(*out, 3, 2), u"2");
}

TEST(ReportRun, SheetsFromRecordsAndDottedNames) {
    TTemplate t;
    t.Book.RenameActiveSheet(u"<#Items.Name>");
    t.Text(1, 1, u"<#Items.Qty>");
    t.Book.InsertSheetCopies(1, 2, 1);
    t.Book.SetActiveSheet(2);
    t.Book.RenameActiveSheet(u".Data");
    t.Text(1, 1, u"<#Items.Qty>");
    // A name of the dot alone is no dotted name: that sheet is processed and keeps its name.
    t.Book.InsertSheetCopies(2, 3, 1);
    t.Book.SetActiveSheet(3);
    t.Book.RenameActiveSheet(u".");
    t.Text(1, 1, u"<#Total>");
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    report.SetValue(u"Total", TCellValue::FromText(u"all"));
    auto out = t.Run(report);
    ASSERT_EQ(out->SheetCount(), 4);
    EXPECT_EQ(out->SheetNameAt(1), u"item1");
    EXPECT_EQ(out->SheetNameAt(2), u"item2");
    EXPECT_EQ(out->SheetNameAt(3), u"Data");
    EXPECT_EQ(out->SheetNameAt(4), u".");
    out->SetActiveSheet(2);
    EXPECT_EQ(At(*out, 1, 1), u"2");
    out->SetActiveSheet(3);
    EXPECT_EQ(At(*out, 1, 1), u"<#Items.Qty>"); // not processed
    out->SetActiveSheet(4);
    EXPECT_EQ(At(*out, 1, 1), u"all");
}

// A sheet name whose field stands inside an expression, a condition or an EVALUATE makes one
// sheet per record as a bare field does.
TEST(ReportRun, SheetsFromRecordsThroughNestedValues) {
    const struct {
        const char16_t *Name, *First, *Second;
    } cases[] = {
        {u"<#Items.Name>", u"item1", u"item2"},
        {u"<#EVALUATE(<#Items.Qty>+10)>", u"11", u"12"},
        {u"<#IF(TRUE;<#Items.Name>;x)>", u"item1", u"item2"},
        {u"<#Label>", u"Sheet item1", u"Sheet item2"},
        {u"<#IFS(FALSE;a;TRUE;<#Label>)>", u"Sheet item1", u"Sheet item2"},
    };
    for (const auto &c : cases) {
        TTemplate t;
        t.Book.RenameActiveSheet(c.Name);
        t.Text(1, 1, u"<#Items.Qty>");
        TZoduVerReport report;
        report.AddTable(u"Items", Items(2), 1);
        report.UserExpressions.Set(
            u"Label",
            std::make_unique<TExpression>(std::vector<std::u16string>{},
                                          TReportValue::FromCellValue(TCellValue::FromText(u"Sheet <#Items.Name>"))));
        auto out = t.Run(report);
        ASSERT_EQ(out->SheetCount(), 2) << Utf16ToUtf8(c.Name);
        EXPECT_EQ(out->SheetNameAt(1), c.First) << Utf16ToUtf8(c.Name);
        EXPECT_EQ(out->SheetNameAt(2), c.Second) << Utf16ToUtf8(c.Name);
        out->SetActiveSheet(2);
        EXPECT_EQ(At(*out, 1, 1), u"2") << Utf16ToUtf8(c.Name);
    }
}

TEST(ReportRun, ASheetNamedAfterAnEmptyTableGoes) {
    TTemplate t;
    t.Book.RenameActiveSheet(u"<#Items.Name>");
    t.Book.InsertSheetCopies(1, 2, 1);
    t.Book.SetActiveSheet(2);
    t.Book.RenameActiveSheet(u"Summary");
    TZoduVerReport report;
    report.AddTable(u"Items", Items(0), 1);
    auto out = t.Run(report);
    ASSERT_EQ(out->SheetCount(), 1);
    EXPECT_EQ(out->SheetNameAt(1), u"Summary");
}

// A workbook keeps one visible sheet: when the only sheet is the one to go, it stays, cleared, and
// the report is written.
TEST(ReportRun, TheOnlySheetToGoStaysCleared) {
    for (const char16_t *name : {u"<#Items.Name>", u"<#DELETE SHEET>"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        TTemplate t;
        t.Book.RenameActiveSheet(name);
        t.Text(1, 1, u"gone");
        TZoduVerReport report;
        report.AddTable(u"Items", Items(0), 1);
        auto out = t.Run(report);
        ASSERT_EQ(out->SheetCount(), 1);
        out->SetActiveSheet(1);
        EXPECT_EQ(out->ActiveSheetVisibility(), svVisible);
        EXPECT_EQ(At(*out, 1, 1), u"");
    }
}

// The events in their order, a table the report asks for when a tag needs it, and a sheet whose
// name deletes it.
TEST(ReportRun, EventsATableLoadedOnDemandAndADeletedSheet) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Name(u"__Items__", 1, 1, 1, 1);
    t.Book.InsertSheetCopies(1, 2, 1);
    t.Book.SetActiveSheet(2);
    t.Book.RenameActiveSheet(u"<#DELETE SHEET>");
    t.Book.SetActiveSheet(1);
    TZoduVerReport report;
    std::vector<std::u16string> events;
    auto note = [&](const char16_t *name) {
        return [&events, name](TZoduVerReport &r, TGenerateEventArgs &) {
            events.push_back(std::u16string(name) + (r.Workbook ? u"" : u" without a workbook"));
        };
    };
    report.OnTemplateOpening = note(u"opening");
    report.OnGenerationStarting = note(u"starting");
    report.OnSheetStarting = note(u"sheet");
    report.OnSheetFinished = note(u"sheet done");
    report.OnGenerationFinished = note(u"finished");
    report.OnLoadTable = [&](TZoduVerReport &r, TLoadTableEventArgs &args) {
        events.push_back(u"load " + args.TableName);
        if (args.TableName == u"Items")
            r.AddTable(u"Items", Items(2), 1);
    };
    auto out = t.Run(report);
    ASSERT_EQ(out->SheetCount(), 1);
    EXPECT_EQ(At(*out, 1, 1), u"item1");
    EXPECT_EQ(At(*out, 2, 1), u"item2");
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events.front(), u"opening without a workbook");
    EXPECT_EQ(std::count(events.begin(), events.end(), u"load Items"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), u"sheet"), 1); // the deleted sheet is not filled
    EXPECT_EQ(events.back(), u"finished");
}

// With AUTO PAGE BREAKS the filled sheet is cut into pages; a kept range makes every break fall
// between two copies of its band, so no record is split over two pages.
TEST(ReportRun, AutomaticPageBreaksKeepEachRecordsRowsTogether) {
    TSheetRenderEngine::Install();
    struct TCase {
        bool Kept;
        const char16_t *Band; // whole rows, or only the band's cells moved down
    };
    for (const TCase c :
         {TCase{true, u"__Items__"}, TCase{false, u"__Items__"}, TCase{true, u"_Items_"}, TCase{false, u"_Items_"}}) {
        SCOPED_TRACE(std::string(c.Kept ? "kept " : "not kept ") + Utf16ToUtf8(c.Band));
        TTemplate t;
        t.Text(1, 1, u"<#AUTO PAGE BREAKS(0)>");
        t.Text(2, 1, u"<#Items.Name>");
        t.Text(3, 1, u"<#Items.Qty>");
        t.Text(4, 1, u"-");
        t.Name(c.Band, 2, 1, 4, 1);
        if (c.Kept)
            t.Name(u"KeepRows_1_Record", 2, 1, 4, 1);
        TZoduVerReport report;
        report.AddTable(u"Items", Items(60), 1);
        auto out = t.Run(report);
        std::vector<int> breaks;
        for (int row = 1; row <= out->RowCount(); ++row)
            if (out->HasRowPageBreak(row))
                breaks.push_back(row);
        ASSERT_GE(breaks.size(), 2u) << "180 rows are more than two pages";
        // A copy starts at rows 2, 5, 8, ...: a break after its last row leaves it whole.
        const auto whole = std::count_if(breaks.begin(), breaks.end(), [](int row) { return (row - 1) % 3 == 0; });
        if (c.Kept) {
            EXPECT_EQ(static_cast<size_t>(whole), breaks.size());
        } else {
            EXPECT_LT(static_cast<size_t>(whole), breaks.size());
        }
    }
    TRenderEngineFactory::Install(nullptr);
}

// The same across: each record's three columns stay on one page, whole columns or not.
TEST(ReportRun, AutomaticPageBreaksKeepEachRecordsColumnsTogether) {
    TSheetRenderEngine::Install();
    for (const char16_t *band : {u"II_Items_II", u"I_Items_I"}) {
        SCOPED_TRACE(Utf16ToUtf8(band));
        TTemplate t;
        t.Text(1, 1, u"<#AUTO PAGE BREAKS(0)>");
        t.Text(2, 2, u"<#Items.Name>");
        t.Text(2, 3, u"<#Items.Qty>");
        t.Text(2, 4, u"-");
        t.Name(band, 2, 2, 2, 4);
        t.Name(u"KeepColumns_1_Record", 2, 2, 2, 4);
        TZoduVerReport report;
        report.AddTable(u"Items", Items(30), 1);
        auto out = t.Run(report);
        ASSERT_EQ(At(*out, 2, 5), u"item2");
        std::vector<int> breaks;
        for (int col = 1; col <= out->ColCount(); ++col)
            if (out->HasColPageBreak(col))
                breaks.push_back(col);
        ASSERT_GE(breaks.size(), 2u) << "90 columns are more than two pages";
        // A copy starts at columns 2, 5, 8, ...: a break after its last column leaves it whole.
        for (int col : breaks)
            EXPECT_EQ((col - 1) % 3, 0) << col;
    }
    TRenderEngineFactory::Install(nullptr);
}

// With DEBUG INTELLIGENT PAGE BREAKS the keep-together levels show in a filled column 1 made for
// them (a row 1 for kept columns), the report moving one column to the right.
TEST(ReportRun, DebuggedPageBreaksShowTheKeepLevels) {
    TSheetRenderEngine::Install();
    TTemplate t;
    t.Text(1, 1, u"<#AUTO PAGE BREAKS>");
    t.Text(2, 1, u"<#Items.Name>");
    t.Text(3, 1, u"<#Items.Qty>");
    t.Name(u"__Items__", 2, 1, 3, 1);
    t.Name(u"KEEPROWS_2_Record", 2, 1, 3, 1);
    TZoduVerReport report;
    report.DebugPageBreaksDefault = true;
    report.AddTable(u"Items", Items(2), 1);
    auto out = t.Run(report);
    const std::vector<std::u16string> levels{u"0", u"2", u"0", u"2", u"0"};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(At(*out, row, 1), levels[static_cast<size_t>(row - 1)]) << row;
        EXPECT_EQ(out->FormatAt(out->CellFormatIndex(row, 1)).FillPattern.Pattern, psSolid) << row;
    }
    EXPECT_EQ(At(*out, 2, 2), u"item1");
    EXPECT_EQ(At(*out, 5, 2), u"2");
    TRenderEngineFactory::Install(nullptr);
}

TEST(ReportRun, ACanceledRunWritesNothing) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Name(u"__Items__", 1, 1, 1, 1);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    report.OnSheetFinished = [](TZoduVerReport &r, TGenerateEventArgs &) { r.Canceled = true; };
    auto out = t.Run(report);
    EXPECT_EQ(out->SheetCount(), 0);
}

TEST(ReportRun, CommentsWithTagsFollowTheirRecords) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Book.WriteCommentAtCell(1, 1, false, nullptr, u"me", TRichString::Create(u"qty <#Items.Qty>"));
    t.Book.WriteCommentAtCell(1, 2, false, nullptr, u"me", TRichString::Create(u"plain"));
    t.Name(u"__Items__", 1, 1, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    auto out = t.Run(report);
    EXPECT_EQ(out->CommentAtCell(1, 1).Text, u"qty 1");
    EXPECT_EQ(out->CommentAtCell(2, 1).Text, u"qty 2");
    EXPECT_EQ(out->CommentAtCell(2, 2).Text, u"plain");
}

TEST(ReportRun, MissingFieldsShowTheirDefault) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Colour;\"none\">");
    t.Text(1, 2, u"<#[Items].Qty>");
    t.Name(u"__Items__", 1, 1, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(1), 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 1, 1), u"none");
    EXPECT_EQ(At(*out, 1, 2), u"1");
}

TEST(ReportRun, APartialDetailKeepsTheMasterCopiesWhole) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Text(1, 2, u"<#Items.Qty>");
    t.Text(2, 1, u"<#Parts.Name>");
    t.Text(2, 2, u"side");
    t.Text(3, 1, u"after");
    t.Name(u"_Items_", 1, 1, 2, 2);
    t.Name(u"_Parts_", 2, 1, 2, 1);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    auto *parts = new TMemoryDataTable(u"Parts", {u"Name"});
    for (const char16_t *name : {u"p1", u"p2", u"p3"})
        parts->AddRow({TCellValue::FromText(name)});
    report.AddTable(u"Parts", parts, 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 2, 1), u"p1");
    EXPECT_EQ(At(*out, 4, 1), u"p3");
    EXPECT_EQ(At(*out, 2, 2), u"side");
    EXPECT_EQ(At(*out, 5, 1), u"item2");
    EXPECT_EQ(At(*out, 5, 2), u"2"); // the second copy's right column moved with its left one
    EXPECT_EQ(At(*out, 6, 2), u"side");
    EXPECT_EQ(At(*out, 8, 1), u"p3");
    EXPECT_EQ(At(*out, 9, 1), u"after");
}

namespace {

class THighlight : public TZoduVerUserFormat {
public:
    void GetFormat(TExcelFile &, const TXlsCellRange &, const std::vector<TFormulaValue> &, TZvFormat &format,
                   TZvApplyFormat &apply, bool &) override {
        format.FillPattern.Pattern = psSolid;
        format.FillPattern.FgColor = Color;
        apply.FillPattern.SetAll(true);
    }
    TExcelColor Color = ExcelColorFromRgbBytes(0xFF, 0xC0, 0x00);
};

} // namespace

TEST(ReportRun, FormatRowMergesAUserFormatIntoEachRecordsRow) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name><#FORMAT ROW(Highlight)>");
    t.Text(1, 2, u"<#FORMAT ROW(Shade)>"); // the later request of a row is the one applied
    t.Text(3, 1, u"plain");
    t.Name(u"__Items__", 1, 1, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    report.UserFormats[u"highlight"] = std::make_shared<THighlight>();
    auto shade = std::make_shared<THighlight>();
    shade->Color = ExcelColorFromRgbBytes(0x00, 0x40, 0xC0);
    report.UserFormats[u"shade"] = shade;
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 2, 1), u"item2");
    for (int row : {1, 2}) {
        EXPECT_EQ(out->FormatAt(out->RowFormat(row)).FillPattern.Pattern, psSolid) << row;
        EXPECT_EQ(out->FormatAt(out->RowFormat(row)).FillPattern.FgColor, shade->Color) << row;
    }
    EXPECT_NE(out->FormatAt(std::max(0, out->RowFormat(4))).FillPattern.Pattern, psSolid);
}

// A range format of a band's cell lands on the range in its own copy; one past the band moves by
// all the copies and lands once; an absolute one stays where it is.
TEST(ReportRun, FormatRangeFormatsTheRangeInEveryCopy) {
    TTemplate t;
    t.Text(2, 1,
           u"<#Items.Name><#FORMAT RANGE(A2:B2;Highlight)><#FORMAT RANGE(D4;Highlight)><#FORMAT RANGE($D$1;Highlight)>");
    t.Text(4, 1, u"after");
    t.Name(u"__Items__", 2, 1, 2, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(4), 1);
    report.UserFormats[u"highlight"] = std::make_shared<THighlight>();
    auto out = t.Run(report);
    ASSERT_EQ(At(*out, 7, 1), u"after");
    auto filled = [&](int row, int col) {
        return out->FormatAt(std::max(0, out->CellFormatIndex(row, col))).FillPattern.Pattern == psSolid;
    };
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(filled(row, 1) && filled(row, 2), row >= 2 && row <= 5) << row;
        EXPECT_EQ(filled(row, 4), row == 7 || row == 1) << row;
    }
}

TEST(ReportRun, FormatRangeInAColumnBandFollowsEachCopyUnlessAbsolute) {
    TTemplate t;
    t.Text(1, 2, u"<#Items.Name><#FORMAT RANGE(B2;Highlight)><#FORMAT RANGE($H$1;Highlight)>"
                 u"<#FORMAT RANGE(C3;Highlight)>");
    t.Text(1, 3, u"end");
    t.Name(u"I_Items_I", 1, 2, 2, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(3), 1);
    report.UserFormats[u"highlight"] = std::make_shared<THighlight>();
    auto out = t.Run(report);
    ASSERT_EQ(At(*out, 1, 5), u"end");
    auto filled = [&](int row, int col) {
        return out->FormatAt(std::max(0, out->CellFormatIndex(row, col))).FillPattern.Pattern == psSolid;
    };
    for (int col = 1; col <= 11; ++col) {
        EXPECT_EQ(filled(2, col), col >= 2 && col <= 4) << col;
        EXPECT_EQ(filled(1, col), col == 8) << col;
        EXPECT_EQ(filled(3, col), col == 5) << col; // right of the band: moved with it
    }
}

TEST(ReportRun, AUserTableWithoutItsEventIsAnError) {
    TZoduVerReport report;
    TUserTableEventArgs args(u"T", u"x");
    try {
        report.UserTable(args);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 125);
    }
}

TEST(ReportRun, AColumnBandRepeatsToTheRight) {
    TTemplate t;
    t.Text(1, 1, u"name");
    t.Text(1, 2, u"<#Items.Name>");
    t.Text(2, 2, u"<#Items.Qty>");
    t.Text(1, 3, u"end");
    t.Name(u"I_Items_I", 1, 2, 2, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(3), 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 1, 2), u"item1");
    EXPECT_EQ(At(*out, 1, 4), u"item3");
    EXPECT_EQ(At(*out, 2, 4), u"3");
    EXPECT_EQ(At(*out, 1, 5), u"end");
}

TEST(ReportRun, APreprocessCellRewritesTheTemplateBeforeItIsRead) {
    TTemplate t;
    t.Text(1, 1, u"<#PREPROCESS><#Column>");
    t.Text(1, 2, u"<#Items.Qty>");
    t.Name(u"__Items__", 1, 1, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    report.SetValue(u"Column", TCellValue::FromText(u"<#Items.Name>"));
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 1, 1), u"item1");
    EXPECT_EQ(At(*out, 2, 1), u"item2");
    EXPECT_EQ(At(*out, 2, 2), u"2");
}

TEST(ReportRun, APreprocessCellsDeletionsApplyToTheTemplate) {
    TTemplate t;
    // Row 2 goes before the template is read, so the band row moves up into it.
    t.Text(1, 1, u"head");
    t.Text(2, 1, u"<#PREPROCESS>gone<#DELETE ROW>");
    t.Text(3, 1, u"<#Items.Name>");
    t.Text(4, 1, u"end");
    t.Name(u"__Items__", 3, 1, 3, 1);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 1, 1), u"head");
    EXPECT_EQ(At(*out, 2, 1), u"item1");
    EXPECT_EQ(At(*out, 3, 1), u"item2");
    EXPECT_EQ(At(*out, 4, 1), u"end");
}

TEST(ReportRun, APreprocessCellThatWritesAnotherIsRefused) {
    TTemplate t;
    t.Text(2, 3, u"<#PREPROCESS><#Again>");
    TZoduVerReport report;
    report.SetValue(u"Again", TCellValue::FromText(u"<#PREPROCESS>x"));
    try {
        t.Run(report);
        ADD_FAILURE() << "ran";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.Message(), u"Error in cell Sheet1!C2: \"A \"preprocess\" tag cannot be nested.\"");
    }
}

namespace {

TMemoryDataTable *Columns(int count) {
    auto *table = new TMemoryDataTable(u"Cols", {u"Name"});
    for (int i = 1; i <= count; ++i)
        table->AddRow({TCellValue::FromText(u"c" + IntToString(i))});
    return table;
}

} // namespace

// A fixed column band across a row band: its columns are inserted once, each row record fills
// only the band's rows inside the row band, and the rows below it come with the last record.
TEST(ReportRun, AFixedColumnBandAcrossARowBandFillsItsFooterOnce) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Text(1, 2, u"<#Cols.Name>-<#Items.Qty>");
    t.Text(1, 3, u"<#Items.Qty>");
    t.Text(2, 2, u"<#Cols.Name> total");
    t.Name(u"_Items_", 1, 1, 1, 3);
    t.Name(u"I_Cols_IFIXED", 1, 2, 2, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(3), 1);
    report.AddTable(u"Cols", Columns(2), 1);
    auto out = t.Run(report);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const std::u16string n = IntToString(i);
        EXPECT_EQ(At(*out, i, 1), u"item" + n);
        EXPECT_EQ(At(*out, i, 2), u"c1-" + n);
        EXPECT_EQ(At(*out, i, 3), u"c2-" + n);
        EXPECT_EQ(At(*out, i, 4), n); // moved right by the inserted column
        EXPECT_EQ(At(*out, i, 5), u"");
    }
    EXPECT_EQ(At(*out, 4, 2), u"c1 total");
    EXPECT_EQ(At(*out, 4, 3), u"c2 total");
    EXPECT_EQ(At(*out, 5, 2), u"");
}

// A spreading header cell on the automatic filter's row widens the filter over the columns it
// fills; a filter on another row stays as it is.
TEST(ReportRun, ASpreadingCellWidensTheAutoFilterOnItsRow) {
    struct TCase {
        int FilterRow, ExpectedLeft, ExpectedRight;
    };
    for (const TCase c : {TCase{1, 1, 3}, TCase{3, 1, 1}}) {
        SCOPED_TRACE(c.FilterRow);
        TTemplate t;
        t.Text(1, 1, u"<#Wide.**>");
        t.Text(2, 1, u"<#Wide.*>");
        t.Name(u"__Wide__", 2, 1, 2, 1);
        t.Book.SetAutoFilter(c.FilterRow, 1, 1);
        TZoduVerReport report;
        auto *wide = new TMemoryDataTable(u"Wide", {u"A", u"B", u"C"});
        wide->AddRow({TCellValue::FromNumber(1), TCellValue::FromNumber(2), TCellValue::FromNumber(3)});
        report.AddTable(u"Wide", wide, 1);
        auto out = t.Run(report);
        EXPECT_EQ(At(*out, 1, 3), u"C");
        const TXlsCellRange filter = out->AutoFilterRange();
        ASSERT_TRUE(filter.HasValue);
        EXPECT_EQ(filter.Top, c.FilterRow);
        EXPECT_EQ(filter.Left, c.ExpectedLeft);
        EXPECT_EQ(filter.Right, c.ExpectedRight);
    }
}

// A fixed column band over only the first row of a two-row band: the columns it inserts shift
// that row alone, so the cells of the second row stay in their template columns and no template
// text is left behind right of the band.
TEST(ReportRun, AFixedColumnBandShiftsOnlyTheRowsItCovers) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Text(1, 2, u"<#Cols.Name>-<#Items.Qty>");
    t.Text(1, 3, u"<#Items.Qty>");
    t.Text(2, 1, u"<#Items.Name> note");
    t.Text(2, 3, u"<#Items.Qty> more");
    t.Name(u"_Items_", 1, 1, 2, 3);
    t.Name(u"I_Cols_IFIXED", 1, 2, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(2), 1);
    report.AddTable(u"Cols", Columns(3), 1);
    auto out = t.Run(report);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const std::u16string n = IntToString(i);
        const int row = 2 * i - 1;
        EXPECT_EQ(At(*out, row, 1), u"item" + n);
        EXPECT_EQ(At(*out, row, 2), u"c1-" + n);
        EXPECT_EQ(At(*out, row, 3), u"c2-" + n);
        EXPECT_EQ(At(*out, row, 4), u"c3-" + n);
        EXPECT_EQ(At(*out, row, 5), n);
        EXPECT_EQ(At(*out, row + 1, 1), u"item" + n + u" note");
        EXPECT_EQ(At(*out, row + 1, 3), n + u" more");
        for (int col = 4; col <= 6; ++col)
            EXPECT_EQ(At(*out, row + 1, col), u"") << "column " << col;
    }
}

namespace {

TMemoryDataTable *Groups(int count) {
    auto *table = new TMemoryDataTable(u"Groups", {u"Name"});
    for (int i = 1; i <= count; ++i)
        table->AddRow({TCellValue::FromText(u"g" + IntToString(i))});
    return table;
}

} // namespace

// A band with the spare-row option, run once per outer record, around a fixed column band: the
// band forgets its removed spare row at the start of every run, before its nested bands fill, so
// each copy of the fixed band fills every one of its rows and only the spare rows go.
TEST(ReportRun, AFixedBandInsideASpareRowBandFillsAllItsRowsInEveryRun) {
    TTemplate t;
    t.Text(1, 1, u"<#Groups.Name>");
    t.Text(2, 1, u"<#Items.Name>");
    t.Text(2, 2, u"<#Cols.Name>-<#Items.Qty>");
    t.Text(4, 1, u"end <#Groups.Name>");
    t.Name(u"_Groups_", 1, 1, 4, 3);
    t.Name(u"_Items_X", 2, 1, 2, 3);
    t.Name(u"I_Cols_IFIXED", 2, 2, 2, 2);
    TZoduVerReport report;
    report.AddTable(u"Groups", Groups(2), 1);
    report.AddTable(u"Items", Items(2), 1);
    report.AddTable(u"Cols", Columns(2), 1);
    auto out = t.Run(report);
    // Each group: its name, two item rows, its end row; the spare row 3 of the template is gone.
    for (int g = 1; g <= 2; ++g) {
        SCOPED_TRACE(g);
        const int top = 1 + (g - 1) * 4;
        EXPECT_EQ(At(*out, top, 1), u"g" + IntToString(g));
        for (int i = 1; i <= 2; ++i) {
            const std::u16string n = IntToString(i);
            EXPECT_EQ(At(*out, top + i, 1), u"item" + n);
            EXPECT_EQ(At(*out, top + i, 2), u"c1-" + n);
            EXPECT_EQ(At(*out, top + i, 3), u"c2-" + n);
        }
        EXPECT_EQ(At(*out, top + 3, 1), u"end g" + IntToString(g));
    }
    EXPECT_EQ(At(*out, 9, 1), u"");
}

// A fixed column band without records goes while every outer band with records to come holds
// its rows: the cell right of it moves left in each group.
TEST(ReportRun, AFixedColumnBandWithoutRecordsGoesWhenItsMastersHoldItsRows) {
    TTemplate t;
    t.Text(1, 1, u"<#Groups.Name>");
    t.Text(2, 2, u"<#Cols.Name>");
    t.Text(2, 3, u"right");
    t.Name(u"_Groups_", 1, 1, 2, 3);
    t.Name(u"I_Cols_IFIXED", 2, 2, 2, 2);
    TZoduVerReport report;
    report.AddTable(u"Groups", Groups(3), 1);
    report.AddTable(u"Cols", Columns(0), 1);
    auto out = t.Run(report);
    for (int g = 1; g <= 3; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(At(*out, 1 + (g - 1) * 2, 1), u"g" + IntToString(g));
        EXPECT_EQ(At(*out, 2 + (g - 1) * 2, 2), u"right");
        EXPECT_EQ(At(*out, 2 + (g - 1) * 2, 3), u"");
    }
}

// The copies of a row band are made before a fixed column band inside it inserts its columns:
// every copy gets those columns, so a template cell right of an empty one moves in every copy
// and no copy keeps the template's text where the cell stood.
TEST(ReportRun, EveryCopyOfARowBandGetsTheColumnsOfItsFixedBand) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Text(1, 2, u"<#Cols.Name>");
    t.Text(1, 4, u"<#Items.Qty>");
    t.Name(u"_Items_", 1, 1, 1, 4);
    t.Name(u"I_Cols_IFIXED", 1, 2, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(3), 1);
    report.AddTable(u"Cols", Columns(3), 1);
    auto out = t.Run(report);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(*out, i, 1), u"item" + IntToString(i));
        EXPECT_EQ(At(*out, i, 2), u"c1");
        EXPECT_EQ(At(*out, i, 3), u"c2");
        EXPECT_EQ(At(*out, i, 4), u"c3");
        EXPECT_EQ(At(*out, i, 5), u"");
        EXPECT_EQ(At(*out, i, 6), IntToString(i));
    }
}

namespace {

TMemoryDataTable *Titles() {
    auto *table = new TMemoryDataTable(u"Titles", {u"Name"});
    table->AddRow({TCellValue::FromText(u"title")});
    return table;
}

} // namespace

// A band above the rows of a fixed column band crossing a row band: that band's columns were
// inserted on its own rows only, so the band above stays in its template columns.
TEST(ReportRun, ABandAboveACrossingFixedBandKeepsItsColumns) {
    TTemplate t;
    t.Text(1, 3, u"<#Titles.Name>");
    t.Text(2, 1, u"<#Items.Name>");
    t.Text(2, 2, u"<#Cols.Name>");
    t.Text(2, 3, u"<#Items.Qty>");
    t.Text(3, 2, u"<#Cols.Name> total");
    t.Name(u"_Titles_", 1, 3, 1, 3);
    t.Name(u"_Items_", 2, 1, 2, 3);
    t.Name(u"I_Cols_IFIXED", 2, 2, 3, 2);
    TZoduVerReport report;
    report.AddTable(u"Titles", Titles(), 1);
    report.AddTable(u"Items", Items(2), 1);
    report.AddTable(u"Cols", Columns(3), 1);
    auto out = t.Run(report);
    EXPECT_EQ(At(*out, 1, 3), u"title");
    EXPECT_EQ(At(*out, 1, 5), u"");
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(*out, 1 + i, 1), u"item" + IntToString(i));
        EXPECT_EQ(At(*out, 1 + i, 4), u"c3");
        EXPECT_EQ(At(*out, 1 + i, 5), IntToString(i));
    }
    EXPECT_EQ(At(*out, 4, 4), u"c3 total");
}

namespace {

TMemoryDataTable *Details(int count) {
    auto *table = new TMemoryDataTable(u"Details", {u"Name"});
    for (int i = 1; i <= count; ++i)
        table->AddRow({TCellValue::FromText(u"d" + IntToString(i))});
    return table;
}

} // namespace

// Two fixed column bands across a row band, with their last row below it: that row comes after
// the row band's copies and gets the columns of both bands, so neither a template cell of the
// right band nor a plain cell right of both is left where it stood.
TEST(ReportRun, TheRowsOfCrossingFixedBandsBelowTheRowBandGetTheirColumns) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Text(1, 2, u"<#Cols.Name>");
    t.Text(1, 3, u"<#Items.Qty>");
    t.Text(1, 4, u"<#Details.Name>");
    t.Text(1, 5, u"end <#Items.Qty>");
    t.Text(2, 2, u"<#Cols.Name> total");
    t.Text(2, 4, u"<#Details.Name> total");
    t.Text(2, 5, u"foot");
    t.Name(u"_Items_", 1, 1, 1, 5);
    t.Name(u"I_Cols_IFIXED", 1, 2, 2, 2);
    t.Name(u"I_Details_IFIXED", 1, 4, 2, 4);
    TZoduVerReport report;
    report.AddTable(u"Items", Items(3), 1);
    report.AddTable(u"Cols", Columns(2), 1);
    report.AddTable(u"Details", Details(2), 1);
    auto out = t.Run(report);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const std::u16string n = IntToString(i);
        EXPECT_EQ(At(*out, i, 3), u"c2");
        EXPECT_EQ(At(*out, i, 4), n);
        EXPECT_EQ(At(*out, i, 6), u"d2");
        EXPECT_EQ(At(*out, i, 7), u"end " + n);
    }
    const char16_t *footer[] = {u"", u"c1 total", u"c2 total", u"", u"d1 total", u"d2 total", u"foot", u""};
    for (int col = 1; col <= 8; ++col)
        EXPECT_EQ(At(*out, 4, col), footer[col - 1]) << "column " << col;
}

// A row band without records goes with the fixed column bands inside it that made no copy: a
// band across it takes its rows below it along (no template cell stays, the cell right of it
// moves left); one inside it went with it, and the row below moves up as it stood.
TEST(ReportRun, FixedBandsInARowBandWithoutRecordsGoWithIt) {
    struct TCase {
        int Bottom;                      // of both fixed bands: 2 across the row band, 1 inside it
        const char16_t *Cols, *Details;  // row 2 of the template under each fixed band
        std::vector<std::u16string> Row; // row 1 of the report
    };
    for (const TCase &c : {TCase{2, u"<#Cols.Name> total", u"<#Details.Name> total", {u"", u"", u"foot", u"", u""}},
                           TCase{1, u"b", u"d", {u"", u"b", u"", u"d", u"foot"}}}) {
        SCOPED_TRACE(c.Bottom);
        TTemplate t;
        t.Text(1, 1, u"<#Items.Name>");
        t.Text(1, 2, u"<#Cols.Name>");
        t.Text(1, 3, u"<#Items.Qty>");
        t.Text(1, 4, u"<#Details.Name>");
        t.Text(1, 5, u"end <#Items.Qty>");
        t.Text(2, 2, c.Cols);
        t.Text(2, 4, c.Details);
        t.Text(2, 5, u"foot");
        t.Name(u"_Items_", 1, 1, 1, 5);
        t.Name(u"I_Cols_IFIXED", 1, 2, c.Bottom, 2);
        t.Name(u"I_Details_IFIXED", 1, 4, c.Bottom, 4);
        TZoduVerReport report;
        report.AddTable(u"Items", Items(0), 1);
        report.AddTable(u"Cols", Columns(2), 1);
        report.AddTable(u"Details", Details(2), 1);
        auto out = t.Run(report);
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(At(*out, 1, col), c.Row[col - 1]) << "column " << col;
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(At(*out, 2, col), u"") << "column " << col;
    }
}

// A fixed column band inside a row band left of another fixed band (inside it or across it):
// every copy of the row band fills the right band past the left band's columns, as the first
// copy does, so no copy loses a value under the right band or keeps its template cell.
TEST(ReportRun, AFixedBandRightOfAnotherFillsPastItsColumnsInEveryCopy) {
    for (const int rightBottom : {1, 2}) {
        SCOPED_TRACE(rightBottom);
        TTemplate t;
        t.Text(1, 1, u"<#Items.Name>");
        t.Text(1, 2, u"<#Cols.Name>");
        t.Text(1, 3, u"<#Items.Qty>");
        t.Text(1, 4, u"<#Details.Name>");
        t.Text(1, 5, u"end <#Items.Qty>");
        t.Name(u"_Items_", 1, 1, 1, 5);
        t.Name(u"I_Cols_IFIXED", 1, 2, 1, 2);
        t.Name(u"I_Details_IFIXED", 1, 4, rightBottom, 4);
        TZoduVerReport report;
        report.AddTable(u"Items", Items(3), 1);
        report.AddTable(u"Cols", Columns(2), 1);
        report.AddTable(u"Details", Details(2), 1);
        auto out = t.Run(report);
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            const std::u16string n = IntToString(i);
            EXPECT_EQ(At(*out, i, 1), u"item" + n);
            EXPECT_EQ(At(*out, i, 2), u"c1");
            EXPECT_EQ(At(*out, i, 3), u"c2");
            EXPECT_EQ(At(*out, i, 4), n);
            EXPECT_EQ(At(*out, i, 5), u"d1");
            EXPECT_EQ(At(*out, i, 6), u"d2");
            EXPECT_EQ(At(*out, i, 7), u"end " + n);
        }
    }
}

// A fixed column band inside a row band that runs once per outer record: each run finds its rows
// as the template has them, so every group's rows get the band's columns and keep the cells
// right of it.
TEST(ReportRun, AFixedBandInsideARowBandGetsItsColumnsInEveryRunOfThatBand) {
    TTemplate t;
    t.Text(1, 1, u"<#Groups.Name>");
    t.Text(2, 1, u"<#Items.Name>");
    t.Text(2, 2, u"<#Cols.Name>");
    t.Text(2, 3, u"<#Items.Qty>");
    t.Text(2, 5, u"end <#Items.Qty>");
    t.Name(u"_Groups_", 1, 1, 2, 5);
    t.Name(u"_Items_", 2, 1, 2, 5);
    t.Name(u"I_Cols_IFIXED", 2, 2, 2, 2);
    TZoduVerReport report;
    report.AddTable(u"Groups", Groups(2), 1);
    report.AddTable(u"Items", Items(2), 1);
    report.AddTable(u"Cols", Columns(3), 1);
    auto out = t.Run(report);
    for (int g = 1; g <= 2; ++g) {
        SCOPED_TRACE(g);
        const int top = 1 + (g - 1) * 3;
        EXPECT_EQ(At(*out, top, 1), u"g" + IntToString(g));
        for (int i = 1; i <= 2; ++i) {
            const std::u16string n = IntToString(i);
            EXPECT_EQ(At(*out, top + i, 4), u"c3");
            EXPECT_EQ(At(*out, top + i, 5), n);
            EXPECT_EQ(At(*out, top + i, 6), u"");
            EXPECT_EQ(At(*out, top + i, 7), u"end " + n);
        }
    }
}

// A fixed column band across a row band inside an outer row band: every copy of the outer band
// gets the band's columns on the band's rows, so a plain cell of the outer band right of it, on
// its row below the row band, keeps its place in each copy.
TEST(ReportRun, ACrossingFixedBandInsideAnOuterBandGivesEveryOuterCopyItsColumns) {
    TTemplate t;
    t.Text(1, 1, u"<#Groups.Name>");
    t.Text(2, 1, u"<#Items.Name>");
    t.Text(2, 2, u"<#Cols.Name>");
    t.Text(2, 3, u"<#Items.Qty>");
    t.Text(3, 2, u"<#Cols.Name> total");
    t.Text(3, 4, u"foot");
    t.Name(u"_Groups_", 1, 1, 3, 5);
    t.Name(u"_Items_", 2, 1, 2, 5);
    t.Name(u"I_Cols_IFIXED", 2, 2, 3, 2);
    TZoduVerReport report;
    report.AddTable(u"Groups", Groups(2), 1);
    report.AddTable(u"Items", Items(2), 1);
    report.AddTable(u"Cols", Columns(3), 1);
    auto out = t.Run(report);
    for (int g = 1; g <= 2; ++g) {
        SCOPED_TRACE(g);
        const int top = 1 + (g - 1) * 4;
        EXPECT_EQ(At(*out, top, 1), u"g" + IntToString(g));
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(At(*out, top + i, 4), u"c3");
            EXPECT_EQ(At(*out, top + i, 5), IntToString(i));
        }
        EXPECT_EQ(At(*out, top + 3, 4), u"c3 total");
        EXPECT_EQ(At(*out, top + 3, 6), u"foot");
    }
}

// The output's last row and column are those of the format the template was read from.
TEST(ReportRun, LastRowAndColumnFollowTheTemplatesFormat) {
    struct TCase {
        TFileFormatCode Format;
        int Rows, Cols;
    };
    for (const TCase c : {TCase{ffXls, 65536, 256}, TCase{ffXlsx, 1048576, 16384}}) {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        TMemoryStream stream;
        book.WriteWorkbookStream(stream, c.Format);
        stream.Seek(0, 0);
        TXlsFile read(true);
        read.ReadWorkbookStream(stream);
        EXPECT_EQ(ReportMaxRow(&read), c.Rows) << c.Format;
        EXPECT_EQ(ReportMaxCol(&read), c.Cols) << c.Format;
    }
    EXPECT_EQ(ReportMaxRow(nullptr), 1048576);
}

// After the sheet the rows its size tags marked are fitted, each within the limits of its own tag;
// an unmarked row keeps its height.
TEST(ReportRun, MarkedRowsAreFittedWithTheirOwnLimits) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    TZvFormat wrap = book.FormatAt(0);
    wrap.WrapText = true;
    const int wrapped = book.AddFormat(wrap);
    for (int row = 1; row <= 3; ++row)
        book.WriteCellText(row, 2, wrapped, u"one\ntwo\nthree\nfour");
    book.WriteCellText(1, 1, -1, u"<#ROW HEIGHT(AUTOFIT;;;;20)>");
    book.WriteCellText(2, 1, -1, u"<#ROW HEIGHT(AUTOFIT)>");
    const int unmarked = book.RowHeight(3);
    TZoduVerReport report;
    report.RunOnWorkbook(book);
    EXPECT_EQ(book.RowHeight(1), 400); // at most 20 points
    EXPECT_GT(book.RowHeight(2), 800); // four lines
    EXPECT_EQ(book.RowHeight(3), unmarked);
}

// A text as long as a cell holds is written whole; a longer one ends the run at its cell, quoted
// by its start, before anything is saved.
TEST(ReportRun, ATextLongerThanACellHoldsIsTheErrorOfItsCell) {
    for (const std::size_t length : {std::size_t{32767}, std::size_t{32768}}) {
        SCOPED_TRACE(length);
        TTemplate t;
        t.Text(2, 1, u"<#Notes.Text>");
        t.Name(u"__Notes__", 2, 1, 2, 1);
        TZoduVerReport report;
        auto *notes = new TMemoryDataTable(u"Notes", {u"Text"});
        notes->AddRow({TCellValue::FromText(std::u16string(length, u'x'))});
        report.AddTable(u"Notes", notes, 1);
        std::u16string message;
        std::unique_ptr<TXlsFile> out;
        try {
            out = t.Run(report);
        } catch (const Exception &e) {
            message = e.Message();
        }
        if (length == 32767) {
            ASSERT_TRUE(out);
            EXPECT_EQ(At(*out, 2, 1).size(), length);
            continue;
        }
        EXPECT_EQ(message, u"Error in cell Sheet1!A2: \"The string \"" + std::u16string(40, u'x') +
                               u"...\" is longer than the maximum allowed by Excel (32767 characters)\" \"");
    }
}

// With debugging on each cell shows how its value came about: one line per evaluated part,
// labels bold and three blanks deeper a level, texts quoted in brown, TRUE in blue.
TEST(ReportRun, DebuggingWritesEachCellsTraceAsRichText) {
    TTemplate t;
    t.Text(1, 1, u"<#Items.Name>");
    t.Text(1, 2, u"<#IF(<#Items.Qty> > 1;big;small)>");
    t.Name(u"__Items__", 1, 1, 1, 2);
    TZoduVerReport report;
    report.DebugDefault = true;
    report.AddTable(u"Items", Items(2), 1);
    auto out = t.Run(report);
    const TRichString name = out->ReadCell(1, 1).RichText;
    EXPECT_EQ(name.Text, u"Items.Name: \u201Citem1\u201D");
    ASSERT_EQ(name.Runs.size(), 2u);
    EXPECT_EQ(name.Runs[0].FirstChar, 0);
    EXPECT_EQ(name.Runs[0].Font.Style, 1);
    EXPECT_EQ(name.Runs[1].FirstChar, 12);
    EXPECT_EQ(name.Runs[1].Font.Color, TExcelColor::FromArgb(0xFF993300));
    const TRichString condition = out->ReadCell(2, 2).RichText;
    EXPECT_EQ(condition.Text, u"IF(<#Items.Qty> > 1;big;small): \u201Cbig\u201D\n"
                              u"   Items.Qty: 2\n"
                              u"   <#Items.Qty> > 1: TRUE\n"
                              u"   Constant: \u201Cbig\u201D");
    // A label run then a value run per line: bold labels, italic values coloured by kind.
    const TExcelColor text = TExcelColor::FromArgb(0xFF993300), blue = TExcelColor::FromArgb(0xFF0000FF);
    const TZvFont plain = out->FormatAt(0).Font;
    struct TRun {
        int FirstChar, Style;
        TExcelColor Color;
    };
    const TRun runs[] = {{0, 1, plain.Color},  {32, 2, text}, {38, 1, plain.Color}, {52, 2, plain.Color},
                         {54, 1, plain.Color}, {75, 2, blue}, {80, 1, plain.Color}, {93, 2, text}};
    ASSERT_EQ(condition.Runs.size(), std::size(runs));
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        EXPECT_EQ(condition.Runs[i].FirstChar, runs[i].FirstChar) << i;
        EXPECT_EQ(condition.Runs[i].Font.Style, runs[i].Style) << i;
        EXPECT_EQ(condition.Runs[i].Font.Color, runs[i].Color) << i;
    }
}

// A date-time in a spread takes a date format by its parts; a plain number keeps the cell's.
TEST(ReportRun, SpreadDateTimesTakeTheFormatOfTheirParts) {
    TTemplate t;
    t.Text(1, 1, u"<#Times.*>");
    t.Name(u"__Times__", 1, 1, 1, 1);
    const struct {
        TCellValue value;
        int format; // built-in number format: 0 is the template cell's General
    } cases[] = {
        {TCellValue::FromDateTime(45000.0), 14}, {TCellValue::FromDateTime(45000.5), 22},
        {TCellValue::FromDateTime(0.5), 20},     {TCellValue::FromDateTime(1.0), 14},
        {TCellValue::FromDateTime(1.5), 22},     {TCellValue::FromNumber(45000.5), 0},
    };
    std::vector<std::u16string> columns;
    std::vector<TCellValue> row;
    for (const auto &c : cases) {
        columns.push_back(u"C" + IntToString(static_cast<int>(columns.size()) + 1));
        row.push_back(c.value);
    }
    auto *table = new TMemoryDataTable(u"Times", columns);
    table->AddRow(row);
    TZoduVerReport report;
    report.AddTable(u"Times", table, 1);
    auto out = t.Run(report);
    for (int col = 1; col <= static_cast<int>(std::size(cases)); ++col)
        EXPECT_EQ(out->FormatAt(out->CellFormatIndex(1, col)).Format, BuiltinFormatString(cases[col - 1].format))
            << col;
}

// A text goes in as HTML when its cell asks, or when the report does and the cell does not refuse.
TEST(ReportRun, HtmlTextsFollowTheCellThenTheReport) {
    for (bool reportHtml : {false, true}) {
        SCOPED_TRACE(reportHtml);
        TTemplate t;
        t.Text(1, 1, u"<#Html.Text>");
        t.Text(1, 2, u"<#HTML(TRUE)><#Html.Text>");
        t.Text(1, 3, u"<#HTML(FALSE)><#Html.Text>");
        t.Name(u"__Html__", 1, 1, 1, 3);
        auto *table = new TMemoryDataTable(u"Html", {u"Text"});
        table->AddRow({TCellValue::FromText(u"<b>bold</b>")});
        TZoduVerReport report;
        report.HtmlText = reportHtml;
        report.AddTable(u"Html", table, 1);
        auto out = t.Run(report);
        EXPECT_EQ(At(*out, 1, 1), reportHtml ? u"bold" : u"<b>bold</b>");
        EXPECT_EQ(At(*out, 1, 2), u"bold");
        EXPECT_EQ(At(*out, 1, 3), u"<b>bold</b>");
    }
}
