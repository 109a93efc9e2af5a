// What a band copy writes besides plain values: hyperlinks of cells and shapes with targets from
// the data (their spellings, types and empty targets), formulas entered from texts, pictures,
// the objects inside charts, and the page texts.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/charts/ChartTypeOptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// A one-row band over Links (Url, Value) at A1:B1, with the cell link of A1 given; the report
// runs on the workbook in memory (a saved file keeps no link type of its own).
std::unique_ptr<TXlsFile> RunLinks(TZoduVerReport &report, const THyperLink &link,
                                   const std::vector<std::u16string> &urls) {
    auto book = std::make_unique<TXlsFile>(true);
    book->CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book->WriteCellText(1, 1, -1, u"<#Links.Value>");
    book->WriteCellText(1, 2, -1, u"<#Links.Value>");
    book->AddHyperlink(TXlsCellRange::Create(1, 1, 1, 1), link);
    book->SetPageHeader(u"&L<#Links.#ROWCOUNT> links&Rplain");
    book->AddNamedRange(TXlsNamedRange(u"__Links__", 1, 1, 1, 1, 2, u"", 0));
    auto *table = new TMemoryDataTable(u"Links", {u"Url", u"Value"});
    for (std::size_t i = 0; i < urls.size(); ++i)
        table->AddRow(
            {TCellValue::FromText(urls[i]), TCellValue::FromText(u"=SUM(" + std::u16string(1, u'1' + i) + u",1)")});
    report.AddTable(u"Links", table, 1);
    report.RunOnWorkbook(*book);
    return book;
}

} // namespace

TEST(BandObjects, LinkTagSpellingsAndEmptyLinks) {
    const std::pair<std::u16string, std::u16string> spellings[] = {
        {u"", u""},
        {u"https://x/*.T.Url.*", u"https://x/<#T.Url>"},
        {u"<.T.A>/<.T.B>", u"<#T.A>/<#T.B>"},
        {u"a*.b", u"a<#b"},         // an opener without its closer
        {u"x.*y", u"x.*y"},         // a closer outside a tag stays
        {u"<#T.Url>", u"<#T.Url>"}, // the ordinary spelling stays
        {u"*.T.A.* and <.T.B>", u"<#T.A> and <#T.B>"},
    };
    for (const auto &[text, expected] : spellings)
        EXPECT_EQ(TZoduVerReport::UnescapeLinkTags(text), expected) << std::string(text.begin(), text.end());

    const std::pair<THyperLink, bool> links[] = {
        {THyperLink{hlURL, u"", u"", u"", u"", u""}, true},
        {THyperLink{hlURL, u"", u"", u"", u"https://", u""}, true},
        {THyperLink{hlURL, u"", u"", u"", u"https:///", u""}, true},
        {THyperLink{hlURL, u"", u"", u"", u"https://a", u""}, false},
        {THyperLink{hlURL, u"", u"", u"Sheet1!A1", u"https://", u""}, false},
        {THyperLink{hlLocalFile, u"", u"", u"", u"c:\\x.xls", u""}, false},
    };
    for (const auto &[link, empty] : links)
        EXPECT_EQ(TZoduVerReport::IsEmptyLink(link), empty) << std::string(link.Text.begin(), link.Text.end());
}

TEST(BandObjects, LinkTargetsFromTheDataAreTyped) {
    TZoduVerReport report;
    THyperLink link{hlLocalFile, u"", u"", u"", u"*.Links.Url.*", u"tip <.Links.Value>"};
    // The type is read from the target in upper case; a single backslash is no network path.
    auto out = RunLinks(report, link,
                        {u"\\\\server\\share\\a.xls", u"https://", u"http://example.com/b", u"file://c/d", u"FTP://h/f",
                         u"unc://srv/x", u"HTTPS://A/B", u"\\x.xls"});
    ASSERT_EQ(out->HyperlinkCount(), 7); // the empty address of the second record adds none
    std::map<int, THyperLink> byRow;
    for (int i = 1; i <= out->HyperlinkCount(); ++i)
        byRow[out->HyperlinkRangeAt(i).Top] = out->HyperlinkAt(i);
    EXPECT_EQ(byRow[1].LinkType, hlUNC);
    EXPECT_EQ(byRow[1].Text, u"\\\\server\\share\\a.xls");
    EXPECT_EQ(byRow[1].Hint, u"tip =SUM(1,1)");
    EXPECT_EQ(byRow[3].LinkType, hlURL);
    EXPECT_EQ(byRow[3].Text, u"http://example.com/b");
    EXPECT_EQ(byRow[4].LinkType, hlLocalFile);
    EXPECT_EQ(byRow[5].LinkType, hlURL);
    EXPECT_EQ(byRow[6].LinkType, hlUNC);
    EXPECT_EQ(byRow[7].LinkType, hlURL);
    EXPECT_EQ(byRow[8].LinkType, hlLocalFile);
    EXPECT_EQ(byRow.count(2), 0u);
    EXPECT_EQ(out->PageHeader(), u"&L8 links&Rplain");
}

TEST(BandObjects, FormulaEntryTurnsEqualsTextsIntoFormulas) {
    for (bool entry : {false, true}) {
        TZoduVerReport report;
        report.FormulaEntry = entry;
        auto out = RunLinks(report, THyperLink{hlURL, u"", u"", u"", u"https://a", u""}, {u"u1", u"u2"});
        int format = -1;
        const TCellValue second = out->ReadCell(2, 2, format);
        EXPECT_EQ(second.IsFormula(), entry);
        EXPECT_EQ(entry ? second.RichText.Text : second.ToString(), u"=SUM(2,1)");
    }
}

TEST(BandObjects, EmptyBandSettingsKeepOrClearFormats) {
    // Settings other than 1 take the row's own format when the row has one.
    for (const auto &[setting, rowFormatted] : {std::pair{1, true}, {2, false}, {2, true}}) {
        TXlsFile book(true);
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        TZvFormat bold = book.DefaultFormat();
        bold.Font.Style = static_cast<std::uint16_t>(bold.Font.Style | 1);
        const int boldIndex = book.AddFormat(bold);
        TZvFormat italic = book.DefaultFormat();
        italic.Font.Style = static_cast<std::uint16_t>(italic.Font.Style | 2);
        if (rowFormatted)
            book.ApplyRowFormat(2, book.AddFormat(italic), false);
        book.WriteCellText(1, 1, -1, u"head");
        book.WriteCellText(2, 1, boldIndex, u"<#Items.Name>");
        book.WriteCellText(2, 2, boldIndex, u"constant");
        book.WriteCellText(3, 1, -1, u"tail");
        book.AddNamedRange(TXlsNamedRange(u"__Items__", 1, 2, 1, 2, 2, u"", 0));
        TZoduVerReport report;
        report.EmptyBandMode = setting;
        report.AddTable(u"Items", new TMemoryDataTable(u"Items", {u"Name"}), 1);
        report.RunOnWorkbook(book);
        int format = -1;
        EXPECT_TRUE(book.ReadCell(2, 1, format).IsEmpty());
        EXPECT_TRUE(book.ReadCell(2, 2, format).IsEmpty());
        EXPECT_EQ(book.CellFormatIndex(2, 2) == boldIndex, setting == 1) << "setting " << setting;
        // A cleared cell in the format of its row keeps none of its own: it shows the row's.
        EXPECT_EQ(book.CellFormatIndex(2, 2) == -1, setting == 2) << "setting " << setting;
        EXPECT_EQ(book.ReadCell(3, 1, format).ToString(), u"tail");
    }
}

namespace {

TBytes Png(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return TBytes(bytes.begin(), bytes.end());
}

// Three records (Name, Photo); only the second one has image bytes.
class TPictureTable : public TVirtualDataTable {
public:
    explicit TPictureTable(TBytes photo) : TVirtualDataTable(u"Pics", nullptr), Photo(std::move(photo)) {}
    TBytes Photo;
    int ColumnCount() override { return 2; }
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &, const std::vector<TMasterDetailLink> &,
                                                        TSplitLink *) override;
    int GetColumn(const std::u16string &name) override { return name == u"Name" ? 0 : name == u"Photo" ? 1 : -1; }
    std::u16string GetColumnName(int i) override { return i ? u"Photo" : u"Name"; }
    std::u16string GetColumnCaption(int i) override { return GetColumnName(i); }
};

class TPictureState : public TVirtualDataTableState {
public:
    explicit TPictureState(TPictureTable *table) : TVirtualDataTableState(table), FTable(table) {}
    int RecordCount() override { return 3; }
    void GetValue(int column, TReportValue &value) override { GetValueAt(FPosition, column, value); }
    void GetValueAt(int row, int column, TReportValue &value) override {
        value.Clear();
        if (column == 0)
            value.Value = TCellValue::FromText(u"p" + IntToString(row));
        else if (row == 1)
            value.Image = FTable->Photo;
    }
    void DoMoveNext() override {}

private:
    TPictureTable *FTable;
};

std::unique_ptr<TVirtualDataTableState>
TPictureTable::CreateState(const std::u16string &, const std::vector<TMasterDetailLink> &, TSplitLink *) {
    return std::make_unique<TPictureState>(this);
}

} // namespace

TEST(BandObjects, BandPicturesTakeEachRecordsImageAndTheHandlersSize) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"<#Pics.Name>");
    book.StoreRowHeight(1, 900);
    const TBytes grey = Png(40, 20, Qt::gray), red = Png(60, 30, Qt::red);
    TImageProperties picture(TClientAnchor::CreateFromSize(atMoveAndResize, 1, 2, 2, 2, 20, 40, &book), u"",
                             u"<#Pics.Photo>");
    book.PlaceImage(grey, xitPng, picture, u"", u"<#Pics.Photo>");
    book.AddNamedRange(TXlsNamedRange(u"__Pics__", 1, 1, 1, 1, 2, u"", 0));
    TZoduVerReport report;
    report.AddTable(u"Pics", new TPictureTable(red), 1);
    std::vector<std::u16string> names;
    double height = 0, width = 0;
    report.OnGetImageData = [&](TZoduVerReport &, TGetImageDataEventArgs &args) {
        names.push_back(args.ImageName);
        height = args.Height;
        width = args.Width;
        args.Width *= 2; // the handler widens the box
    };
    report.RunOnWorkbook(book);
    EXPECT_EQ(names, std::vector<std::u16string>{u"<#Pics.Photo>"}); // only the record with bytes
    EXPECT_NEAR(height, 20, 1);
    EXPECT_NEAR(width, 40, 1);
    ASSERT_EQ(book.ImageCount(), 3);
    int type = 0;
    for (int i = 1; i <= 3; ++i) {
        auto properties = book.ImagePropertiesAt(i);
        double h = 0, w = 0;
        properties->Anchor.PixelSize(book, h, w);
        EXPECT_EQ(book.ImageDataAt(i, type), properties->Anchor.Row1 == 2 ? red : grey)
            << "row " << properties->Anchor.Row1;
        EXPECT_NEAR(w, properties->Anchor.Row1 == 2 ? 80 : 40, 1) << "row " << properties->Anchor.Row1;
    }
}

namespace {

// The hyperlink of the shape whose top-left cell is on the row, as a sheet link.
THyperLink ShapeLinkOnRow(TXlsFile &book, int row) {
    for (int i = 1; i <= book.ObjectCount(); ++i) {
        auto properties = book.ObjectPropertiesAt(i, u"", false);
        if (properties && properties->Anchor.Row1 == row)
            return TDrawingHyperlink::ToHyperLink(properties->ClickHyperlink);
    }
    ADD_FAILURE() << "no shape on row " << row;
    return {};
}

} // namespace

// A shape's link written with the link spellings of tags takes each record's address and screen
// tip; a record without an address leaves its copy without a link.
TEST(BandObjects, ShapeHyperlinksTakeEachRecordsTarget) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"<#Links.Value>");
    const int box =
        book.AddTextBox(TClientAnchor::Create(atMoveAndResize, 1, 0, 2, 0, 1, 200, 3, 0), TRichString::Create(u"open"));
    book.SetObjectHyperlink(box, u"", THyperLink{hlURL, u"", u"", u"", u"*.Links.Url.*", u"<.Links.Value>"});
    book.AddNamedRange(TXlsNamedRange(u"__Links__", 1, 1, 1, 1, 3, u"", 0));
    auto *table = new TMemoryDataTable(u"Links", {u"Url", u"Value"});
    for (const char16_t *url : {u"https://plant.example/a", u"", u"\\\\server\\share\\b.xlsx"})
        table->AddRow({TCellValue::FromText(url), TCellValue::FromText(std::u16string(u"tip ") + url)});
    TZoduVerReport report;
    report.AddTable(u"Links", table, 1);
    report.RunOnWorkbook(book);
    ASSERT_EQ(book.ObjectCount(), 3);
    const THyperLink first = ShapeLinkOnRow(book, 1);
    EXPECT_EQ(first.Text, u"https://plant.example/a");
    EXPECT_EQ(first.Hint, u"tip https://plant.example/a");
    EXPECT_EQ(ShapeLinkOnRow(book, 2).Text, u"");
    EXPECT_EQ(ShapeLinkOnRow(book, 3).Text, u"\\\\server\\share\\b.xlsx");
}

// The objects inside a chart are filled like the sheet's: a band without records whose range
// stays clears its copy, and a tagged picture in the chart goes with it.
TEST(BandObjects, ObjectsInsideAChartFollowTheBand) {
    for (const int records : {0, 1}) {
        SCOPED_TRACE(records);
        TXlsFile book(true);
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        book.WriteCellText(1, 1, -1, u"<#Items.Name>");
        book.WriteCellValue(1, 2, -1, TCellValue::FromNumber(3));
        const int object = book.AddChart(TClientAnchor::Create(atMoveAndResize, 1, 0, 3, 0, 8, 0, 8, 0), ctBar,
                                         TXls3DRange::Create(1, 1, 1, 2, 1, 2));
        IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(object));
        ASSERT_TRUE(chart);
        TImageProperties picture(TClientAnchor::CreateFull(true, atMoveAndResize, 100, 0, 100, 0, 1000, 0, 1000, 0),
                                 u"", u"<#Items.Name>");
        chart->PlaceImage(Png(10, 10, Qt::blue), xitPng, picture);
        ASSERT_EQ(book.GetChart(object)->ObjectCount(), 1);
        book.AddNamedRange(TXlsNamedRange(u"__Items__", 1, 1, 1, 8, 8, u"", 0));
        auto *table = new TMemoryDataTable(u"Items", {u"Name"});
        for (int i = 0; i < records; ++i)
            table->AddRow({TCellValue::FromText(u"one")});
        TZoduVerReport report;
        report.EmptyBandMode = 1;
        report.AddTable(u"Items", table, 1);
        report.RunOnWorkbook(book);
        IExcelChart filled = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(object));
        ASSERT_TRUE(filled);
        EXPECT_EQ(filled->ObjectCount(), records);
    }
}

// A picture inside a chart takes its record's image, sized by IMGSIZE in the chart's units, and
// its description and hyperlink take the record's texts, in every copy of the band.
TEST(BandObjects, PicturesInsideAChartTakeTheirRecordsImageTextsAndLink) {
    TTempFolder folder;
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"<#Pics.Name>");
    const int object = book.AddChart(TClientAnchor::Create(atMoveAndResize, 1, 0, 2, 0, 4, 0, 6, 0), ctBar,
                                     TXls3DRange::Create(1, 1, 1, 1, 1, 1));
    IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(object));
    ASSERT_TRUE(chart);
    const TBytes grey = Png(40, 20, Qt::gray), red = Png(60, 30, Qt::red);
    TImageProperties picture(TClientAnchor::CreateFull(true, atMoveAndResize, 400, 0, 400, 0, 1400, 0, 1400, 0), u"",
                             u"<#Pics.Photo><#IMGSIZE(50;0)>");
    chart->PlaceImage(grey, xitPng, picture);
    chart->SetObjectShapeOptionText(1, u"", 897, u"photo of <#Pics.Name>");
    chart->SetObjectHyperlink(1, u"", THyperLink{hlURL, u"", u"", u"", u"https://plant.example/*.Pics.Name.*", u""});
    book.AddNamedRange(TXlsNamedRange(u"__Pics__", 1, 1, 1, 4, 6, u"", 0));
    TZoduVerReport report;
    report.AddTable(u"Pics", new TPictureTable(red), 1);
    std::vector<double> heights, widths;
    report.OnGetImageData = [&](TZoduVerReport &, TGetImageDataEventArgs &args) {
        heights.push_back(args.Height);
        widths.push_back(args.Width);
    };
    report.RunOnWorkbook(book);
    ASSERT_EQ(book.ObjectCount(), 3);
    // Only the second record has bytes: 60 x 30 pixels at 50 %, measured at the PNG's resolution.
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_NEAR(heights[0], 15, 2);
    EXPECT_NEAR(widths[0], 30, 2);
    for (int i = 1; i <= 3; ++i) {
        IExcelChart filled = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(i));
        ASSERT_TRUE(filled);
        ASSERT_EQ(filled->ObjectCount(), 1);
        const TClientAnchor at = book.ObjectPropertiesAt(i, u"", false)->Anchor;
        const std::u16string name = u"p" + IntToString((at.Row1 - 1) / 4);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        auto inside = filled->ObjectPropertiesAt(1, true);
        ASSERT_TRUE(inside->ShapeOptions && inside->ShapeOptions->Options);
        EXPECT_EQ(inside->ShapeOptions->Options->GetString(897, u""), u"photo of " + name);
        EXPECT_EQ(TDrawingHyperlink::ToHyperLink(inside->ClickHyperlink).Text, u"https://plant.example/" + name);
        double chartHeight = 0, chartWidth = 0;
        at.PixelSize(book, chartHeight, chartWidth);
        // The copy with the image has the image's half size in the chart's units; the others keep theirs.
        EXPECT_EQ(inside->Anchor.Row2, at.Row1 == 5 ? 400 + std::lround(heights[0] * 4000 / chartHeight) : 1400);
        EXPECT_EQ(inside->Anchor.Col2, at.Row1 == 5 ? 400 + std::lround(widths[0] * 4000 / chartWidth) : 1400);
    }
    const std::string saved = folder.File("pics.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(std::string(red.begin(), red.end())), std::string::npos);
    EXPECT_NE(bytes.find(std::string(grey.begin(), grey.end())), std::string::npos);
}

// Inside a chart the chart is the picture's cell: IMGFIT grows the chart to the picture and its
// margin, IMGPOS centres the picture in the chart's height and puts it at the chart's right edge.
TEST(BandObjects, PicturesInsideAChartAreFittedAndPlacedInTheChart) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"<#Pics.Name>");
    const int object = book.AddChart(TClientAnchor::Create(atMoveAndResize, 1, 0, 1, 0, 4, 0, 6, 0), ctBar,
                                     TXls3DRange::Create(1, 1, 1, 1, 1, 1));
    IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(object));
    ASSERT_TRUE(chart);
    TImageProperties picture(TClientAnchor::CreateFull(true, atMoveAndResize, 400, 0, 400, 0, 1400, 0, 1400, 0), u"",
                             u"<#Pics.Photo><#IMGSIZE(100;0)><#IMGFIT(DONT SHRINK;;10)><#IMGPOS(CENTER;RIGHT;0;-4)>");
    chart->PlaceImage(Png(10, 10, Qt::gray), xitPng, picture);
    book.AddNamedRange(TXlsNamedRange(u"__Pics__", 1, 1, 1, 4, 6, u"", 0));
    double templateHeight = 0, templateWidth = 0;
    book.ObjectPropertiesAt(object, u"", false)->Anchor.PixelSize(book, templateHeight, templateWidth);
    TZoduVerReport report;
    report.AddTable(u"Pics", new TPictureTable(Png(60, 120, Qt::red)), 1);
    double boxHeight = 0, boxWidth = 0;
    report.OnGetImageData = [&](TZoduVerReport &, TGetImageDataEventArgs &args) {
        boxHeight = args.Height;
        boxWidth = args.Width;
    };
    report.RunOnWorkbook(book);
    ASSERT_EQ(book.ObjectCount(), 3);
    ASSERT_GT(boxHeight, 100);                 // the image at its own resolution
    ASSERT_GT(boxHeight + 10, templateHeight); // the chart has to grow
    for (int i = 1; i <= 3; ++i) {
        IExcelChart filled = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(i));
        ASSERT_TRUE(filled);
        const TClientAnchor at = book.ObjectPropertiesAt(i, u"", false)->Anchor;
        double height = 0, width = 0;
        at.PixelSize(book, height, width);
        const TClientAnchor inside = filled->ObjectPropertiesAt(1, true)->Anchor;
        SCOPED_TRACE(at.Row1);
        if (at.Row1 != 5) { // the copies without an image keep the template's chart and picture
            EXPECT_NEAR(height, templateHeight, 1);
            EXPECT_EQ(inside.Row1, 400);
            continue;
        }
        EXPECT_NEAR(height, boxHeight + 10, 1);
        EXPECT_NEAR(width, templateWidth, 1); // no column mode: the width stays
        EXPECT_NEAR(inside.Row1, (height - boxHeight) * 0.5 * 4000 / height, 40);
        EXPECT_NEAR(inside.Row2, (height + boxHeight) * 0.5 * 4000 / height, 40);
        EXPECT_NEAR(inside.Col1, (width - boxWidth - 4) * 4000 / width, 20);
        EXPECT_NEAR(inside.Col2, (width - 4) * 4000 / width, 20);
    }
}

// A sheet picture's name expression in a band of 3 records where only the second has an image
// (200 x 100 pixels): the image tags size the box, fit the row and column and place the picture
// in its cell; IMGDELETE removes the picture from its copy only; a name that does not begin with a
// tag is never evaluated.
TEST(BandObjects, SheetPictureImageTagsSizeFitPlaceOrDelete) {
    struct TRow {
        const char16_t *Name;
        int Pictures;         // after the run
        double Height, Width; // the box the handler sees; 0 when it is not called
        int RowHeight;        // of the second record's row; -1 to leave unchecked
        double Dy, Dx;        // the second record's picture offsets in its cell
    };
    const TRow rows[] = {
        {u"<#Pics.Photo><#IMGSIZE(50;0)>", 3, 50, 100, -1, 2, 2},
        {u"<#Pics.Photo><#IMGSIZE(0;1)>", 3, 20, 40, -1, 2, 2},  // height from the width
        {u"<#Pics.Photo><#IMGSIZE(0;-1)>", 3, 40, 80, -1, 2, 2}, // width from the height
        {u"<#Pics.Photo><#IMGSIZE(0;0)>", 3, 40, 40, -1, 2, 2},  // the box stays
        {u"<#Pics.Photo><#IMGSIZE>", 3, 20, 40, -1, 2, 2},       // fit: wider than the box
        {u"<#Pics.Photo><#IMGSIZE(100;0)><#IMGFIT(INROW)>", 3, 100, 200, 1500, 2, 2},
        {u"<#Pics.Photo><#IMGSIZE(100;0)><#IMGFIT(INROW;;4)>", 3, 100, 200, 1560, 2, 2},
        {u"<#Pics.Photo><#IMGSIZE(100;0)><#IMGFIT(DONT SHRINK)>", 3, 100, 200, 1500, 2, 2},
        {u"<#Pics.Photo><#IMGSIZE(100;0)><#IMGFIT(DONT GROW)>", 3, 100, 200, 900, 2, 2},
        {u"<#Pics.Photo><#IMGSIZE(25;0)><#IMGFIT(DONT GROW)>", 3, 25, 50, 375, 2, 2},
        {u"<#Pics.Photo><#IMGSIZE(25;0)><#IMGFIT(DONT SHRINK)>", 3, 25, 50, 900, 2, 2},
        {u"<#Pics.Photo><#IMGPOS(TOP;LEFT;3;5)>", 3, 40, 40, 900, 3, 5},
        {u"<#Pics.Photo><#IMGPOS(CENTER;;2)>", 3, 40, 40, 900, 12, 2},
        {u"<#Pics.Photo><#IMGPOS(BOTTOM;;-1)>", 3, 40, 40, 900, 19, 2},
        {u"<#IF(<#Pics.Name>=\"p0\";<#IMGDELETE>;<#Pics.Photo>)>", 2, 40, 40, -1, 2, 2},
        {u"x<#Pics.Photo>", 3, 0, 0, -1, 2, 2},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(std::string(row.Name, row.Name + std::char_traits<char16_t>::length(row.Name)));
        TXlsFile book(true);
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        book.WriteCellText(1, 1, -1, u"<#Pics.Name>");
        book.StoreRowHeight(1, 900);
        const TBytes grey = Png(40, 40, Qt::gray), red = Png(200, 100, Qt::red);
        TImageProperties picture(TClientAnchor::CreateFromSize(atMoveAndResize, 1, 2, 2, 2, 40, 40, &book), u"",
                                 row.Name);
        book.PlaceImage(grey, xitPng, picture, u"", row.Name);
        book.AddNamedRange(TXlsNamedRange(u"__Pics__", 1, 1, 1, 1, 2, u"", 0));
        TZoduVerReport report;
        report.AddTable(u"Pics", new TPictureTable(red), 1);
        double height = 0, width = 0;
        report.OnGetImageData = [&](TZoduVerReport &, TGetImageDataEventArgs &args) {
            height = args.Height;
            width = args.Width;
        };
        report.RunOnWorkbook(book);
        EXPECT_NEAR(height, row.Height, 0.5);
        EXPECT_NEAR(width, row.Width, 0.5);
        ASSERT_EQ(book.ImageCount(), row.Pictures);
        if (row.RowHeight >= 0)
            EXPECT_EQ(book.RowHeight(2), row.RowHeight);
        for (int i = 1; i <= book.ImageCount(); ++i) {
            auto properties = book.ImagePropertiesAt(i);
            int type = 0;
            const bool second = properties->Anchor.Row1 == 2;
            EXPECT_NE(properties->Anchor.Row1, row.Pictures == 2 ? 1 : 0); // the deleted copy is the first
            EXPECT_EQ(book.ImageDataAt(i, type), second && row.Height > 0 ? red : grey)
                << "row " << properties->Anchor.Row1;
            if (!second)
                continue;
            double h = 0, w = 0;
            properties->Anchor.PixelSize(book, h, w);
            EXPECT_NEAR(h, row.Height > 0 ? row.Height : 40, 1);
            EXPECT_NEAR(w, row.Width > 0 ? row.Width : 40, 1);
            EXPECT_NEAR(properties->Anchor.Dy1Px(book), row.Dy, 1);
            EXPECT_NEAR(properties->Anchor.Dx1Px(book), row.Dx, 1);
        }
    }
}
