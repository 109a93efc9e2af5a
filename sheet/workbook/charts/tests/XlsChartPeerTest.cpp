// Charts through LibreOffice's .xls: openpyxl writes bar, line, pie and scatter charts, LibreOffice
// saves them as chart substreams, we read them into the chart model, write them back in their
// place, and LibreOffice must read from our file the charts it read from its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/charts/ChartSubstream.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/workbook/condfmt/tests/RecordSplice.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/MemOle2.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// BIFF record ids that open and close a substream. Such pairs can nest, so FindCharts matches them
// by depth.
constexpr int BofId = 0x0809, EofId = 0x000A;

// Gives LibreOffice a profile of its own inside the temp folder, so a run neither waits for nor
// changes the user's profile. The converted file keeps the base name and takes the new extension:
// c.xls converted to xlsx lands as outdir/c.xlsx. Returns the exit code, which the callers compare
// with 0.
int Soffice(TTempFolder &folder, const std::string &path, const std::string &to, const std::string &outdir) {
    return RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                       "--convert-to", to, "--outdir", outdir, path});
}

// Turns an .xlsx into text through the script, so that two workbooks can be compared as strings. A
// failing script marks the test failed but does not stop it; the text collected so far is still
// returned.
std::string Dump(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chart_workbook.py", "dump", path}, &out), 0);
    return out;
}

// A chart substream of the workbook stream: its byte run and records.
struct TFoundChart {
    // Half-open range of stream offsets: First is the chart's BOF header, End the byte after its
    // EOF record. Replacing exactly these bytes swaps one chart for another.
    std::size_t First, End;
    std::vector<TRawChartRecord> Records;
};

// Walks the records once and collects each chart from its BOF to the matching EOF. The pointer
// into the vector stays valid because a new chart is pushed only while none is open.
std::vector<TFoundChart> FindCharts(const TBytes &stream) {
    std::vector<TFoundChart> charts;
    TFoundChart *open = nullptr;
    int nested = 0;
    for (const TRawRecord &r : Records(stream)) {
        // The word at offset 2 of a BOF body is the substream type, and 0x20 marks a chart. Other
        // substreams leave the pointer null, so their records are passed over.
        if (!open && r.Id == BofId && ReadUInt16LE(r.Body, 2) == 0x20) {
            charts.push_back({r.Offset, 0, {}});
            open = &charts.back();
            nested = 0;
        }
        if (!open)
            continue;
        open->Records.push_back({r.Id, r.Body});
        // The chart's own BOF is counted here too, so depth runs from 1. A BOF inside the chart
        // makes it 2, its EOF takes it back to 1, and only the chart's own EOF reaches 0.
        if (r.Id == BofId)
            ++nested;
        else if (r.Id == EofId && --nested == 0) {
            // The 4 is the record header, two bytes of id and two of size: an EOF without a body
            // at offset 100 gives End 104.
            open->End = r.Offset + 4 + r.Body.size();
            open = nullptr;
        }
    }
    return charts;
}

// Fixture with an in-memory workbook that holds the cells the charts refer to, the formula context
// that points at it, and the files of one LibreOffice round trip. Formulas are resolved against
// Book, not against the cells of the .xls.
class ChartPeer : public ::testing::Test {
protected:
    void SetUp() override {
        // The cells the charts show, as the workbook script writes them.
        Book.RenameActiveSheet(u"Data");
        // The chart formulas name the sheet, so the name must resolve before any chart is loaded.
        // The sheet is 0 here but 1 in the cell calls below.
        ASSERT_EQ(Book.ResolveQualifier(u"Data"), 0);
        const char16_t *months[] = {u"Month", u"Jan", u"Feb", u"Mar", u"Apr"};
        const char16_t *titles[] = {u"North", u"South"};
        const double north[] = {10, 20, 35, 5}, south[] = {30, 25, 15, 40};
        // Fills A1:C5: months in column A, the two titles in B1 and C1, the numbers from row 2
        // down. The expected strings of the tests repeat these values.
        for (int r = 0; r < 5; ++r)
            Book.SetCell(1, r + 1, 1, TCellValue::FromText(months[r]));
        for (int c = 0; c < 2; ++c)
            Book.SetCell(1, 1, c + 2, TCellValue::FromText(titles[c]));
        for (int r = 0; r < 4; ++r) {
            Book.SetNumber(1, r + 2, 2, north[r]);
            Book.SetNumber(1, r + 2, 3, south[r]);
        }
        // The context keeps plain pointers to fixture members, so it must not be used after the
        // fixture is gone.
        Context.Names = &Names;
        Context.FunctionCache = Book.FunctionCache();
        Context.Workbook = &Book;
        // The cells a reference of the one sheet names; the workbook evaluation stands outside.
        Context.Evaluate = [this](const TParsedTokenList &tokens) {
            // The tokens are turned into text and the range is parsed back out of it. For
            // Data!$B$2:$B$5 the dollar signs go, substr(5) drops the five characters of the sheet
            // prefix, and B2:B5 yields one column with 10, 20, 35 and 5.
            TFormulaTextOptions options;
            options.Workbook = &Book;
            options.NoEqualsPrefix = true;
            std::u16string text = FormulaToText(tokens, options);
            TChartRangeValues values;
            // Text that does not begin with the sheet name, such as a literal, gives an empty
            // result instead of being parsed as a range.
            if (text.rfind(u"Data!", 0) != 0)
                return values;
            std::erase(text, u'$');
            const TXlsCellRange range = TXlsCellRange::CreateFromText(text.substr(5));
            // Values are stored row by row, and Columns says where a row ends: B2:C3 would give
            // B2, C2, B3, C3 with two columns.
            values.Columns = range.Right - range.Left + 1;
            for (int r = range.Top; r <= range.Bottom; ++r)
                for (int c = range.Left; c <= range.Right; ++c)
                    values.Values.push_back(Book.GetCell(1, r, c));
            return values;
        };
    }

    // The records are taken by value and moved into a source that lives only for this call, so
    // callers keep their own copy to compare with.
    std::unique_ptr<TChartSubstream> Load(std::vector<TRawChartRecord> records) {
        auto chart = std::make_unique<TChartSubstream>();
        TChartRecordVector source(std::move(records));
        chart->Load(source, Context);
        return chart;
    }

    // Serialises the whole substream, and checks on each write that the size it reports equals the
    // bytes it produced.
    static TBytes Written(TChartSubstream &chart) {
        MemOle2 out;
        chart.WriteRecords(out, nullptr);
        TBytes bytes = out.GetBytes();
        EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), chart.StoredSize());
        return bytes;
    }

    // One line per chart: its group kind, title and series (title, values, categories and
    // cached values), then its axes' kinds.
    std::string Describe(TChartSubstream &substream) {
        // The model works on the substream's own records: what later tests change through such a
        // model shows up when the substream is written.
        TXlsChart chart(substream.Chart(), &substream.SeriesData(), Context, &substream.Trailing());
        std::u16string text;
        for (const IChartOptions &group : chart.ChartOptions())
            text += u"type " + IntToString(group->ChartType()) + u";";
        // A title with text values shows the first of them; without any, its formula stands in.
        if (chart.Title())
            text += u" title " + (chart.Title()->TextValues().empty()
                                     ? chart.Title()->TextFormula()
                                     : CellValueToText(chart.Title()->TextValues()[0])) +
                    u";";
        // Series are numbered from 1 in the model, unlike the record cache, where the second
        // series is SeriesAt(1).
        for (int i = 1; i <= chart.SeriesCount(); ++i) {
            IChartSeries s = chart.GetSeries(i, true, true, true);
            text += u" [" + s->TitleFormula() + u"(" + CellValueToText(s->TitleValue()) + u") " + s->ValuesFormula() + u" " + s->CategoriesFormula() + u" =";
            for (const TCellValue &v : s->Values())
                text += u" " + CellValueToText(v);
            text += u" /";
            for (const TCellValue &v : s->CategoryValues())
                text += u" " + CellValueToText(v);
            text += u"]";
        }
        for (const IChartAxis &axis : chart.Axes()) {
            text += u" axes " + IntToString(axis->AxisGroup()) + u":";
            // The cast of a null axis also gives null, so an axis that is not there would print as
            // a value axis.
            for (TBaseAxis *a : {axis->XAxis(), axis->YAxis()})
                text += dynamic_cast<TCategoryAxis *>(a) ? u" category" : u" value";
        }
        if (IChartLegend legend = chart.Legend())
            text += u"; legend " + IntToString(legend->Placement());
        return Utf8(text);
    }

    // LibreOffice's .xls of the chart workbook and the chart substreams in it.
    void MakeLibreOfficeCharts() {
        // The ASSERTs here leave only this helper, so each test has to look at HasFatalFailure
        // before it uses Found. The four charts come in the order bar, line, pie, scatter, and the
        // tests index them by it.
        ASSERT_EQ(
            RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chart_workbook.py", "write", Folder.File("c.xlsx")}), 0);
        ASSERT_EQ(Soffice(Folder, Folder.File("c.xlsx"), "xls", Folder.Path()), 0);
        Stream = ReadWorkbook(Folder.File("c.xls"));
        Found = FindCharts(Stream);
        ASSERT_EQ(Found.size(), 4u);
    }

    // Book stands before Names because Names is built from it, and members are initialised in
    // declaration order.
    TMemoryWorkbook Book{1};
    TBookNames Names{Book};
    TChartFormulaContext Context;
    TTempFolder Folder;
    TBytes Stream;
    std::vector<TFoundChart> Found;
};

TEST_F(ChartPeer, LibreOfficeChartsLoadSaveAndReopen) {
    MakeLibreOfficeCharts();
    if (HasFatalFailure())
        return;
    TTempFolder &folder = Folder;
    const TBytes &stream = Stream;
    const std::vector<TFoundChart> &found = Found;

    // Kinds: 2 bar, 3 line, 4 pie, 6 scatter; a bar chart's axes are category and value, a
    // scatter chart's both value.
    const std::vector<std::string> want = {
        "type 2; title Sales; [Data!B1(North) Data!$B$2:$B$5 Data!$A$2:$A$5 = 10 20 35 5 / Jan Feb Mar Apr] "
        "[Data!C1(South) Data!$C$2:$C$5 Data!$A$2:$A$5 = 30 25 15 40 / Jan Feb Mar Apr] axes 0: category value; legend 3",
        "type 3; title Trend; [Data!B1(North) Data!$B$2:$B$5 Data!$A$2:$A$5 = 10 20 35 5 / Jan Feb Mar Apr] "
        "axes 0: category value; legend 3",
        "type 4; title Share; [Data!C1(South) Data!$C$2:$C$5 Data!$A$2:$A$5 = 30 25 15 40 / Jan Feb Mar Apr] "
        "axes 0: category value; legend 3",
        "type 6; title Spread; [#N/A() Data!$C$2:$C$5 Data!$B$2:$B$5 = 30 25 15 40 / 10 20 35 5] "
        "axes 0: value value; legend 3",
    };
    TBytes edited;
    // End of the last chart already replaced. Each pass copies the untouched bytes from here to
    // the next chart, then appends our version of that chart.
    std::size_t from = 0;
    for (std::size_t c = 0; c < found.size(); ++c) {
        SCOPED_TRACE(c);
        auto chart = Load(found[c].Records);
        EXPECT_EQ(Describe(*chart), want[c]);
        const TBytes ours = Written(*chart);
        // The chart records go back as read, but for the automatic line colour kept in step and
        // the chart group's reserved bytes cleared.
        MemOle2 block;
        // Writes the chart block alone, without the records the substream keeps before and after
        // it, so that it can be compared record by record.
        chart->Chart().WriteRecords(block, nullptr);
        const std::vector<TRawChartRecord> written = SplitChartRecords(block.GetBytes());
        // Reading starts at the first Chart record, to line up with the block above. The records
        // after the block stay in the list, which is why it may be longer than the written one.
        std::vector<TRawChartRecord> read;
        for (const TRawChartRecord &r : found[c].Records)
            if (!read.empty() || r.Id == ChartRecordId)
                read.push_back(r);
        ASSERT_GE(read.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            TBytes expected = read[i].Data;
            // Colour index 77 at offset 10 is the automatic colour, and the written record then
            // has bit 3 of the flags at offset 8 set: flags of 0 are expected back as 8.
            if (read[i].Id == 0x1007 && ReadUInt16LE(expected, 10) == 77)
                expected[8] |= 8;
            // A differing id stops the test, since every later pair would be out of step;
            // differing data is only noted, so that all such records are reported.
            ASSERT_EQ(written[i].Id, read[i].Id) << i;
            EXPECT_EQ(written[i].Data, expected) << Utf8(ChartRecordName(read[i].Id));
        }
        // Our own output must load to the same description and write the same bytes again, so a
        // second save changes nothing more.
        auto again = Load(SplitChartRecords(ours));
        EXPECT_EQ(Describe(*again), want[c]);
        EXPECT_EQ(Written(*again), ours);

        edited.insert(edited.end(), stream.begin() + static_cast<std::ptrdiff_t>(from),
                      stream.begin() + static_cast<std::ptrdiff_t>(found[c].First));
        edited.insert(edited.end(), ours.begin(), ours.end());
        from = found[c].End;
    }
    // Bytes before the first chart were copied unchanged, so its offset is the same in both
    // buffers. The run goes from there to the end of our last chart and replaces the range up to
    // the last chart's End.
    const TBytes run(edited.begin() + static_cast<std::ptrdiff_t>(found.front().First), edited.end());
    SaveWithRecords(folder.File("c.xls"), folder.File("ours.xls"), stream, found.front().First, found.back().End, run);

    // Separate folders are needed: c.xls converted in place would overwrite the c.xlsx it was made
    // from.
    ASSERT_EQ(RunProgram({"mkdir", "-p", folder.File("theirs"), folder.File("back")}), 0);
    ASSERT_EQ(Soffice(folder, folder.File("c.xls"), "xlsx", folder.File("theirs")), 0);
    ASSERT_EQ(Soffice(folder, folder.File("ours.xls"), "xlsx", folder.File("back")), 0);
    const std::string theirs = Dump(folder.File("theirs/c.xlsx"));
    // Guards the comparison below, which two dumps without charts would also pass.
    EXPECT_NE(theirs.find("barChart"), std::string::npos) << theirs;
    EXPECT_EQ(Dump(folder.File("back/ours.xlsx")), theirs);
    // With this variable set, the edited workbook is also exported as PDF to that folder for
    // viewing. The exit code does not count towards the result.
    if (const char *keep = std::getenv("KV_CHART_PDF_DIR"))
        Soffice(folder, folder.File("ours.xls"), "pdf", keep);
}

TEST_F(ChartPeer, SeriesAddedAndDeletedReachLibreOffice) {
    MakeLibreOfficeCharts();
    if (HasFatalFailure())
        return;
    TTempFolder &folder = Folder;
    const TBytes &stream = Stream;
    const std::vector<TFoundChart> &found = Found;

    // The bar chart loses its first series; the line chart gets a second one.
    auto bar = Load(found[0].Records);
    TXlsChart barChart(bar->Chart(), &bar->SeriesData(), Context);
    // The second series moves up and becomes number 1, which the South range below confirms.
    barChart.DeleteSeries(1);
    ASSERT_EQ(barChart.SeriesCount(), 1);
    EXPECT_EQ(barChart.GetSeries(1, true, false, false)->ValuesFormula(), u"Data!$C$2:$C$5");
    auto line = Load(found[1].Records);
    TXlsChart lineChart(line->Chart(), &line->SeriesData(), Context);
    IChartSeries extra = NewChartSeries();
    // Without an equals sign the title is a literal name; the ranges below carry one and are read
    // as references.
    extra->SetTitleFormula(u"Extra");
    extra->SetValuesFormula(u"=Data!$C$2:$C$5");
    extra->SetCategoriesFormula(u"=Data!$A$2:$A$5");
    // Index and plot order are 1 for the second series, while AddSeries and GetSeries number it 2.
    extra->SetSeriesIndex(1);
    extra->SetPlotOrder(1);
    EXPECT_EQ(lineChart.AddSeries(*extra), 2);
    // Read back from the chart rather than from the object passed in; its four values come from
    // evaluating C2:C5 through the context.
    IChartSeries added = lineChart.GetSeries(2, true, false, true);
    EXPECT_EQ(added->TitleFormula(), u"Extra");
    EXPECT_EQ(added->ValuesFormula(), u"Data!$C$2:$C$5");
    EXPECT_EQ(added->Values().size(), 4u);
    // Looks beneath the model at the series record, whose category kind and value count must fit
    // the new ranges.
    const TChartSeriesRecord &record = *line->Chart().Cache().SeriesAt(1);
    EXPECT_EQ(record.CategoryDataKind(), 3); // texts
    EXPECT_EQ(record.ValueCount(), 4);
    for (int i = 0; i < record.Children()->Count(); ++i)
        EXPECT_NE(record.Children()->ItemAt(i)->RecordId(), ChartSerToCrtId); // group 0 has none

    // Our bar chart, the bytes between the two charts as they were, then our line chart. The pie
    // and scatter charts lie after the replaced range and stay as LibreOffice wrote them.
    TBytes run = Written(*bar);
    run.insert(run.end(), stream.begin() + static_cast<std::ptrdiff_t>(found[0].End),
               stream.begin() + static_cast<std::ptrdiff_t>(found[1].First));
    const TBytes lineBytes = Written(*line);
    run.insert(run.end(), lineBytes.begin(), lineBytes.end());
    SaveWithRecords(folder.File("c.xls"), folder.File("ours.xls"), stream, found[0].First, found[1].End, run);
    ASSERT_EQ(RunProgram({"mkdir", "-p", folder.File("back")}), 0);
    ASSERT_EQ(Soffice(folder, folder.File("ours.xls"), "xlsx", folder.File("back")), 0);
    const std::string dump = Dump(folder.File("back/ours.xlsx"));
    // LibreOffice holds the literal name as a formula string.
    EXPECT_NE(dump.find("barChart | Data!C1 Data!$C$2:$C$5 Data!$A$2:$A$5\n"), std::string::npos) << dump;
    // The newline closing the searched text fixes the number of series: here exactly two, and for
    // the bar chart above exactly one.
    EXPECT_NE(dump.find("lineChart | Data!B1 Data!$B$2:$B$5 Data!$A$2:$A$5 | \"Extra\" Data!$C$2:$C$5 "
                        "Data!$A$2:$A$5\n"),
              std::string::npos)
        << dump;
}

// Shortens each chart's ChartFormat records and checks that loading, reading series and saving
// work without the missing field, and that the records keep their short length.
TEST_F(ChartPeer, ChartFormatsEndingBeforeTheDrawingOrderLoadAndSaveAsRead) {
    MakeLibreOfficeCharts();
    if (HasFatalFailure())
        return;
    constexpr int ChartFormatId = 0x1014;
    TBytes run;
    for (std::size_t c = 0; c < Found.size(); ++c) {
        SCOPED_TRACE(c);
        std::vector<TRawChartRecord> records = Found[c].Records;
        int cut = 0;
        for (TRawChartRecord &r : records)
            if (r.Id == ChartFormatId) {
                // Keeps bytes 0 to 17 and drops the drawing order that follows them.
                r.Data.resize(18);
                ++cut;
            }
        // Without a shortened record the checks below would prove nothing.
        ASSERT_GT(cut, 0);
        auto chart = Load(records);
        TXlsChart model(chart->Chart(), &chart->SeriesData(), Context, &chart->Trailing());
        // Series stay readable, because only the chart groups need the drawing order. For the same
        // reason Describe cannot be used here: it asks for the groups.
        EXPECT_GT(model.SeriesCount(), 0);
        // The chart group's drawing order is the one field the records no longer hold.
        EXPECT_THROW(model.ChartOptions(), ERangeError);
        const TBytes ours = Written(*chart);
        int written = 0;
        for (const TRawChartRecord &r : SplitChartRecords(ours))
            if (r.Id == ChartFormatId) {
                // The missing field must not be filled in with a default on saving.
                EXPECT_EQ(r.Data.size(), 18u);
                ++written;
            }
        EXPECT_EQ(written, cut);
        // The run begins at the first chart, so only later charts have bytes before them to carry
        // over.
        if (c > 0)
            run.insert(run.end(), Stream.begin() + static_cast<std::ptrdiff_t>(Found[c - 1].End),
                       Stream.begin() + static_cast<std::ptrdiff_t>(Found[c].First));
        run.insert(run.end(), ours.begin(), ours.end());
    }
    // LibreOffice finds in the file with the short records the charts it finds in its own.
    SaveWithRecords(Folder.File("c.xls"), Folder.File("short.xls"), Stream, Found.front().First, Found.back().End,
                    run);
    ASSERT_EQ(RunProgram({"mkdir", "-p", Folder.File("theirs"), Folder.File("back")}), 0);
    ASSERT_EQ(Soffice(Folder, Folder.File("c.xls"), "xlsx", Folder.File("theirs")), 0);
    ASSERT_EQ(Soffice(Folder, Folder.File("short.xls"), "xlsx", Folder.File("back")), 0);
    const std::string theirs = Dump(Folder.File("theirs/c.xlsx"));
    EXPECT_NE(theirs.find("barChart"), std::string::npos) << theirs;
    EXPECT_EQ(Dump(Folder.File("back/short.xlsx")), theirs);
}

} // namespace
} // namespace sheet
