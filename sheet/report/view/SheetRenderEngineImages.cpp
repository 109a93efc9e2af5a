// Images the render engine makes for the workbook object: a block of cells as the renderer draws
// it, and a picture object alone at the size its anchor gives it, as PNG or as SVG.
#include "sheet/report/view/SheetRenderEngine.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/view/SheetRenderer.h"

namespace sheet {

namespace {

void WriteAll(TStream &stream, const QByteArray &bytes) {
    stream.Write(bytes.constData(), bytes.size());
}

// The picture an object shows and its size in points on the sheet.
QImage ObjectPicture(TExcelFile &workbook, int objectIndex, std::u16string_view objectPath, QSizeF &points) {
    // An object reached through a path gets index 0 and so ends in the exception below, as does an
    // object that has no image. Image indexes start at 1.
    const int image = objectPath.empty() ? workbook.ObjectImageIndex(objectIndex) : 0;
    if (image < 1)
        throw Exception(u"Only a picture on the sheet can be drawn on its own.");
    const auto properties = workbook.ImagePropertiesAt(image);
    int type = 0;
    const TBytes data = workbook.ImageDataAt(image, type);
    QImage picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar *>(data.data()), static_cast<int>(data.size())))
        throw Exception(u"The picture's data cannot be read.");
    const TUIRectangle bounds = workbook.ObjectAnchorToBounds(properties->Anchor);
    // Bounds come in pixels of 1/96 inch; 0.75 turns them into points, so 200 pixels are 150
    // points.
    points = QSizeF(bounds.Width * 0.75, bounds.Height * 0.75);
    if (points.width() <= 0 || points.height() <= 0)
        throw Exception(u"The picture takes no room on the sheet.");
    return picture;
}

} // namespace

void TSheetRenderEngine::RenderCellsImage(TExcelFile &workbook, const TXlsCellRange &range, double dpi, double zoom,
                                          TStream &png) {
    TSheetDrawOptions options;
    // The image follows the sheet's own gridline switch. MeasureCellRange sets the same option, so
    // that both work from equal settings.
    options.Gridlines = workbook.ShowGridLines();
    WriteAll(png, TSheetRenderer::ToPng(TSheetRenderer(workbook).RenderImage(range, options, dpi, zoom, {})));
}

void TSheetRenderEngine::MeasureCellRange(TExcelFile &workbook, const TXlsCellRange &range, double &width,
                                          double &height) {
    TSheetDrawOptions options;
    options.Gridlines = workbook.ShowGridLines();
    const QSizeF extent = TSheetRenderer(workbook).Extent(range, options);
    width = extent.width();
    height = extent.height();
}

void TSheetRenderEngine::RenderObjectImage(TExcelFile &workbook, int objectIndex, std::u16string_view objectPath,
                                           double dpi, TStream &png) {
    QSizeF points;
    const QImage picture = ObjectPicture(workbook, objectIndex, objectPath, points);
    const double scale = dpi / 72.0;
    // Part pixels are rounded up, so the picture's edge is not cut, and the size is at least 1
    // because an image without pixels cannot be painted on. At 144 dpi, 150.2 points give 300.4
    // and so 301 pixels.
    QImage image(std::max(1, static_cast<int>(std::ceil(points.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(points.height() * scale))), QImage::Format_ARGB32);
    // The file carries its resolution in dots per metre: 96 dpi is 96 / 0.0254, rounded to 3780.
    // Readers can work out the size on the sheet from it.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    // A new QImage holds undefined pixels, and a picture with transparent parts must keep them in
    // the PNG.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, image.width(), image.height()), picture);
    }
    WriteAll(png, TSheetRenderer::ToPng(image));
}

void TSheetRenderEngine::RenderObjectSvg(TExcelFile &workbook, int objectIndex, std::u16string_view objectPath,
                                         TStream &svg) {
    QSizeF points;
    const QImage picture = ObjectPicture(workbook, objectIndex, objectPath, points);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // At 72 units to the inch one SVG unit is one point, so the drawing below can use the size in
    // points as it is.
    generator.setResolution(72);
    generator.setSize(points.toSize());
    // The size is rounded to whole units, while the view box keeps the exact fractions that the
    // picture is drawn with.
    generator.setViewBox(QRectF(QPointF(0, 0), points));
    {
        // The painter must be gone before the buffer is read, because the generator completes the
        // document when painting ends.
        QPainter painter(&generator);
        painter.drawImage(QRectF(QPointF(0, 0), points), picture);
    }
    WriteAll(svg, buffer.data());
}

} // namespace sheet
