// The workbook object's calls that wait for a render engine: the HTML clipboard text, the
// automatic page breaks with rows kept together, and images of cells and pictures.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QString>
#include <cmath>
#include <regex>

#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/images/ImageType.h"
#include "sheet/report/view/SheetRenderEngine.h"

using namespace sheet;

namespace {

class RenderEngine : public ::testing::Test {
protected:
    void SetUp() override {
        TSheetRenderEngine::Install();
        File.CreateEmptyWorkbook(1);
    }
    void TearDown() override { TRenderEngineFactory::Install(nullptr); }
    // Rows of 30 points numbered in column A, on upright A4 with 0.75 inch margins: 24 rows a page.
    void NumberedRows(int rows) {
        for (int row = 1; row <= rows; ++row) {
            File.StoreRowHeight(row, 600);
            File.WriteCellValue(row, 1, -1, TCellValue::FromNumber(row));
        }
        File.SetPrintPaperSize(9);
        File.SetPrintOrientation(0);
        TXlsMargins margins = File.PrintMargins();
        margins.Top = margins.Bottom = 0.75;
        File.SetPrintMargins(margins);
    }
    TXlsFile File;
};

size_t Offset(const std::string &html, const std::string &field) {
    const size_t at = html.find(field + ":");
    return at == std::string::npos ? 0 : std::stoul(html.substr(at + field.size() + 1, 10));
}

} // namespace

TEST_F(RenderEngine, ClipboardHtmlHasItsOffsetsAndTheBlocksCells) {
    File.WriteCellValue(1, 1, -1, TCellValue::FromText(u"Tank <1> & co"));
    File.WriteCellValue(2, 2, -1, TCellValue::FromNumber(12.5));
    File.MergeCells(1, 1, 1, 2);
    TMemoryStream stream;
    File.CopyToClipboardStream(2, TXlsCellRange::Create(1, 1, 2, 2), &stream);
    const TBytes &bytes = stream.Data();
    const std::string html(bytes.begin(), bytes.end());
    ASSERT_EQ(html.rfind("Version:0.9\r\n", 0), 0u);
    const size_t start = Offset(html, "StartFragment"), end = Offset(html, "EndFragment");
    EXPECT_EQ(html.substr(Offset(html, "StartHTML"), 6), "<html>");
    EXPECT_EQ(Offset(html, "EndHTML"), html.size());
    const std::string fragment = html.substr(start, end - start);
    EXPECT_EQ(fragment.rfind("<table", 0), 0u) << fragment;
    EXPECT_NE(fragment.find("colspan=\"2\""), std::string::npos);
    EXPECT_NE(fragment.find(">Tank &lt;1&gt; &amp; co</td>"), std::string::npos);
    EXPECT_NE(fragment.find(">12.5</td>"), std::string::npos);
    EXPECT_EQ(std::count(fragment.begin(), fragment.end(), '\n'), 3); // two rows and the table's end
}

TEST_F(RenderEngine, RowsKeptTogetherMoveToTheNextPageWhenEnoughStaysUsed) {
    NumberedRows(60);
    File.KeepRowsTogether(20, 30, true, 1);
    // At 90 percent the kept rows would leave too little used: the break stays after row 24.
    EXPECT_EQ(File.InsertAutoPageBreaks(90, 100), 2);
    EXPECT_TRUE(File.HasRowPageBreak(24));
    File.ClearPageBreaks();
    // At 50 percent the block 20..30 (the kept rows and the one they hold on to) starts a new page.
    EXPECT_EQ(File.InsertAutoPageBreaks(50, 100), 2);
    EXPECT_TRUE(File.HasRowPageBreak(19));
    EXPECT_FALSE(File.HasRowPageBreak(24));
}

TEST_F(RenderEngine, ARangeIsBrokenAloneAtThePagesRealSize) {
    NumberedRows(100);
    // Rows 31 to 80 make pages of their own: ends after 54 and 78, and nothing outside the block.
    EXPECT_EQ(File.InsertAutoPageBreaksInRange(0, TXlsCellRange::Create(31, 1, 80, 1)), 2);
    EXPECT_TRUE(File.HasRowPageBreak(54));
    EXPECT_TRUE(File.HasRowPageBreak(78));
    EXPECT_EQ(File.HorizontalPageBreakCount(), 2);
    File.ClearPageBreaks();
    EXPECT_EQ(File.InsertAutoPageBreaks(0, 100), 4);
    EXPECT_TRUE(File.HasRowPageBreak(24));
}

TEST_F(RenderEngine, ABlockOfCellsAndAPictureBecomeImagesOfTheirSize) {
    File.WriteCellValue(1, 1, -1, TCellValue::FromText(u"Tank"));
    double width = 0, height = 0;
    File.MeasureCellRange(TXlsCellRange::Create(1, 1, 2, 2), width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    TMemoryStream cells;
    File.RenderCellsImage(TXlsCellRange::Create(1, 1, 2, 2), 144, 1, cells);
    QImage shot;
    ASSERT_TRUE(shot.loadFromData(reinterpret_cast<const uchar *>(cells.Data().data()),
                                  static_cast<int>(cells.Data().size()), "PNG"));
    EXPECT_EQ(shot.width(), static_cast<int>(std::ceil(width * 2)));
    EXPECT_EQ(shot.height(), static_cast<int>(std::ceil(height * 2)));

    // A 40 x 20 pixel picture anchored over 3 columns and 4 rows is drawn at the anchor's size.
    QImage picture(40, 20, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    TImageProperties at;
    at.Anchor = TClientAnchor::Create(atMoveAndResize, 4, 0, 2, 0, 8, 0, 5, 0);
    File.PlaceImage(TBytes(png.begin(), png.end()), xitPng, at);
    const int object = File.ImageObjectIndex(1);
    const TUIRectangle bounds = File.ObjectAnchorToBounds(File.ImagePropertiesAt(1)->Anchor);
    TMemoryStream image;
    File.RenderObjectImage(object, u"", 72, image);
    QImage drawn;
    ASSERT_TRUE(drawn.loadFromData(reinterpret_cast<const uchar *>(image.Data().data()),
                                   static_cast<int>(image.Data().size()), "PNG"));
    EXPECT_EQ(drawn.width(), static_cast<int>(std::ceil(bounds.Width * 0.75)));
    EXPECT_EQ(drawn.height(), static_cast<int>(std::ceil(bounds.Height * 0.75)));
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::darkCyan));
    const std::string svg = File.RenderObjectSvgText(object, u"");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("<image"), std::string::npos);

    // Anything but a picture is refused, and nothing is written.
    const int shape = File.AddAutoShapeSimple(1, TClientAnchor::Create(atMoveDontResize, 1, 0, 2, 0, 2, 0, 3, 0), u"Badge");
    TMemoryStream none;
    EXPECT_THROW(File.RenderObjectImage(shape, u"", 96, none), Exception);
    EXPECT_TRUE(none.Data().empty());
}
