// The drawing objects of a band: pictures named by a tag show each record's image (or go when the
// record asks so), shapes whose text holds tags show each record's text; and the page header and
// footer of the sheet are evaluated once its bands ran.
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/ReportTag.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/xlsx/images/ImageData.h"

namespace sheet {

namespace {

// WordArt text, description, WordArt rich text: the shape properties whose texts may hold tags.
constexpr int kTextProperties[] = {192, 897, 193};

struct TBandObject {
    int Index;
    int Row, Col; // the anchor's top-left cell
    std::u16string Name, Text;
    std::u16string Properties[3]; // the texts of kTextProperties
};

bool InChildRange(const TBand &band, int row, int col, int rowOffset, int colOffset) {
    for (TBand *child : band.Children)
        if (child->Range.HasValue && child->Range.Contains(row - rowOffset, col - colOffset))
            return true;
    return false;
}

// The top-level objects of the active sheet whose top-left cell lies in the band's range moved by
// the offsets and not in one of its nested bands (those fill their own), comments left out.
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
        TBandObject object{i, row, col, book.ObjectNameAt(i), properties->GetText(nullptr).Text, {}};
        if (properties->ShapeOptions && properties->ShapeOptions->Options)
            for (int k = 0; k < 3; ++k)
                object.Properties[k] = properties->ShapeOptions->Options->GetString(kTextProperties[k], u"");
        objects.push_back(std::move(object));
    }
    return objects;
}

} // namespace

void TZoduVerReport::ParseBandObjects(TBand *band) {
    const std::u16string &open = ReportTag::StrOpen();
    for (const TBandObject &object : ObjectsOfCopy(*Workbook, *band, 0, 0)) {
        for (const std::u16string *text : {&object.Name, &object.Text, &object.Properties[0], &object.Properties[1],
                                           &object.Properties[2]}) {
            const bool tagged = text == &object.Name ? StrStartsWith(*text, open) : text->find(open) != std::u16string::npos;
            TOneCellValue *known = nullptr;
            if (!tagged || (band->Images && band->Images->TryGetValue(*text, known)))
                continue;
            try {
                std::unique_ptr<TOneCellValue> value =
                    ParseCell(TCellValue::FromText(*text), 0, object.Row, object.Col, false, band);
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
    // From the last object, so that a deleted one leaves the indexes of those still to come.
    std::vector<TBandObject> objects = ObjectsOfCopy(*Workbook, *band, rowOffset, colOffset);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const TBandObject &object = *it;
        const int templateRow = object.Row - rowOffset, templateCol = object.Col - colOffset;
        try {
            if (StrStartsWith(object.Name, ReportTag::StrOpen())) {
                const bool evaluated = EvaluateObjectText(band, object.Name, templateRow, templateCol, rowOffset,
                                                          colOffset, clear, context);
                if (clear || (evaluated && context.DeleteImage)) {
                    Workbook->DeleteObjectByPath(object.Index, u"");
                    continue;
                }
                if (evaluated && Workbook->ObjectImageIndex(object.Index) > 0)
                    ReplaceImage(object.Index, object.Name, context);
            }
            if (EvaluateObjectText(band, object.Text, templateRow, templateCol, rowOffset, colOffset, clear,
                                   context)) {
                const TCellValue &value = context.Value.Value;
                if (value.IsString() && (context.HtmlMode == 1 || (context.HtmlMode == 0 && HtmlText)))
                    Workbook->SetObjectTextFromHtml(object.Index, u"", value.RichText.Text);
                else if (value.IsString())
                    Workbook->SetObjectRichText(object.Index, u"", value.RichText);
                else
                    Workbook->SetObjectText(object.Index, u"", value.IsEmpty() ? std::u16string() : value.ToString());
            }
            for (int k = 0; k < 3; ++k)
                if (!object.Properties[k].empty() &&
                    EvaluateObjectText(band, object.Properties[k], templateRow, templateCol, rowOffset, colOffset,
                                       clear, context))
                    Workbook->SetObjectShapeOptionText(
                        object.Index, u"", kTextProperties[k],
                        context.Value.Value.IsEmpty() ? std::u16string() : context.Value.Value.ToString());
        } catch (const Exception &e) {
            ReportCellError(object.Row, object.Col, e);
        }
    }
}

void TZoduVerReport::ReplaceImage(int objectIndex, const std::u16string &name, TValueAndXF &context) {
    if (!context.Value.Image || context.Value.Image->empty())
        return; // no image for this record: the template's picture stays
    std::shared_ptr<TObjectProperties> properties = Workbook->ObjectPropertiesAt(objectIndex, u"", false);
    const TUIRectangle bounds = Workbook->ObjectAnchorToBounds(properties->Anchor);
    TGetImageDataEventArgs args(Workbook, name, *context.Value.Image, bounds.Height, bounds.Width);
    if (OnGetImageData)
        OnGetImageData(*this, args);
    // Bytes that are no picture the workbook can hold leave the template's picture too.
    const TXlsImgType type = args.ImageData.empty() ? xitUnknown : DetectImageType(args.ImageData);
    if (type == xitUnknown)
        return;
    Workbook->SetImageData(objectIndex, u"", &args.ImageData, type);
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
