// The report's virtual tables: columns in the order the template asks for them, rows fetched
// through the data callback on the first row count, and the values each item kind gives.
#include <QString>
#include <gtest/gtest.h>

#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/core/ReportVirtualTable.h"
#include "sheet/report/engine/CommandTables.h"
#include "sheet/report/engine/ZoduVerReport.h"

using namespace sheet;

namespace {

struct TCallLog {
    int Calls = 0;
    std::u16string Table;
    std::vector<std::u16string> Columns;
};

// Two raw rows over whatever columns are asked: column 0 a number, 1 a text, 2 a blob, 3 the row
// time, any further column left empty.
TRequestTableData Filler(TCallLog &log) {
    return [&log](const std::u16string &table, const std::vector<std::u16string> &columns, TDataManager &data) {
        ++log.Calls;
        log.Table = table;
        log.Columns = columns;
        std::vector<std::u16string> names = columns;
        names.resize(std::max<std::size_t>(names.size(), 4));
        names[3] = u"ROW_DATETIME";
        data.Init(u"RAW", names, 0, 0, u"", columns, nullptr);
        for (int r = 0; r < 2; ++r) {
            std::unique_ptr<TRecord> row = data.NewRec();
            row->fDt2 = 43922 + r;
            row->fItem[0].SetDouble(r + 0.5);
            row->fItem[1].SetString(r ? u"zwei" : u"eins");
            TMemoryStream bytes(TBytes{std::uint8_t(r), 2});
            row->fItem[2].SetBlob(bytes);
            data.Insert(row);
        }
        return true;
    };
}

} // namespace

TEST(ReportVirtualTable, ColumnsAsTheTemplateAsksAndRowsOnFirstCount) {
    TCallLog log;
    TMyVT table(u"T", Filler(log));
    EXPECT_EQ(table.GetColumn(u"B"), 0);
    EXPECT_EQ(table.GetColumn(u"A"), 1);
    EXPECT_EQ(table.GetColumn(u"b"), 0);
    EXPECT_EQ(table.GetColumn(u"Photo"), 2);
    EXPECT_EQ(table.GetColumn(u"When"), 3);
    EXPECT_EQ(table.ColumnCount(), 100);
    EXPECT_EQ(table.GetColumnName(1), u"");
    EXPECT_EQ(table.GetColumnCaption(1), u"");

    auto cursor = table.CreateState(u"", {}, nullptr);
    EXPECT_EQ(log.Calls, 0);
    EXPECT_EQ(cursor->RecordCount(), 2);
    EXPECT_EQ(cursor->RecordCount(), 2);
    EXPECT_EQ(log.Calls, 1);
    EXPECT_EQ(log.Table, u"T");
    EXPECT_EQ(log.Columns, (std::vector<std::u16string>{u"B", u"A", u"Photo", u"When"}));
    EXPECT_EQ(table.GetColumn(u"Late"), 4); // asked after the load: reads empty

    TReportValue value;
    cursor->MoveFirst();
    cursor->GetValue(1, value);
    EXPECT_EQ(value.Value.ToString(), u"eins");
    cursor->MoveNext();
    cursor->GetValue(0, value);
    EXPECT_DOUBLE_EQ(value.Value.AsNumber(), 1.5);
    cursor->GetValue(2, value);
    ASSERT_TRUE(value.Image);
    EXPECT_EQ(*value.Image, (TBytes{1, 2}));
    cursor->GetValue(3, value);
    EXPECT_TRUE(value.Value.IsDateTime());
    EXPECT_DOUBLE_EQ(value.Value.AsDateTime(), 43923);
    cursor->GetValue(4, value);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_THROW(cursor->GetValueAt(0, 1, value), EZoduVerCoreException);
    cursor->MoveNext();
    EXPECT_TRUE(cursor->Eof());

    cursor->MoveFirst(); // a band that runs again starts from the first row
    cursor->GetValue(1, value);
    EXPECT_EQ(value.Value.ToString(), u"eins");

    auto filtered = table.FilterData(u"T2", u"A > 1");
    auto again = filtered->CreateState(u"", {}, nullptr);
    filtered->GetColumn(u"A");
    EXPECT_EQ(again->RecordCount(), 2);
    EXPECT_EQ(log.Table, u"T");
}

TEST(ReportVirtualTable, NoDefinitionNoRows) {
    TMyVT table(u"Missing",
                [](const std::u16string &, const std::vector<std::u16string> &, TDataManager &) { return false; });
    table.GetColumn(u"A");
    auto cursor = table.CreateState(u"", {}, nullptr);
    EXPECT_EQ(cursor->RecordCount(), 0);
    EXPECT_TRUE(cursor->Eof());
    TReportValue value;
    cursor->GetValue(0, value);
    EXPECT_TRUE(value.IsEmpty());
}

namespace {

// `rows` raw rows: column "N" the row's number from 1, "SRC" the table's name, any other empty.
TRequestTableData Numbered(int rows) {
    return [rows](const std::u16string &table, const std::vector<std::u16string> &columns, TDataManager &data) {
        data.Init(u"RAW", columns, 0, 0, u"", columns, nullptr);
        for (int r = 0; r < rows; ++r) {
            std::unique_ptr<TRecord> row = data.NewRec();
            row->fDt2 = 43922 + r;
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c] == u"N")
                    row->fItem[c].SetDouble(r + 1);
                else if (columns[c] == u"SRC")
                    row->fItem[c].SetString(table);
            data.Insert(row);
        }
        return true;
    };
}

// Each record of a state as "column=value" texts, the columns in the order given.
std::vector<std::u16string> Records(TVirtualDataTableState &state, const std::vector<int> &columns) {
    std::vector<std::u16string> records;
    state.MoveFirst();
    for (int r = 0; r < state.RecordCount(); ++r, state.MoveNext()) {
        std::u16string text;
        for (int c : columns) {
            TReportValue value;
            state.GetValue(c, value);
            text += (text.empty() ? u"" : u" ") + (value.Value.IsEmpty() ? u"-" : value.Value.ToString());
        }
        records.push_back(text);
    }
    return records;
}

} // namespace

// The engine makes its cursors before the template names the columns: UNION and JOIN of report
// tables take the columns asked later, and count when first asked, once the tables know them.
TEST(ReportVirtualTable, UnionAndJoinOfReportTables) {
    TMyVT a(u"A", Numbered(3)), b(u"SS", Numbered(2));
    TUnionDataTable stacked(u"U", nullptr, {&a, &b});
    EXPECT_EQ(stacked.ColumnCount(), 0);
    auto union_ = stacked.CreateState(u"", {}, nullptr);
    const int n = stacked.GetColumn(u"N"), src = stacked.GetColumn(u"SRC");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(src, 1);
    EXPECT_EQ(stacked.GetColumn(u"n"), 0);
    EXPECT_EQ(stacked.ColumnCount(), 2);
    EXPECT_EQ(a.ColumnList, (std::vector<std::u16string>{u"N", u"SRC"}));
    EXPECT_EQ(b.ColumnList, a.ColumnList);
    EXPECT_EQ(Records(*union_, {n, src}), (std::vector<std::u16string>{u"1 A", u"2 A", u"3 A", u"1 SS", u"2 SS"}));

    TMyVT c(u"A", Numbered(3)), d(u"SS", Numbered(2));
    TJoinDataTable side(u"UJ", nullptr, {&c, &d});
    auto join = side.CreateState(u"", {}, nullptr);
    const int first = side.GetColumn(u"N"), second = side.GetColumn(u"SS.N"), named = side.GetColumn(u"ss.SRC");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 100);
    EXPECT_EQ(named, 101);
    EXPECT_EQ(side.GetColumn(u"A.N"), 0);
    EXPECT_EQ(Records(*join, {first, second, named}), (std::vector<std::u16string>{u"1 1 SS", u"2 2 SS", u"3 - -"}));
}

// An empty text is how the remote server sends a NULL: to the tags it is no value, so AGGREGATE
// takes it as 0 where ODBC's NULL is 0, instead of a text that stops the sum.
TEST(ReportVirtualTable, AnEmptyTextIsNoValue) {
    TMyVT table(u"T", [](const std::u16string &, const std::vector<std::u16string> &columns, TDataManager &data) {
        data.Init(u"RAW", columns, 0, 0, u"", columns, nullptr);
        for (const char16_t *amount : {u"12.5", u"", u"27.5"}) {
            std::unique_ptr<TRecord> row = data.NewRec();
            if (*amount)
                row->fItem[0].SetDouble(std::stod(QString::fromStdU16String(amount).toStdString()));
            else
                row->fItem[0].SetString(amount);
            data.Insert(row);
        }
        return true;
    });
    TZoduVerReport report;
    report.AddTable(u"T", &table, 0);
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"<#AGGREGATE(SUM;T.Amount)>");
    book.WriteCellText(1, 2, -1, u"<#AGGREGATE(COUNT;T.Amount)>");
    book.WriteCellText(1, 3, -1, u"<#AGGREGATE(AVG;T.Amount)>");
    TMemoryStream input, output;
    book.WriteWorkbookStream(input, ffXlsx);
    input.Seek(0, 0);
    report.Run(input, output);
    output.Seek(0, 0);
    TXlsFile out(true);
    out.ReadWorkbookStream(output);
    int format = -1;
    EXPECT_EQ(out.ReadCell(1, 1, format).ToString(), u"40");
    EXPECT_EQ(out.ReadCell(1, 2, format).ToString(), u"3");
    EXPECT_EQ(out.ReadCell(1, 3, format).ToString(), u"13.3333333333333");
}
