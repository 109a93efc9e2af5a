// Picture adjustments as blip transforms, and the table exchanged with the model's option list.
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {

namespace {

// Turns the operand's red-low order into alpha, red, green, blue: op 0x00332211 with alpha 0xFF
// gives 0xFF112233.
TDrawingColor TransparentRgb(std::uint32_t op, std::uint32_t alpha) {
    return TDrawingColor::FromRgb(alpha << 24 | (op & 0xFF) << 16 | (op & 0xFF00) | ((op >> 16) & 0xFF));
}

} // namespace

// The result is null when the table has neither a transparent colour nor an opacity other than 1;
// the list is made with the first transform that needs it.
std::unique_ptr<TBlipTransformList> TEscherOPTRecord::TransformsFromProperties() const {
    std::unique_ptr<TBlipTransformList> list;
    if (Has(0x0107)) {
        const std::uint32_t op = GetUInt(0x0107, 0);
        list = TBlipTransformList::Append(std::make_unique<TBlipTransformList>(),
                                          std::make_unique<TColorChangeBlipTransform>(
                                              TransparentRgb(op, 0xFF), TransparentRgb(op, 0), true));
    }
    const double opacity = GetFixed(0x0182, 1.0);
    if (opacity != 1)
        list = TBlipTransformList::Append(list ? std::move(list) : std::make_unique<TBlipTransformList>(),
                                          std::make_unique<TAlphaModFixBlipTransform>(opacity));
    return list;
}

void TEscherOPTRecord::ApplyTransforms(const IFormatsWorkbook *, const TBlipTransformList &transforms) {
    for (int i = 0; i < transforms.Count(); ++i) {
        const TBlipTransform *t = transforms.GetItem(i);
        if (auto *change = dynamic_cast<const TColorChangeBlipTransform *>(t)) {
            const TUIColor from = ResolveDrawingColor(change->FromColor, nullptr);
            const TUIColor to = ResolveDrawingColor(change->ToColor, nullptr);
            // The property holds just one colour that becomes see-through, so a change is taken
            // over only if it goes from an opaque colour to the same colour at alpha 0. Other
            // colour changes leave the table as it is.
            if (from.A() == 255 && to.A() == 0 && (from.Argb & 0xFFFFFF) == (to.Argb & 0xFFFFFF))
                SetValue(0x0107, static_cast<std::uint32_t>(from.R()) | static_cast<std::uint32_t>(from.G()) << 8 |
                                     static_cast<std::uint32_t>(from.B()) << 16);
        } else if (auto *alpha = dynamic_cast<const TAlphaModFixBlipTransform *>(t)) {
            // Amounts multiply with the opacity already there: 0.5 applied to a stored 0.5 gives
            // 0.25. A product of 1 removes the property.
            SetFixed(0x0182, GetFixed(0x0182, 1.0) * alpha->Amount, 1.0);
        }
    }
}

TShapeOptionListPtr TEscherOPTRecord::GetShapeOptions() const {
    // Ordinal may be out of date after tables joined the drawing's blip list, so it is renumbered
    // before it is read below.
    if (DwgCache)
        RenumberBlips(*DwgCache);
    TShapeOptionListPtr list = NewShapeOptionList();
    list->SetExtraShadeData(StopAlphas);
    for (int id : SortedPropertyIds()) {
        const TEscherSubRecordValue &v = *Find(id);
        switch (v.Kind()) {
        case evkBSE:
            // The number is this table's place among the drawing's tables with pictures, not the
            // picture's position in the blip store.
            list->SetValue(id, TShapeOptionValue::FromBlipNumber(true, Ordinal));
            break;
        case evkEmptyBlip:
            list->SetValue(id, TShapeOptionValue::FromNumber(0));
            break;
        case evkComplexData:
            list->SetValue(id, TShapeOptionValue::FromBytes(v.AsComplexBytes()));
            break;
        default:
            // TransparentColor turns the value for no colour into -1, which the raw unsigned
            // number could not express.
            list->SetValue(id, TShapeOptionValue::FromNumber(id == 0x0107 ? TransparentColor() : v.AsNumber()));
        }
    }
    return list;
}

// Passing no default stores a number even where it equals the usual default. Properties that the
// list does not mention stay, and an empty text removes its property.
void TEscherOPTRecord::AssignShapeOptions(const TShapeOptionList &options) {
    for (int id : options.GetKeys()) {
        switch (ShapeOptionStorageOf(id)) {
        case stFixed:
            SetFixed(id, options.GetFixed(id, 0), std::nullopt);
            break;
        case stSigned:
            SetInt(id, options.GetInt(id, 0), std::nullopt);
            break;
        case stUnsigned:
            SetUInt(id, options.GetUInt(id, 0), std::nullopt);
            break;
        case stText:
            SetString(id, options.GetString(id, u""));
            break;
        default:
            break;
        }
    }
}

} // namespace sheet
