// The drawing objects of a band: pictures named by a tag show each record's image (or go when the
// record asks so), sized, fitted and placed in their cell as the image tags ask, shapes whose text holds tags show each
// record's text; and the page header and footer of the sheet are evaluated once its bands ran.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/report/engine/ReportTag.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/images/ImageData.h"

namespace sheet {

namespace {

// WordArt text, description, WordArt rich text: the shape properties whose texts may hold tags.
constexpr int kTextProperties[] = {192, 897, 193};

constexpr int kPictureObject = 8;
// The units of a chart's own coordinates across and down the chart.
constexpr double kChartUnits = 4000;
// The shape's hyperlink, and the boolean set whose bit 3 makes the shape act as a button.
constexpr int kHyperlinkProperty = 898, kGroupBooleans = 959, kButtonBit = 3;

struct TBandObject {
    int Index;
    std::u16string Path; // a group member's path ("\\object\\member..."); empty for the object itself
    // An object inside the chart that Index and Path give (1-based, with its own member path);
    // 0 for an object of the sheet.
    int Member = 0;
    std::u16string MemberPath;
    int Row = 0, Col = 0; // the top-level object's top-left cell
    TClientAnchor Anchor;  // the object's own, in the chart's units inside a chart
    bool Picture = false;
    std::u16string Name, Text;
    std::u16string Properties[3]; // the texts of kTextProperties
    THyperLink Link;
};

// A group's members (recursively, each before the group that holds it), then the object.
void AddObject(std::vector<TBandObject> &objects, const TObjectProperties &properties, TBandObject where,
               bool picture, std::u16string name) {
    if (properties.Children)
        for (std::size_t k = 0; k < properties.Children->size(); ++k)
            if (const IObjectProperties &member = (*properties.Children)[k]) {
                TBandObject child = where;
                std::u16string &path = where.Member ? child.MemberPath : child.Path;
                path = (path.empty() ? u"\\" + IntToString(where.Member ? where.Member : where.Index) : path) +
                       u"\\" + IntToString(static_cast<std::int64_t>(k + 1));
                AddObject(objects, *member, child, member->ObjectType == kPictureObject, member->ShapeName);
            }
    where.Picture = picture;
    where.Anchor = properties.Anchor;
    where.Name = std::move(name);
    where.Text = properties.GetText(nullptr).Text;
    if (properties.ShapeOptions && properties.ShapeOptions->Options)
        for (int k = 0; k < 3; ++k)
            where.Properties[k] = properties.ShapeOptions->Options->GetString(kTextProperties[k], u"");
    where.Link = TDrawingHyperlink::ToHyperLink(properties.ClickHyperlink);
    objects.push_back(std::move(where));
}

bool InChildRange(const TBand &band, int row, int col, int rowOffset, int colOffset) {
    for (TBand *child : band.Children)
        if (child->Range.HasValue && child->Range.Contains(row - rowOffset, col - colOffset))
            return true;
    return false;
}

// The objects of the active sheet whose top-left cell lies in the band's range moved by the
// offsets and not in one of its nested bands (those fill their own), with the members of groups;
// comments left out.
std::vector<TBandObject> ObjectsOfCopy(TExcelFile &book, const TBand &band, int rowOffset, int colOffset) {
    std::vector<TBandObject> objects;
    const TXlsCellRange target = band.Range.OffsetTo(band.Top() + rowOffset, band.Left() + colOffset);
    for (int i = 1; i <= book.ObjectCount(); ++i) {
        std::shared_ptr<TObjectProperties> properties = book.ObjectPropertiesAt(i, u"", false);
        if (!properties || properties->Anchor.IsNull() || dynamic_cast<TCommentProperties *>(properties.get()))
            continue;
        const int row = properties->Anchor.Row1, col = properties->Anchor.Col1;
        if (!target.Contains(row, col) || InChildRange(band, row, col, rowOffset, colOffset))
            continue;
        TBandObject where{i, u"", 0, u"", row, col, properties->Anchor, false, u"", u"", {}, {}};
        // The objects inside a chart come before the chart.
        if (TXlsFile *xls = book.AsXlsFile())
            if (IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(xls->GetChart(i)))
                for (int j = 1; j <= chart->ObjectCount(); ++j)
                    if (std::shared_ptr<TObjectProperties> member = chart->ObjectPropertiesAt(j, true)) {
                        TBandObject inside = where;
                        inside.Member = j;
                        AddObject(objects, *member, inside, member->ObjectType == kPictureObject, member->ShapeName);
                    }
        AddObject(objects, *properties, where, book.ObjectImageIndex(i) > 0, book.ObjectNameAt(i));
    }
    return objects;
}

bool HoldsTag(const std::u16string &text) {
    return text.find(ReportTag::StrOpen()) != std::u16string::npos;
}

} // namespace

// Where an object lives: the active sheet, or a chart of it whose objects are reached the same way.
struct TObjectHolder {
    TExcelFile &Sheet;
    TXlsChart *Chart; // nil for the sheet's own objects
    // The chart's own place among the sheet's objects.
    int ChartIndex = 0;
    std::u16string ChartPath;

    IEmbeddedObjects &Objects() { return Chart ? static_cast<IEmbeddedObjects &>(*Chart) : Sheet; }
    void SetAnchor(int index, const std::u16string &path, const TClientAnchor &anchor) {
        if (Chart)
            Chart->SetObjectAnchorByPath(index, path, anchor);
        else
            Sheet.SetObjectAnchorByPath(index, path, anchor);
    }
    void SetImageData(int index, const std::u16string &path, const TBytes &data, int type) {
        if (Chart)
            Chart->SetImageData(index, path, &data, type);
        else
            Sheet.SetImageData(index, path, &data, type);
    }
    void SetShapeOptionText(int index, const std::u16string &path, int option, std::u16string text) {
        if (Chart)
            Chart->SetObjectShapeOptionText(index, path, option, std::move(text));
        else
            Sheet.SetObjectShapeOptionText(index, path, option, std::move(text));
    }
    void SetShapeOptionBool(int index, const std::u16string &path, bool value, int bit, int option) {
        if (Chart)
            Chart->SetObjectShapeOptionBool(index, path, value, bit, option);
        else
            Sheet.SetObjectShapeOptionBool(index, path, value, bit, option);
    }
    void SetHyperlink(int index, const std::u16string &path, const THyperLink &link) {
        if (Chart)
            Chart->SetObjectHyperlink(index, path, link);
        else
            Sheet.SetObjectHyperlink(index, path, link);
    }
};

void TZoduVerReport::ParseBandObjects(TBand *band) {
    const std::u16string &open = ReportTag::StrOpen();
    for (const TBandObject &object : ObjectsOfCopy(*Workbook, *band, 0, 0)) {
        const std::u16string linkTarget = UnescapeLinkTags(object.Link.Text), linkHint = UnescapeLinkTags(object.Link.Hint);
        for (const std::u16string *text : {&object.Name, &object.Text, &object.Properties[0], &object.Properties[1],
                                           &object.Properties[2], &linkTarget, &linkHint}) {
            const bool tagged =
                text == &object.Name ? StrStartsWith(*text, open) : text->find(open) != std::u16string::npos;
            TOneCellValue *known = nullptr;
            if (!tagged || (band->Images && band->Images->TryGetValue(*text, known)))
                continue;
            try {
                // Parsed at no cell: an object's tag is not a template cell's.
                std::unique_ptr<TOneCellValue> value = ParseCell(TCellValue::FromText(*text), 0, 0, 0, false, band);
                value->TemplateColumn = object.Col;
                if (!band->Images)
                    band->Images = std::make_unique<TBandImages>();
                band->Images->Add(*text, std::move(value));
            } catch (const Exception &e) {
                ReportCellError(object.Row, object.Col, e);
            }
        }
    }
}

bool TZoduVerReport::EvaluateObjectText(TBand *band, const std::u16string &text, int row, int col, int rowOffset,
                                        int colOffset, bool clear, TValueAndXF &context) {
    TOneCellValue *value = nullptr;
    if (text.find(ReportTag::StrOpen()) == std::u16string::npos || !band->Images ||
        !band->Images->TryGetValue(text, value))
        return false;
    context.Reset();
    if (clear) {
        context.Value.Clear();
        context.XF = TExcelFile::DefaultFormatIndex();
        return true;
    }
    value->Evaluate(row - 1, col - 1, rowOffset, colOffset, context);
    return true;
}

void TZoduVerReport::FillBandObjects(TBand *band, int rowOffset, int colOffset, bool clear) {
    if (!band->Images)
        return;
    TValueAndXF context;
    context.Workbook = Workbook;
    TXlsFile *xls = Workbook->AsXlsFile();
    // From the last object, so that a deleted one leaves the indexes of those still to come.
    std::vector<TBandObject> objects = ObjectsOfCopy(*Workbook, *band, rowOffset, colOffset);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const TBandObject &object = *it;
        const int templateRow = object.Row - rowOffset, templateCol = object.Col - colOffset;
        try {
            IExcelChart chart;
            if (object.Member && xls)
                chart = std::dynamic_pointer_cast<TXlsChart>(xls->GetChart(object.Index, object.Path));
            if (object.Member && !chart)
                continue; // the chart went with an object before it
            TObjectHolder container{*Workbook, chart.get(), object.Index, object.Path};
            const int index = chart ? object.Member : object.Index;
            const std::u16string &path = chart ? object.MemberPath : object.Path;
            if (StrStartsWith(object.Name, ReportTag::StrOpen())) {
                const bool evaluated = EvaluateObjectText(band, object.Name, templateRow, templateCol, rowOffset,
                                                          colOffset, clear, context);
                if (clear || (evaluated && context.DeleteImage)) {
                    if (chart)
                        chart->DeleteObject(index, path);
                    else
                        Workbook->DeleteObjectByPath(index, path);
                    continue;
                }
                if (evaluated && object.Picture) {
                    // A sheet's picture as it stands now; one inside a chart by the chart's size.
                    const TClientAnchor sheetAnchor =
                        Workbook->ObjectPropertiesAt(object.Index, object.Path, false)->Anchor;
                    double chartHeight = 0, chartWidth = 0;
                    if (chart)
                        sheetAnchor.PixelSize(*Workbook, chartHeight, chartWidth);
                    ReplaceImage(container, index, path, object.Name, context, chart ? object.Anchor : sheetAnchor,
                                 chartHeight, chartWidth);
                }
            }
            if (EvaluateObjectText(band, object.Text, templateRow, templateCol, rowOffset, colOffset, clear, context)) {
                const TCellValue &value = context.Value.Value;
                if (value.IsString() && (context.HtmlMode == 1 || (context.HtmlMode == 0 && HtmlText)))
                    container.Objects().SetObjectTextFromHtml(index, path, value.RichText.Text);
                else if (value.IsString())
                    container.Objects().SetObjectRichText(index, path, value.RichText);
                else
                    container.Objects().SetObjectText(index, path,
                                                      value.IsEmpty() ? std::u16string() : value.ToString());
            }
            for (int k = 0; k < 3; ++k)
                if (!object.Properties[k].empty() &&
                    EvaluateObjectText(band, object.Properties[k], templateRow, templateCol, rowOffset, colOffset,
                                       clear, context))
                    container.SetShapeOptionText(index, path, kTextProperties[k],
                                                 context.Value.Value.IsEmpty() ? std::u16string()
                                                                               : context.Value.Value.ToString());
            FillObjectLink(band, container, object.Link, index, path, templateRow, templateCol, rowOffset, colOffset,
                           clear);
        } catch (const Exception &e) {
            ReportCellError(object.Row, object.Col, e);
        }
    }
}

// A shape's hyperlink whose target or hint holds a tag (in any of its spellings) gets the texts
// of this copy; one whose target comes out empty, and every one in clear mode, goes, and the
// shape stops acting as a button.
void TZoduVerReport::FillObjectLink(TBand *band, TObjectHolder &container, const THyperLink &templateLink,
                                    int index, const std::u16string &path, int row, int col, int rowOffset,
                                    int colOffset, bool clear) {
    if (templateLink.Text.empty())
        return;
    const std::u16string target = UnescapeLinkTags(templateLink.Text), hint = UnescapeLinkTags(templateLink.Hint);
    if (!HoldsTag(target) && !HoldsTag(hint))
        return;
    THyperLink link = templateLink;
    TValueAndXF context;
    context.Workbook = Workbook;
    if (!clear) {
        if (EvaluateObjectText(band, target, row, col, rowOffset, colOffset, false, context)) {
            link.Text = context.Value.Value.IsEmpty() ? std::u16string() : context.Value.Value.ToString();
            SetLinkType(link);
        }
        if (EvaluateObjectText(band, hint, row, col, rowOffset, colOffset, false, context))
            link.Hint = context.Value.Value.IsEmpty() ? std::u16string() : context.Value.Value.ToString();
    }
    if (clear || link.Text.empty()) {
        link = THyperLink();
        container.SetShapeOptionBool(index, path, false, kButtonBit, kGroupBooleans);
    }
    container.SetHyperlink(index, path, link);
}

namespace {

// The picture's size in pixels at 96 dpi; 0 x 0 when Qt cannot read it.
void MeasureImage(const TBytes &data, int &height, int &width) {
    QByteArray bytes(reinterpret_cast<const char *>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    height = width = 0;
    if (image.isNull())
        return;
    // Files keep whole dots per metre, so 96 dpi comes back as 96.012: the resolution is taken to the
    // nearest whole dpi, or a 200-pixel picture would measure 199.
    const auto dpi = [](int dotsPerMeter) {
        return dotsPerMeter > 0 ? std::max(1.0, std::round(dotsPerMeter * 0.0254)) : 96;
    };
    const double dpiY = dpi(image.dotsPerMeterY()), dpiX = dpi(image.dotsPerMeterX());
    // Points (pixels x 72 / dpi) as pixels (points x 96 / 72).
    height = static_cast<int>(image.height() * 72.0 / dpiY * 96 / 72);
    width = static_cast<int>(image.width() * 72.0 / dpiX * 96 / 72);
}

// Half to the even neighbour.
int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// Fit mode 0 sets, 1 only grows, 2 only shrinks, 3 leaves.
bool Fits(int mode, int wanted, int current) {
    return mode == 0 || (mode == 1 && wanted > current) || (mode == 2 && wanted < current);
}

} // namespace

void TZoduVerReport::ReplaceImage(TObjectHolder &container, int objectIndex, const std::u16string &path,
                                  const std::u16string &name, TValueAndXF &context, const TClientAnchor &anchor,
                                  double chartHeight, double chartWidth) {
    if (!context.Value.Image || context.Value.Image->empty())
        return; // no image for this record: the template's picture stays
    const bool inChart = anchor.ChartAnchor || chartHeight > 0 || chartWidth > 0;
    double boxHeight = 0, boxWidth = 0;
    if (inChart) {
        boxHeight = (anchor.Row2 - anchor.Row1) * chartHeight / kChartUnits;
        boxWidth = (anchor.Col2 - anchor.Col1) * chartWidth / kChartUnits;
    } else {
        anchor.PixelSize(*Workbook, boxHeight, boxWidth);
    }
    const double oldHeight = boxHeight, oldWidth = boxWidth;
    if (const TImageSizeParams *size = context.ImageSize) {
        int h = 0, w = 0;
        MeasureImage(*context.Value.Image, h, w);
        double zoom = size->Zoom, aspect = size->AspectMode;
        if (size->NoArguments) {
            aspect = h * boxWidth >= w * boxHeight ? -1 : 1;
            zoom = -1;
        }
        if (zoom > 0) {
            boxHeight = h * zoom / 100;
            boxWidth = w * zoom / 100;
        }
        if (aspect > 0 && w > 0)
            boxHeight = h * boxWidth / w;
        else if (aspect < 0 && h > 0)
            boxWidth = w * boxHeight / h;
    }

    TGetImageDataEventArgs args(Workbook, name, *context.Value.Image, boxHeight, boxWidth);
    if (OnGetImageData)
        OnGetImageData(*this, args);
    boxHeight = args.Height;
    boxWidth = args.Width;
    // Bytes that are no picture the workbook can hold leave the template's picture too.
    const TXlsImgType type = args.ImageData.empty() ? xitUnknown : DetectImageType(args.ImageData);
    if (type == xitUnknown)
        return;

    if (inChart) {
        ReplaceImageInChart(container, objectIndex, path, context, anchor, chartHeight, chartWidth, boxHeight, boxWidth,
                            boxHeight != oldHeight || boxWidth != oldWidth);
        container.SetImageData(objectIndex, path, args.ImageData, type);
        return;
    }
    const int row = anchor.Row1, col = anchor.Col1;
    if (const TImageFitParams *fit = context.ImageFit) {
        const int height =
            RoundEven((boxHeight + TImageFitParams::EvaluateNumber(Workbook, fit->HeightMargin.get())) * 15);
        if (Fits(fit->RowFit, height, Workbook->RowHeight(row)))
            Workbook->StoreRowHeight(row, height);
        const int width = RoundEven(ColMult(*Workbook) *
                                    (boxWidth + TImageFitParams::EvaluateNumber(Workbook, fit->WidthMargin.get())));
        if (Fits(fit->ColFit, width, Workbook->ColWidth(col)))
            Workbook->StoreColWidth(col, width);
    }
    double dy = anchor.Dy1Px(*Workbook), dx = anchor.Dx1Px(*Workbook);
    const double oldDy = dy, oldDx = dx;
    if (const TImagePosParams *pos = context.ImagePos) {
        const double rowPx = Workbook->RowHeight(row) / 15.0, colPx = ColWidthPx(*Workbook, col);
        const double vertical = TImagePosParams::EvaluateNumber(Workbook, pos->RowOffset.get());
        const double horizontal = TImagePosParams::EvaluateNumber(Workbook, pos->ColOffset.get());
        if (pos->RowAlign == 1)
            dy = RoundEven(vertical);
        else if (pos->RowAlign == 2)
            dy = RoundEven((rowPx - boxHeight) * 0.5 + vertical);
        else if (pos->RowAlign == 3)
            dy = RoundEven(rowPx - boxHeight + vertical);
        if (pos->ColAlign == 1)
            dx = RoundEven(horizontal);
        else if (pos->ColAlign == 2)
            dx = RoundEven((colPx - boxWidth) * 0.5 + horizontal);
        else if (pos->ColAlign == 3)
            dx = RoundEven(colPx - boxWidth + horizontal);
    }
    // A group's member keeps its place in the group.
    if (path.empty() && (boxHeight != oldHeight || boxWidth != oldWidth || dy != oldDy || dx != oldDx))
        container.SetAnchor(objectIndex, path,
                            TClientAnchor::CreateFromSize(anchor.AnchorType, row, std::max(0.0, dy), col,
                                                          std::max(0.0, dx), boxHeight, boxWidth, Workbook));
    container.SetImageData(objectIndex, path, args.ImageData, type);
}

// A chart has no rows or columns: the chart itself is the picture's cell. IMGFIT sizes the chart to
// the picture and its margins, IMGPOS places the picture in the chart's box; the picture's anchor
// is in the chart's units, so it is computed anew against the chart's final size.
void TZoduVerReport::ReplaceImageInChart(TObjectHolder &container, int objectIndex, const std::u16string &path,
                                         TValueAndXF &context, const TClientAnchor &anchor, double chartHeight,
                                         double chartWidth, double boxHeight, double boxWidth, bool resized) {
    if (!path.empty() || chartHeight <= 0 || chartWidth <= 0)
        return; // a group's member keeps its place in the group
    double top = anchor.Row1 * chartHeight / kChartUnits, left = anchor.Col1 * chartWidth / kChartUnits;
    double height = chartHeight, width = chartWidth;
    bool changed = resized;
    if (const TImageFitParams *fit = context.ImageFit) {
        const int wantedHeight =
            RoundEven(boxHeight + TImageFitParams::EvaluateNumber(Workbook, fit->HeightMargin.get()));
        const int wantedWidth = RoundEven(boxWidth + TImageFitParams::EvaluateNumber(Workbook, fit->WidthMargin.get()));
        if (Fits(fit->RowFit, wantedHeight, RoundEven(height)))
            height = wantedHeight;
        if (Fits(fit->ColFit, wantedWidth, RoundEven(width)))
            width = wantedWidth;
        if ((height != chartHeight || width != chartWidth) && height > 0 && width > 0) {
            const TClientAnchor place =
                Workbook->ObjectPropertiesAt(container.ChartIndex, container.ChartPath, false)->Anchor;
            Workbook->SetObjectAnchorByPath(
                container.ChartIndex, container.ChartPath,
                TClientAnchor::CreateFromSize(place.AnchorType, place.Row1, place.Dy1Px(*Workbook), place.Col1,
                                              place.Dx1Px(*Workbook), height, width, Workbook));
            changed = true;
        } else {
            height = chartHeight;
            width = chartWidth;
        }
    }
    if (const TImagePosParams *pos = context.ImagePos) {
        const double vertical = TImagePosParams::EvaluateNumber(Workbook, pos->RowOffset.get());
        const double horizontal = TImagePosParams::EvaluateNumber(Workbook, pos->ColOffset.get());
        const double oldTop = top, oldLeft = left;
        if (pos->RowAlign == 1)
            top = RoundEven(vertical);
        else if (pos->RowAlign == 2)
            top = RoundEven((height - boxHeight) * 0.5 + vertical);
        else if (pos->RowAlign == 3)
            top = RoundEven(height - boxHeight + vertical);
        if (pos->ColAlign == 1)
            left = RoundEven(horizontal);
        else if (pos->ColAlign == 2)
            left = RoundEven((width - boxWidth) * 0.5 + horizontal);
        else if (pos->ColAlign == 3)
            left = RoundEven(width - boxWidth + horizontal);
        changed = changed || top != oldTop || left != oldLeft;
    }
    if (!changed)
        return;
    const auto units = [](double pixels, double size) {
        return static_cast<int>(std::lround(std::clamp(pixels, 0.0, size) * kChartUnits / size));
    };
    TClientAnchor placed = anchor;
    placed.Row1 = units(top, height);
    placed.Col1 = units(left, width);
    placed.Row2 = units(top + boxHeight, height);
    placed.Col2 = units(left + boxWidth, width);
    container.SetAnchor(objectIndex, path, placed);
}

void TZoduVerReport::FillPageTexts(TBand *band) {
    THeaderAndFooter texts = Workbook->PageHeaderAndFooter();
    bool changed = false;
    for (std::u16string *text : {&texts.DefaultHeader, &texts.DefaultFooter, &texts.EvenHeader, &texts.EvenFooter,
                                 &texts.FirstHeader, &texts.FirstFooter}) {
        if (text->find(ReportTag::StrOpen()) == std::u16string::npos)
            continue;
        try {
            std::unique_ptr<TOneCellValue> value = ParseCell(TCellValue::FromText(*text), 0, 1, 1, false, band);
            TValueAndXF context;
            context.Workbook = Workbook;
            value->Evaluate(0, 0, 0, 0, context, false);
            *text = context.Value.Value.IsEmpty() ? std::u16string() : context.Value.Value.ToString();
            changed = true;
        } catch (const Exception &e) {
            ReportCellError(1, 1, e);
        }
    }
    if (changed)
        Workbook->SetPageHeaderAndFooter(texts);
}

} // namespace sheet
