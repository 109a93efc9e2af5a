// Protection queries, protected ranges and custom document properties.
#include "sheet/model/formats/records/Protection.h"

#include <QChar>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/FormatsWorkbook.h"

namespace sheet {

// Answers protection and property queries by forwarding to the workbook, with false when there is
// none, and implements protected ranges and custom document properties. The range list checks each
// range before storing it, so names in it stay valid and unique. Custom properties are plain
// records, ordered by a separate comparer.
bool TProtection::HasWorkbookPassword() const {
    return FWorkbook && FWorkbook->HasWorkbookPassword();
}

bool TProtection::ReadOnlyRecommended() const {
    return FWorkbook && FWorkbook->ReadOnlyRecommended();
}

bool TProtection::HasSharedWorkbookPassword() const {
    return FWorkbook && FWorkbook->HasSharedWorkbookPassword();
}

// The values are bits: a workbook password and a shared password together give 9. Bit 4 is not
// used.
int TProtection::ProtectionFlags() const {
    return (HasWorkbookPassword() ? 1 : 0) | (ReadOnlyRecommended() ? 2 : 0) | (HasSharedWorkbookPassword() ? 8 : 0);
}

// Row order must match the fields of TSheetProtectionOptions, so a flag added there needs its row
// at the same position. A set "sheet" attribute turns Contents on, while a set "formatCells" turns
// FormatCells off.
const std::array<TSheetProtectionAttribute, 16> SheetProtectionAttributes = {{
    {u"sheet", false},
    {u"objects", false},
    {u"scenarios", false},
    {u"formatCells", true},
    {u"formatColumns", true},
    {u"formatRows", true},
    {u"insertColumns", true},
    {u"insertRows", true},
    {u"insertHyperlinks", true},
    {u"deleteColumns", true},
    {u"deleteRows", true},
    {u"selectLockedCells", true},
    {u"sort", true},
    {u"autoFilter", true},
    {u"pivotTables", true},
    {u"selectUnlockedCells", true},
}};

void TProtectedRange::SetRanges(const std::vector<TXlsCellRange> *ranges) {
    if (!ranges)
        RaiseCoreError(170, {u"aRanges"});
    // All ranges are checked before the assignment, so a failure leaves the old ones in place. A
    // null third range is reported as "aRanges[2]"; an empty array passes.
    for (std::size_t i = 0; i < ranges->size(); ++i)
        if ((*ranges)[i].IsNull())
            RaiseCoreError(170, {u"aRanges[" + IntToString(static_cast<std::int64_t>(i)) + u"]"});
    Ranges = *ranges;
}

// The password is no part of a range's identity: two ranges that differ only in it are equal.
bool TProtectedRange::Equal(const TProtectedRange &a, const TProtectedRange &b) {
    // Ranges must match in order as well, and Name is compared with its case, unlike the list's
    // lookup.
    return RangesEqual(a.Ranges, b.Ranges) && a.Name == b.Name && a.PasswordHash == b.PasswordHash &&
           a.FurtherText == b.FurtherText && a.SecurityDescriptorText == b.SecurityDescriptorText &&
           a.SecurityDescriptor == b.SecurityDescriptor && a.AlgorithmName == b.AlgorithmName &&
           a.HashValue == b.HashValue && a.SaltValue == b.SaltValue && a.SpinCount == b.SpinCount;
}

// Leaves out the algorithm name, salt and spin count, which Equal does compare. Equal ranges still
// hash alike; ranges differing only in those fields collide.
int TProtectedRange::GetHashCode() const {
    int h =
        HashArguments({std::u16string_view(Name), std::u16string_view(PasswordHash), std::u16string_view(FurtherText),
                       std::u16string_view(SecurityDescriptorText), HashBytes(SecurityDescriptor),
                       std::u16string_view(HashValue)});
    for (const TXlsCellRange &r : Ranges)
        h = HashCombine(h, r.GetHashCode());
    return h;
}

TProtectedRange TProtectedRangeList::Item(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    // Returns a copy, so changing the result does not change the list.
    return FRanges[static_cast<std::size_t>(index)];
}

// Validate uses this comparison to refuse duplicates, so the comparison mode also decides which
// names can stand together in the list.
int TProtectedRangeList::IndexOfName(std::u16string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (StrEqualsByMode(FRanges[static_cast<std::size_t>(i)].Name, name, 5))
            return i;
    return -1;
}

// "Range 1" passes, while "1Range" and "_x" fail on the first character. The test works on single
// UTF-16 units, so characters written as surrogate pairs are refused.
bool TProtectedRangeList::IsValidName(std::u16string_view name) {
    if (name.empty() || !QChar::isLetter(name[0]))
        return false;
    for (char16_t c : name)
        if (!QChar::isLetterOrNumber(c) && c != u' ' && c != u'.' && c != u'_' && c != u'\u3000' && c != u'\u30FB')
            return false;
    return true;
}

void TProtectedRangeList::Validate(const TProtectedRange &range, int index) const {
    // Tested first because IsValidName refuses an empty name too, which would then be reported as
    // 173 and not 170.
    if (range.Name.empty())
        RaiseCoreError(170, {u"range.Name"});
    if (!IsValidName(range.Name))
        RaiseCoreError(173, {range.Name});
    // An entry being replaced may keep its own name, since the match is then at its own index.
    // With -1 any match is a duplicate.
    if (const int found = IndexOfName(range.Name); found >= 0 && found != index)
        RaiseCoreError(172, {range.Name});
}

void TProtectedRangeList::Add(const TProtectedRange &range) {
    Validate(range, -1);
    FRanges.push_back(range);
}

void TProtectedRangeList::Delete(int index) {
    // Called for its bounds check alone; erasing at a position outside the list would be undefined
    // behaviour.
    Item(index);
    FRanges.erase(FRanges.begin() + index);
}

std::unique_ptr<TProtectedRangeList> TProtectedRangeList::Clone() const {
    auto copy = std::make_unique<TProtectedRangeList>();
    // Goes through Add, so each range is validated again and compared with those already copied.
    for (const TProtectedRange &range : FRanges)
        copy->Add(range);
    return copy;
}

TDocumentCustomProperty TDocumentCustomProperty::Create(std::u16string name, std::u16string formatId, int propertyId,
                                                        std::u16string value, int valueType,
                                                        std::u16string linkTarget) {
    TDocumentCustomProperty p;
    p.Name = std::move(name);
    p.FormatId = std::move(formatId);
    p.PropertyId = propertyId;
    p.Value = std::move(value);
    p.ValueType = valueType;
    p.LinkTarget = std::move(linkTarget);
    return p;
}

TDocumentCustomProperty TDocumentCustomProperty::CreateWithTypeName(std::u16string name, std::u16string formatId,
                                                                    int propertyId, std::u16string valueTypeName,
                                                                    std::u16string value, int valueType,
                                                                    std::u16string linkTarget) {
    TDocumentCustomProperty p =
        Create(std::move(name), std::move(formatId), propertyId, std::move(value), valueType, std::move(linkTarget));
    // Create leaves the type name empty, so it is filled in afterwards.
    p.ValueTypeName = std::move(valueTypeName);
    return p;
}

TDocumentCustomProperty TDocumentCustomProperty::Empty() {
    TDocumentCustomProperty p;
    // Differs from a default-constructed or cleared property, whose type is dptText.
    p.ValueType = dptOther;
    return p;
}

std::u16string DocumentPropertyTypeName(int valueType) {
    static const char16_t *const Names[] = {u"lpwstr", u"r8", u"i4", u"bool", u"filetime"};
    // The table follows TDocumentPropertyType from dptText to dptDateTime: dptInteger, 2, gives
    // "i4", and dptOther, 5, gives the empty string.
    return valueType >= 0 && valueType <= 4 ? Names[valueType] : u"";
}

int TDocumentCustomPropertyComparer::Compare(const TDocumentCustomProperty &a, const TDocumentCustomProperty &b) const {
    // Compared and not subtracted, as a difference of two ids could overflow. Format ids only
    // break ties, and 0 means both ids match although other fields may differ.
    if (a.PropertyId != b.PropertyId)
        return a.PropertyId < b.PropertyId ? -1 : 1;
    return a.FormatId < b.FormatId ? -1 : a.FormatId == b.FormatId ? 0 : 1;
}

bool TDocumentProperties::GetStandardProperty(int propertyId, std::u16string &text) const {
    // Cleared before the workbook is tested, so without one the caller gets an empty text and not
    // its old contents.
    text.clear();
    return FWorkbook && FWorkbook->GetStandardProperty(propertyId, text);
}

} // namespace sheet
