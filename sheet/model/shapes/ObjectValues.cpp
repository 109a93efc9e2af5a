/*
 * Copies, compares and builds the values that drawing objects hold. Copying a combo box duplicates
 * its selection flags through the array helpers, which check the whole range before writing.
 * Comparison goes to different depths: text settings field by field, body properties by presence
 * and XML, and a text body through its parts. No state is kept between calls.
 */
#include "sheet/model/shapes/ObjectValues.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

bool TObjectTextProperties::SameValues(const TObjectTextProperties *a, const TObjectTextProperties *b) {
    if (!a || !b)
        return !a && !b;
    return a->LockText == b->LockText && a->HAlign == b->HAlign && a->VAlign == b->VAlign &&
           a->Rotation == b->Rotation;
}

// A negative count gives an empty array.
TBooleanArray NewBooleanArray(int count) {
    return TBooleanArray(static_cast<size_t>(std::max(count, 0)), false);
}

void CopyBooleanRange(const TBooleanArray &source, int sourceStart, int count, TBooleanArray &destination,
                      int destinationStart) {
    if (count <= 0)
        return;
    int sourceLast, destinationLast;
    // Works out the last index of each range first, so that the checks below cannot wrap: start
    // 2147483647 with count 2 raises EIntOverflow, while start 5 with count 1 in five flags raises
    // ERangeError. Nothing has been written when either is thrown.
    if (__builtin_add_overflow(sourceStart, count - 1, &sourceLast) ||
        __builtin_add_overflow(destinationStart, count - 1, &destinationLast))
        throw EIntOverflow();
    if (sourceStart < 0 || destinationStart < 0 || static_cast<size_t>(sourceLast) >= source.size() ||
        static_cast<size_t>(destinationLast) >= destination.size())
        throw ERangeError();
    for (int i = 0; i < count; ++i)
        destination[destinationStart + i] = source[sourceStart + i];
}

std::unique_ptr<TComboBoxProperties> TComboBoxProperties::Copy() const {
    TBooleanArray selection;
    if (!MultiSelection.empty()) {
        int length = static_cast<int>(MultiSelection.size());
        selection = NewBooleanArray(length);
        CopyBooleanRange(MultiSelection, 0, length, selection, 0);
    }
    return std::make_unique<TComboBoxProperties>(DropLines, ListRange, Selected, std::move(selection), SelectionType);
}

TBodyPr TBodyPr::Create(TDrawingCoordinate leftInset, TDrawingCoordinate topInset, TDrawingCoordinate rightInset,
                        TDrawingCoordinate bottomInset, int anchor, bool anchorCenter, bool upright, int verticalType,
                        NullableRealNumber rotation, std::u16string xml, bool autoFit, bool wrap) {
    TBodyPr b;
    b.LeftInset = leftInset;
    b.TopInset = topInset;
    b.RightInset = rightInset;
    b.BottomInset = bottomInset;
    b.Anchor = anchor;
    b.AnchorCenter = anchorCenter;
    b.Upright = upright;
    b.VerticalType = verticalType;
    b.Rotation = rotation;
    b.Xml = std::move(xml);
    // Marks the record as given, even when every argument equals its default; IsEmpty looks at
    // this flag alone.
    b.Present = true;
    b.AutoFit = autoFit;
    b.Wrap = wrap;
    return b;
}

bool TBodyPr::SameAs(const TBodyPr &a, const TBodyPr &b) {
    if (b.IsEmpty())
        return a.IsEmpty();
    // A present record never equals an empty one, whatever its XML.
    return a.Present && a.Xml == b.Xml;
}

TTxPr TTxPr::Copy() const {
    TTxPr copy;
    copy.Text = Text;
    // An absent body is left at its defaults in the copy, so stray field values in it are not
    // carried over.
    if (Body.HasValue())
        copy.Body = Body.Copy();
    copy.ListStyleXml = ListStyleXml;
    return copy;
}

bool TTxPr::SameAs(const TTxPr &a, const TTxPr &b) {
    return TBodyPr::SameAs(a.Body, b.Body) && a.ListStyleXml == b.ListStyleXml && a.Text.Equals(b.Text);
}

bool TShapeEffects::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeEffects *>(other);
    return o && o->FIndex == FIndex && o->FColor == FColor;
}

// Only the low eight bits of the index enter the hash, so 1 and 257 collide; Equals still tells
// them apart.
int TShapeEffects::GetHashCode() const {
    return HashIntegers({static_cast<std::int8_t>(FIndex & 0xFF), FColor.GetHashCode()});
}

IShapeEffects NewShapeEffects(int index, const TDrawingColor &color) {
    return std::make_shared<TShapeEffects>(index, color);
}

} // namespace sheet
