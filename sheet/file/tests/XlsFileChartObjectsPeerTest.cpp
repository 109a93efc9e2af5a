// The drawing inside a chart and the walls of 3-D charts: LibreOffice makes over UNO a bar chart
// with a text box in the chart's own drawing and a 3-D bar chart with coloured walls and floor,
// and saves them as .xls. We read the text box, its description and the walls; the text box
// changed, deleted or joined by a picture through the chart is saved, and LibreOffice's .xls of
// our file holds it so.
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Shapes and objects are numbered separately: a text box has ShapeType 202 but ObjectType 6, a
// picture 75 and 8. The checks below must use the number that fits the property they read.
constexpr int PictureFrameShape = 75, TextBoxShape = 202, BitmapImage = 4, TextBoxObj = 6, PictureObj = 8;

// A missing fill and a fill that is not solid both give 0xFF000000. A real colour is masked to 24
// bits, so it can never equal that value, and a missing fill is not taken for black.
std::uint32_t FillRgb(const IChartFillOptions &fill) {
    const IShapeFill shape = fill ? fill->ShapeFill() : nullptr;
    const auto *solid = shape ? dynamic_cast<const TSolidFill *>(shape->OwnFill().get()) : nullptr;
    return solid ? ResolveDrawingColor(solid->Color, nullptr).ToArgb() & 0xFFFFFF : 0xFF000000u;
}

// LibreOffice is slow to start, so the book is made once and shared by the tests. They open it and
// save under other names; a test that wrote to Xls would change what the others read.
class XlsFileChartObjectsPeer : public ::testing::Test {
protected:
    // The folder comes first, because the path of the workbook is built from it. ASSERT works here
    // as the function returns nothing.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        Xls = new std::string(Folder->File("objects.xls"));
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chart_objects_book.py", Folder->File("data.xlsx"),
                              *Xls, Folder->File("uno")}),
                  0);
    }
    static void TearDownTestSuite() {
        delete Xls;
        delete Folder;
    }

    // Chart n of the data sheet: 1 the bar chart with the text box, 2 the 3-D chart.
    static IExcelChart Chart(TXlsFile &book, int n) {
        // GetChart looks on the active sheet, and a change may have left another one active.
        book.SetActiveSheet(1);
        // Null when the object is no .xls chart; the failure is noted here, but the caller has to
        // stop before using the result.
        IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(n));
        EXPECT_TRUE(chart) << "object " << n;
        return chart;
    }
    // The text of the chart's first object. A chart without one throws, so the checks assert
    // ObjectCount first.
    static std::u16string BoxText(const IExcelChart &chart) {
        return chart->ObjectShapeProperties(1, u"")->GetText(nullptr).Text;
    }

    static TTempFolder *Folder;
    static std::string *Xls;
};

TTempFolder *XlsFileChartObjectsPeer::Folder = nullptr;
std::string *XlsFileChartObjectsPeer::Xls = nullptr;

TEST_F(XlsFileChartObjectsPeer, TextBoxAndWallsLoad) {
    TXlsFile book(Utf8ToUtf16(*Xls));
    IExcelChart noted = Chart(book, 1);
    ASSERT_TRUE(noted);
    ASSERT_EQ(noted->ObjectCount(), 1);
    EXPECT_EQ(BoxText(noted), u"Peak in March");
    EXPECT_EQ(noted->ObjectShapeProperties(1, u"")->ShapeType, TextBoxShape);
    EXPECT_FALSE(noted->BackWallOptions()) << "a flat chart has no walls";
    EXPECT_FALSE(noted->FloorOptions());
    // Code 5 is for an index outside the objects there are, here 2 and 0 with a single text box; a
    // chart with no objects at all gives 6, as the 3-D chart shows below.
    EXPECT_EQ(CoreErrorOf([&] { noted->ObjectShapeProperties(2, u""); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { noted->SetObjectText(0, u"", u"x"); }), 5);

    IExcelChart deep = Chart(book, 2);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->ObjectCount(), 0);
    EXPECT_EQ(CoreErrorOf([&] { deep->DeleteObjectByPath(1); }), 6);
    ASSERT_TRUE(deep->Chart3DOptions());
    // Plain pointers into the chart, null where it has no such wall, so both are asserted before
    // their fills are read.
    const TChartWallOptions *walls = deep->BackWallOptions(), *floor = deep->FloorOptions();
    ASSERT_TRUE(walls && floor);
    EXPECT_EQ(FillRgb(walls->Fill), 0xCCFFCCu);
    EXPECT_EQ(FillRgb(floor->Fill), 0xFF9900u);
    EXPECT_TRUE(walls->Line);
    EXPECT_FALSE(deep->SideWallOptions()) << "LibreOffice formats no series axis";
}

TEST_F(XlsFileChartObjectsPeer, TheTextBoxIsDescribedInTheChartsCoordinates) {
    TXlsFile book(Utf8ToUtf16(*Xls));
    IExcelChart noted = Chart(book, 1);
    ASSERT_TRUE(noted);
    // The flag asks for the shape options as well. Without it, as with bare below, ShapeOptions
    // stays null and the rest of the description is the same.
    const IObjectProperties box = noted->ObjectPropertiesAt(1, true);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->ObjectType, TextBoxObj);
    EXPECT_EQ(box->ShapeName, u"Peak note");
    EXPECT_EQ(box->GetText(nullptr).Text, u"Peak in March");
    EXPECT_TRUE(box->Macro.empty());
    EXPECT_TRUE(box->LinkedCell.empty());
    // LibreOffice put the 4 x 1 cm box 1 cm from the left and 0.5 cm from the top of the 12 x 7 cm
    // chart: in 1/4000 of the chart, as the chart keeps it, not shifted as cells are.
    const TClientAnchor &at = box->Anchor;
    EXPECT_TRUE(at.ChartAnchor);
    // Lengths are in 1/100 mm, so the left edge is 1000 * 4000 / 12000 = 333 and the right one
    // 1666; top and bottom are 285 and 857. Integer division drops the fractions, and the 20 units
    // allowed, about 0.06 cm of the width, also take up rounding by LibreOffice.
    EXPECT_NEAR(at.Col1, 1000 * 4000 / 12000, 20);
    EXPECT_NEAR(at.Row1, 500 * 4000 / 7000, 20);
    EXPECT_NEAR(at.Col2, 5000 * 4000 / 12000, 20);
    EXPECT_NEAR(at.Row2, 1500 * 4000 / 7000, 20);
    ASSERT_TRUE(box->ShapeOptions);
    EXPECT_TRUE(at.Equals(box->ShapeOptions->ClientAnchor));
    const IObjectProperties bare = noted->ObjectPropertiesAt(1, false);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->ShapeOptions);
    EXPECT_TRUE(bare->Anchor.Equals(at));

    EXPECT_EQ(CoreErrorOf([&] { noted->ObjectPropertiesAt(2, false); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { noted->ObjectPropertiesAt(0, false); }), 5);
    IExcelChart deep = Chart(book, 2);
    ASSERT_TRUE(deep);
    EXPECT_EQ(CoreErrorOf([&] { deep->ObjectPropertiesAt(1, false); }), 6);

    // The description places a picture in the other chart where the box stands in this one, and
    // that picture is described by the same anchor, also once saved and read again.
    EXPECT_EQ(deep->PlaceImage(TBytes(), BitmapImage, *box), 1);
    // Run on the chart just changed and again on the saved one. The ASSERT leaves only the lambda,
    // and at refers into box, which lives to the end of the test.
    auto check = [&](const IExcelChart &chart) {
        const IObjectProperties picture = chart->ObjectPropertiesAt(1, false);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->ObjectType, PictureObj);
        EXPECT_EQ(picture->ShapeName, box->ShapeName);
        EXPECT_TRUE(picture->Anchor.Equals(at));
    };
    check(deep);
    const std::string saved = Folder->File("described.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    TXlsFile again(Utf8ToUtf16(saved));
    check(Chart(again, 2));
}

TEST_F(XlsFileChartObjectsPeer, ReadingTheObjectsChangesNothing) {
    // With reads 0 the loop is skipped and the book is saved untouched, as the measure for the
    // other. Each call opens its own book and writes its own file, so the order of the two calls
    // does not matter.
    auto save = [](int reads, const std::string &name) {
        TXlsFile book(Utf8ToUtf16(*Xls));
        for (int i = 0; i < reads; ++i) {
            IExcelChart noted = Chart(book, 1);
            EXPECT_EQ(BoxText(noted), u"Peak in March");
            EXPECT_EQ(Chart(book, 2)->ObjectCount(), 0);
        }
        const std::string path = Folder->File(name);
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
        return ReadWorkbook(path);
    };
    // Looking up charts and their objects must not mark a chart as changed or make it be written
    // anew: the workbook after three rounds of reading has to equal the unread one.
    EXPECT_EQ(save(3, "read.xls"), save(0, "unread.xls"));
}

TEST_F(XlsFileChartObjectsPeer, ChangesInsideTheChartReachLibreOffice) {
    const struct {
        const char *Name;
        std::function<void(TXlsFile &)> Change;
        // Gets both charts, though a case looks at the one it changed.
        std::function<void(const IExcelChart &noted, const IExcelChart &deep)> Check;
    } cases[] = {
        {"the text changed", [](TXlsFile &b) { Chart(b, 1)->SetObjectText(1, u"", u"Lowest in April"); },
         [](const IExcelChart &noted, const IExcelChart &) {
             ASSERT_EQ(noted->ObjectCount(), 1);
             EXPECT_EQ(BoxText(noted), u"Lowest in April");
         }},
        {"a series deleted by one chart object, the legend removed by the next",
         [](TXlsFile &b) {
             // Chart() asks the book for the chart each time, so the second change goes through
             // another lookup and has to build on the first, with the text box kept as well.
             Chart(b, 1)->DeleteSeries(2);
             Chart(b, 1)->RemoveLegend();
         },
         [](const IExcelChart &noted, const IExcelChart &) {
             EXPECT_EQ(noted->SeriesCount(), 1);
             ASSERT_EQ(noted->ObjectCount(), 1);
             EXPECT_EQ(BoxText(noted), u"Peak in March");
         }},
        {"the text set from HTML",
         [](TXlsFile &b) { Chart(b, 1)->SetObjectTextFromHtml(1, u"", u"<b>Peak</b> &amp; <i>dip</i>"); },
         [](const IExcelChart &noted, const IExcelChart &) {
             ASSERT_EQ(noted->ObjectCount(), 1);
             // The tags are gone from the text and the entity &amp; has become a plain &. Only the
             // text is compared, not the bold and italic runs.
             const TRichString text = noted->ObjectShapeProperties(1, u"")->GetText(nullptr);
             EXPECT_EQ(text.Text, u"Peak & dip");
         }},
        {"the text box deleted, then a series",
         [](TXlsFile &b) {
             IExcelChart chart = Chart(b, 1);
             // The drawing first and a series after it, through one chart object; the next case
             // takes the opposite order. Neither change may write back an older state of the
             // other.
             chart->DeleteObjectByPath(1);
             chart->DeleteSeries(2);
         },
         [](const IExcelChart &noted, const IExcelChart &) {
             EXPECT_EQ(noted->ObjectCount(), 0);
             EXPECT_EQ(noted->SeriesCount(), 1) << "the series change keeps the drawing's";
         }},
        {"a series deleted, then the text changed",
         [](TXlsFile &b) {
             IExcelChart chart = Chart(b, 1);
             chart->DeleteSeries(1);
             chart->SetObjectRichText(1, u"", TRichString::Create(u"South only"));
         },
         [](const IExcelChart &noted, const IExcelChart &) {
             EXPECT_EQ(noted->SeriesCount(), 1);
             ASSERT_EQ(noted->ObjectCount(), 1);
             EXPECT_EQ(BoxText(noted), u"South only");
         }},
        {"a picture placed in the 3-D chart, which had no drawing",
         [](TXlsFile &b) {
             IExcelChart chart = Chart(b, 2);
             TImageProperties picture(TClientAnchor::Create(atMoveAndResize, 200, 0, 200, 0, 1200, 0, 1200, 0), u"",
                                      u"Mark");
             // The chart had no drawing, so placing the picture has to make one, and the picture
             // becomes object 1.
             EXPECT_EQ(chart->PlaceImage(TBytes(), BitmapImage, picture), 1);
             EXPECT_EQ(CoreErrorOf([&] { chart->SetObjectImage(2, TBytes(), BitmapImage); }), 5);
             chart->SetObjectImage(1, TBytes(), BitmapImage);
             // Properties made by default place the picture nowhere and are refused with 170.
             // Neither refused call may leave anything behind: the check finds exactly one object.
             EXPECT_EQ(CoreErrorOf([&] { chart->PlaceImage(TBytes(), BitmapImage, TImageProperties()); }), 170);
         },
         [](const IExcelChart &, const IExcelChart &deep) {
             ASSERT_EQ(deep->ObjectCount(), 1);
             EXPECT_EQ(deep->ObjectShapeProperties(1, u"")->ShapeType, PictureFrameShape);
         }},
    };
    for (const auto &c : cases) {
        // c refers into the array, so &c - cases is the index of the case and gives its files
        // distinct names.
        const std::string saved = Folder->File("case" + std::to_string(&c - cases) + ".xls");
        {
            TXlsFile book(Utf8ToUtf16(*Xls));
            c.Change(book);
            book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
        }
        {
            // The block ends this trace before the next begins, so a failure names only the
            // reading it came from.
            SCOPED_TRACE(std::string(c.Name) + ", read by us");
            TXlsFile ours(Utf8ToUtf16(saved));
            c.Check(Chart(ours, 1), Chart(ours, 2));
        }
        SCOPED_TRACE(std::string(c.Name) + ", as LibreOffice saves it again");
        TXlsFile theirs(
            Utf8ToUtf16(ConvertWithLibreOffice(*Folder, saved, "xls", "theirs" + std::to_string(&c - cases))));
        c.Check(Chart(theirs, 1), Chart(theirs, 2));
    }
}

} // namespace
} // namespace sheet
