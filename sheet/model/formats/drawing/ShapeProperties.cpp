// Drawing object properties: copies, effective options and anchors of groups, alternative text,
// fill pictures and the recognition of embedded picture records.
#include "sheet/model/formats/drawing/ShapeProperties.h"

#include <algorithm>
#include <limits>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

// Both numbers are stored one higher, so Create(5, 2) keeps 6 and 3, and a stored 0 reads back as
// -1. The largest 32-bit value has no successor and is refused before the addition.
TConnectorEnd TConnectorEnd::Create(std::int32_t shapeId, std::int32_t siteIndex) {
    if (shapeId == std::numeric_limits<std::int32_t>::max() || siteIndex == std::numeric_limits<std::int32_t>::max())
        throw EIntOverflow();
    return {shapeId + 1, siteIndex + 1};
}

// The smallest stored value cannot be lowered by 1 and raises the same overflow error as in
// Create.
std::int32_t TConnectorEnd::ShapeId() const {
    if (ShapeIdPlus1 == std::numeric_limits<std::int32_t>::min())
        throw EIntOverflow();
    return ShapeIdPlus1 - 1;
}

std::int32_t TConnectorEnd::SiteIndex() const {
    if (SiteIndexPlus1 == std::numeric_limits<std::int32_t>::min())
        throw EIntOverflow();
    return SiteIndexPlus1 - 1;
}

int TShapePropertiesList::Add(IShapeProperties item) {
    FItems.push_back(std::move(item));
    return Count() - 1;
}

// An index equal to Count() is allowed and appends; GetItem refuses that same index.
void TShapePropertiesList::Insert(int index, IShapeProperties item) {
    if (index < 0 || index > Count())
        RaiseIndexOutOfBounds();
    FItems.insert(FItems.begin() + index, std::move(item));
}

const IShapeProperties &TShapePropertiesList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FItems[index];
}

// Binary search that needs the list sorted by the same comparer. Among equal items it finds the
// first. A miss gives the complement of the insertion position, which is always negative: -1 for
// position 0, -3 for position 2. Applying ~ again gives the index for Insert.
int TShapePropertiesList::Search(
    const IShapeProperties &item,
    const std::function<int(const IShapeProperties &, const IShapeProperties &)> &comparer) const {
    // Without a comparer items are ordered by address. std::less is used since a plain < between
    // unrelated pointers has no guaranteed order.
    auto compare = comparer ? comparer : [](const IShapeProperties &a, const IShapeProperties &b) {
        return std::less<const TShapeProperties *>()(a.get(), b.get()) ? -1 : (a.get() == b.get() ? 0 : 1);
    };
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = compare(FItems[mid], item);
        // An equal item moves hi down too, so lo ends on the first item that is not below the one
        // sought.
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (lo < Count() && compare(FItems[lo], item) == 0)
        return lo;
    return ~lo;
}

// Null entries stay null and keep their place, so indexes match between the two lists. Each item's
// Copy calls back here for its own children, which copies a whole tree of groups.
std::unique_ptr<TShapePropertiesList> TShapePropertiesList::CopyAll() const {
    auto copy = std::make_unique<TShapePropertiesList>();
    for (const IShapeProperties &item : FItems)
        copy->Add(item ? item->Copy() : nullptr);
    return copy;
}

// A new shape has no client anchor but does have a child list, an option list and a text that is
// empty rather than null.
TShapeProperties::TShapeProperties()
    : ClientAnchor(TClientAnchor::Null()), Children(std::make_unique<TShapePropertiesList>()),
      Options(NewShapeOptionList()) {
    Text = TDrawingRichString();
}

IShapeProperties NewShapeProperties() {
    return std::make_shared<TShapeProperties>();
}

TRichString TShapeProperties::GetText(const IRichTextWorkbook *workbook) const {
    if (Text.IsNull() || Text.Text().empty())
        return {};
    return ToRichString(Text, workbook, Font.get());
}

// The copy shares no children, options, geometry, font, fill or line object with the source, apart
// from the own fill that TShapeFill::Copy shares. A new field must be added here by hand, or
// copies silently keep its default.
IShapeProperties TShapeProperties::Copy() const {
    auto copy = std::make_shared<TShapeProperties>();
    TShapeProperties &c = *copy;
    c.ShapeId = ShapeId;
    c.Text = Text;
    c.TextOptions = TextOptions;
    c.TextRotation = TextRotation;
    c.TextTurnsWithShape = TextTurnsWithShape;
    c.FlipHorizontal = FlipHorizontal;
    c.FlipVertical = FlipVertical;
    c.IsConnector = IsConnector;
    c.ConnectionStart = ConnectionStart;
    c.ConnectionEnd = ConnectionEnd;
    c.ClientAnchor = ClientAnchor.HasValue() ? ClientAnchor.Copy() : ClientAnchor;
    c.ChildAnchor = ChildAnchor;
    c.ChartAnchor = ChartAnchor;
    // A source without a child list still gives the copy an empty one.
    c.Children = Children ? Children->CopyAll() : std::make_unique<TShapePropertiesList>();
    c.ShapeType = ShapeType;
    c.ObjectType = ObjectType;
    c.Name = Name;
    c.ObjectPath = ObjectPath;
    c.Options = Options ? Options->Clone() : nullptr;
    c.Printable = Printable;
    c.Visible = Visible;
    c.Geometry = Geometry ? Geometry->Clone() : nullptr;
    c.Font = Font ? Font->Clone() : nullptr;
    c.GeometryText = GeometryText;
    c.LegacyFlag1 = LegacyFlag1;
    c.LegacyFlag2 = LegacyFlag2;
    c.LegacyFlag3 = LegacyFlag3;
    c.Fill = Fill ? Fill->Copy() : nullptr;
    c.Line = Line ? Line->Copy() : nullptr;
    c.ObjectIndex = ObjectIndex;
    return copy;
}

// A group without a client anchor answers with the options of its first child, and the call
// repeats down nested groups until a shape has an anchor or no children. The list is the live one,
// not a copy, so changes to it reach the shape that owns it.
TShapeOptionListPtr TShapeProperties::GetEffectiveOptions() const {
    if (ClientAnchor.HasValue() || ChildCount() == 0)
        return Options;
    const IShapeProperties &first = GetChild(1);
    return first ? first->GetEffectiveOptions() : Options;
}

// Stricter than GetEffectiveOptions: it needs at least two children and a first child of shape
// type 0, and it looks only one level down.
TClientAnchor TShapeProperties::GetEffectiveAnchor() const {
    if (ClientAnchor.IsNull() && ChildCount() > 1 && GetChild(1) && GetChild(1)->ShapeType == 0)
        return GetChild(1)->ClientAnchor;
    return ClientAnchor;
}

// Tries three options in turn and moves on when one is empty. For a group they come from the first
// child, but the final fallback is this object's own Name. Without an option list the result is
// empty and Name is not used.
std::u16string TShapeProperties::GetAltText() const {
    TShapeOptionListPtr options = GetEffectiveOptions();
    if (!options)
        return {};
    constexpr int Description = 897, WordArtText = 192, WordArtName = 193;
    std::u16string text = options->GetString(Description, u"");
    if (text.empty())
        text = options->GetString(WordArtText, u"");
    if (text.empty())
        text = options->GetString(WordArtName, Name);
    return text;
}

// Drops the first path segment: \a\b\c gives b\c. A path without a leading backslash, with a
// single segment such as \a, or with an empty first segment gives an empty name.
std::u16string TShapeProperties::GetPictureNameFromPath() const {
    if (ObjectPath.empty() || ObjectPath[0] != u'\\')
        return {};
    std::u16string rest = ObjectPath.substr(1);
    std::size_t p = rest.find(u'\\');
    return p != std::u16string::npos && p > 0 ? rest.substr(p + 1) : std::u16string();
}

// Width and height stay 0 whenever null is returned. The shape's own Options are read, not the
// effective ones, so a group does not answer with its child's picture.
std::unique_ptr<TMemoryStream> TShapeProperties::GetFillPicture(const IFormatsWorkbook *workbook, int, double &width,
                                                                double &height) const {
    width = 0;
    height = 0;
    if (!Options)
        return nullptr;
    constexpr int FillBlip = 0x186, FillWidth = 0x189, FillHeight = 0x18A;
    TShapeOptionValue blip = Options->TryGetValue(FillBlip);
    TBytes data;
    // The option holds either the picture record itself or the positive number of a picture stored
    // in the workbook.
    if (blip.IsByteArray() || blip.IsImage()) {
        if (BlipTypeOfRecord(workbook, blip.AsBytes(), data) == bkUnknown)
            return nullptr;
    } else if (blip.IsNumber() && blip.Number > 0 && workbook) {
        workbook->GetStoredPicture(static_cast<int>(blip.Number), GetPictureNameFromPath(), data);
    } else {
        return nullptr;
    }
    // Also reached for a recognised record when there is no workbook, since BlipTypeOfRecord then
    // extracts nothing.
    if (data.empty())
        return nullptr;
    // Sizes are stored in EMU, 12700 to a point: 1270000 gives 100 points.
    width = Options->GetInt(FillWidth, 0) / 12700.0;
    height = Options->GetInt(FillHeight, 0) / 12700.0;
    return std::make_unique<TMemoryStream>(std::move(data));
}

// Both ranges include their ends; each type outside 32 to 40 gives 3.
int ConnectorStyleOfShapeType(int shapeType) {
    if (shapeType == 32)
        return 0;
    if (shapeType >= 33 && shapeType <= 36)
        return 1;
    if (shapeType >= 37 && shapeType <= 40)
        return 2;
    return 3;
}

// The kind is returned even without a workbook, but data then stays empty, so callers have to
// check both.
int BlipTypeOfRecord(const IFormatsWorkbook *workbook, std::span<const std::uint8_t> record, TBytes &data) {
    data.clear();
    if (record.size() < 4)
        return bkUnknown;
    // The first two bytes are little-endian, with the instance in the upper 12 bits: 10 6E reads
    // as 0x6E10 and gives 0x6E1. Clearing the lowest bit gives 0x6E0, a PNG; the bit itself marks
    // a second picture id.
    const int instance = (record[0] | (record[1] << 8)) >> 4;
    int kind;
    switch (instance & ~1) {
    case 0x216:
        kind = bkEmf;
        break;
    case 0x3D4:
        kind = bkWmf;
        break;
    case 0x46A:
        kind = bkJpeg;
        break;
    case 0x6E0:
        kind = bkPng;
        break;
    case 0x7A8:
        kind = bkDib;
        break;
    default:
        return bkUnknown;
    }
    constexpr std::size_t HeaderSize = 8, IdSize = 16;
    // Declared outside the block because record is later pointed at its bytes, which must live
    // until BlipToStream has run.
    std::vector<std::uint8_t> single;
    if (instance & 1) {
        // A second picture id follows the first: drop it so the record reads as a one-id record.
        if (record.size() < HeaderSize + 2 * IdSize)
            return bkUnknown;
        single.assign(record.begin(), record.end());
        single.erase(single.begin() + HeaderSize + IdSize, single.begin() + HeaderSize + 2 * IdSize);
        // Rebuilds the first two bytes with the marker bit cleared and the low four bits kept: 10
        // 6E becomes 00 6E.
        const int plain = (instance & ~1) << 4 | (record[0] & 0x0F);
        single[0] = static_cast<std::uint8_t>(plain & 0xFF);
        single[1] = static_cast<std::uint8_t>(plain >> 8);
        if (single.size() >= HeaderSize) {
            std::uint32_t length = single[4] | single[5] << 8 | single[6] << 16 | std::uint32_t(single[7]) << 24;
            // The length field must shrink with the removed id: 100 becomes 84. A length below 16
            // is set to 0, as the unsigned subtraction would wrap around.
            length = length >= IdSize ? length - IdSize : 0;
            for (int k = 0; k < 4; ++k)
                single[4 + k] = static_cast<std::uint8_t>(length >> (8 * k));
        }
        record = single;
    }
    if (workbook)
        workbook->BlipToStream(record, kind, data);
    return kind;
}

} // namespace sheet
