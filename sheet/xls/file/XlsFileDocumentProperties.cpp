// Standard and custom document properties: those set here live in the file properties (the core,
// extended and custom parts); those of an opened file are read from the property sets of its kept
// compound file only when asked.
#include "sheet/xls/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/ole2/Ole2File.h"
#include "sheet/xls/records/DocumentProperties.h"

namespace sheet {

namespace {

// Answers and stores document properties from two layers: the parts in FFileProps, which win once
// they exist, and two property set streams of the compound file in FContainer, used while a part
// is missing. PropertyField finds a part's field, while OlePropertySet parses a stream on first
// use and caches it in FPropertySets. Before a standard value is stored, missing parts are built
// from the streams, because a part hides the stream values of its ids. The caches must be dropped
// when FContainer changes. Ids from 65535 up belong to the second stream, less 65535: 65537 is its
// property 2.
constexpr int DocumentSummaryBase = 65535;
// Indexed by the which argument of OlePropertySet. Each name starts with character 5, and the
// literals are split because D is a hex digit: unsplit, \x05D would be read as one character.
const char16_t *const PropertySetStreams[2] = {u"\x05" u"SummaryInformation", u"\x05" u"DocumentSummaryInformation"};

// A stream of the kept compound file; false without the file or the stream.
bool ReadKeptStream(const TBytes &container, std::u16string_view name, TBytes &stream) {
    if (container.empty())
        return false;
    TMemoryStream source(container);
    TOle2File file(source);
    if (!file.SelectStream(name, true))
        return false;
    stream.resize(static_cast<std::size_t>(file.StreamSize()));
    file.ReadFromStream(stream.data(), static_cast<std::int64_t>(stream.size()));
    return true;
}

// The field of the core or extended part an id names; null for ids outside the table or a missing part.
std::u16string *PropertyField(TFileProps &props, int id) {
    // An id without a core case falls out of the switch and is tried against the extended part, so
    // the two id sets must stay disjoint. While Core is null, id 4 gives null although it has a
    // case.
    if (TCoreFileProps *core = props.Core.get())
        switch (id) {
        case 2:
            return &core->Title;
        case 3:
            return &core->Subject;
        case 4:
            return &core->Author;
        case 5:
            return &core->Keywords;
        case 6:
            return &core->Comments;
        case 8:
            return &core->LastSavedBy;
        case 9:
            return &core->RevisionNumber;
        case 11:
            return &core->LastPrinted;
        case 12:
            return &core->Created;
        case 13:
            return &core->LastSaved;
        case 18:
            return &core->ApplicationName;
        case 65537:
            return &core->Category;
        case 65562:
            return &core->ContentStatus;
        case 65564:
            return &core->DocumentVersion;
        default:
            break;
        }
    if (TExtendedFileProps *extended = props.Extended.get())
        switch (id) {
        case 7:
            return &extended->Template;
        case 65549:
            return &extended->Manager;
        case 65550:
            return &extended->Company;
        default:
            break;
        }
    return nullptr;
}

// Each id here needs a case in PropertyField, as EnsureCoreAndExtendedProperties writes through
// the returned pointer without a null test. An id left out would read as empty once the part is
// built, even if the stream has a value.
constexpr int CoreIds[] = {2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 18, 65537, 65562, 65564};
constexpr int ExtendedIds[] = {7, 65549, 65550};
// The order in which the parts list their properties.
constexpr int ListedIds[] = {65537, 65562, 4, 8, 6, 5, 9, 65564, 3, 2, 12, 13, 11, 18, 65549, 65550, 7};
// The core ids 9, 11, 13 and 18 are left out, so ListStandardProperties skips them when onlyCommon
// is true.
constexpr int CommonIds[] = {2, 3, 4, 5, 6, 7, 8, 12, 65537, 65549, 65550, 65562, 65564};

bool IsCommon(int id) {
    return std::find(std::begin(CommonIds), std::end(CommonIds), id) != std::end(CommonIds);
}

} // namespace

// The next OlePropertySet call parses the stream again. Pointers it gave out earlier must not be
// used after this.
void TXlsFile::DropPropertyCaches() {
    FPropertySets[0].reset();
    FPropertySets[1].reset();
}

// A successful load is cached, a failed one is not, so a missing stream is looked for again on
// each call. FPropertySets owns the result, which stays good until DropPropertyCaches.
TOle2Properties *TXlsFile::OlePropertySet(int which) {
    if (FPropertySets[which])
        return FPropertySets[which].get();
    TBytes stream;
    if (!ReadKeptStream(FContainer, PropertySetStreams[which], stream))
        return nullptr;
    auto set = std::make_shared<TOle2Properties>();
    // Section 0 has the standard properties; section 1 of the second stream is read apart, by
    // EnsureCustomProperties.
    if (!set->Load(stream, which == 1, 0))
        return nullptr;
    FPropertySets[which] = std::move(set);
    return FPropertySets[which].get();
}

std::u16string TXlsFile::GetOlePropertyText(int id) {
    // Id 65550 goes to set 1 as 65550 - 65535 = 15, while id 4 goes to set 0 unchanged.
    const int which = id < DocumentSummaryBase ? 0 : 1;
    TOle2Properties *set = OlePropertySet(which);
    return set ? set->GetText(which == 0 ? id : id - DocumentSummaryBase) : std::u16string();
}

std::u16string TXlsFile::GetStandardProperty(int id) {
    // An existing part decides even when its field is empty. With Core built and Extended missing,
    // id 4 comes from the part and id 7 from the stream.
    if (const std::u16string *field = PropertyField(*FFileProps, id))
        return *field;
    return GetOlePropertyText(id);
}

std::vector<int> TXlsFile::ListStandardProperties(bool onlyCommon) {
    std::vector<int> ids;
    auto take = [&](int id, const std::u16string &text) {
        if (!text.empty() && (!onlyCommon || IsCommon(id)))
            ids.push_back(id);
    };
    // One part is enough to choose the fixed order; ids of the other, missing part still reach the
    // stream through GetStandardProperty.
    if (FFileProps->Core || FFileProps->Extended) {
        for (int id : ListedIds)
            take(id, GetStandardProperty(id));
        return ids;
    }
    // With neither part, ids come in the order of the sets and may include some that PropertyField
    // has no case for. Those of the second set are shifted back to the outer numbering: 14 becomes
    // 65549.
    for (int which = 0; which < 2; ++which)
        if (TOle2Properties *set = OlePropertySet(which))
            for (std::uint32_t id : set->PropertyIds())
                take(static_cast<int>(id) + (which == 0 ? 0 : DocumentSummaryBase), set->GetText(static_cast<int>(id)));
    return ids;
}

void TXlsFile::EnsureCoreAndExtendedProperties() {
    if (!FFileProps->Core) {
        // Filled in a scratch object, so FFileProps->Core stays null until each field is copied.
        // An exception halfway then leaves no half-filled part to hide the stream.
        TFileProps built;
        built.Core = std::make_unique<TCoreFileProps>();
        for (int id : CoreIds)
            *PropertyField(built, id) = GetOlePropertyText(id);
        FFileProps->Core = std::move(built.Core);
    }
    if (!FFileProps->Extended) {
        TFileProps built;
        built.Extended = std::make_unique<TExtendedFileProps>();
        for (int id : ExtendedIds)
            *PropertyField(built, id) = GetOlePropertyText(id);
        FFileProps->Extended = std::move(built.Extended);
    }
}

void TXlsFile::SetStandardProperty(int id, std::u16string text) {
    RequireActiveSheet();
    // Both parts exist after this, so a null field can only mean an id outside the table.
    EnsureCoreAndExtendedProperties();
    std::u16string *field = PropertyField(*FFileProps, id);
    if (!field)
        return;
    *field = std::move(text);
    TCoreFileProps &core = *FFileProps->Core;
    // These four core fields have a separate flag, which is raised even when the stored text is
    // empty.
    switch (id) {
    case 8:
        core.LastSavedBySet = true;
        break;
    case 12:
        core.CreatedSet = true;
        break;
    case 13:
        core.LastSavedSet = true;
        break;
    case 18:
        core.ApplicationNameSet = true;
        break;
    default:
        break;
    }
}

void TXlsFile::EnsureCustomProperties() {
    TBytes stream;
    if (FFileProps->Custom || !ReadKeptStream(FContainer, PropertySetStreams[1], stream))
        return;
    // Loaded apart from the cache of OlePropertySet, which holds section 0. If the section has no
    // properties, Custom stays null and the next call reads the stream again.
    TOle2Properties section;
    if (!section.Load(stream, true, 1))
        return;
    auto custom = std::make_unique<TCustomFileProps>();
    custom->LoadFromSection(section);
    if (custom->HasProperties())
        FFileProps->Custom = std::move(custom);
}

TDocumentCustomProperty TXlsFile::GetCustomProperty(const std::u16string &name) {
    EnsureCustomProperties();
    // Stands in for a missing part, so the lookup by name runs the same way with or without one.
    static const TCustomFileProps none;
    return (FFileProps->Custom ? *FFileProps->Custom : none).GetProperty(name);
}

void TXlsFile::SetCustomProperty(const std::u16string &name, int kind, std::u16string value, int id) {
    if (!FFileProps->Custom)
        FFileProps->Custom = std::make_unique<TCustomFileProps>();
    FFileProps->Custom->SetProperty(name, kind, id, std::move(value));
}

std::vector<std::u16string> TXlsFile::GetCustomPropertyNames() {
    EnsureCustomProperties();
    return FFileProps->Custom ? FFileProps->Custom->PropertyNames() : std::vector<std::u16string>();
}

bool TXlsFile::GetCreatedDateSet() {
    return FFileProps->Core && FFileProps->Core->CreatedSet;
}

void TXlsFile::SetCreatedDateSet(bool set) {
    // Building the part from the stream first keeps the other properties: a bare new part with
    // just this flag would hide them.
    EnsureCoreAndExtendedProperties();
    FFileProps->Core->CreatedSet = set;
}

bool TXlsFile::GetModifiedDateSet() {
    return FFileProps->Core && FFileProps->Core->LastSavedSet;
}

void TXlsFile::SetModifiedDateSet(bool set) {
    EnsureCoreAndExtendedProperties();
    FFileProps->Core->LastSavedSet = set;
}

bool TXlsFile::CreationDateIsSet() { return GetCreatedDateSet(); }

void TXlsFile::SetCreationDateIsSet(bool value) { SetCreatedDateSet(value); }

bool TXlsFile::LastSaveDateIsSet() { return GetModifiedDateSet(); }

void TXlsFile::SetLastSaveDateIsSet(bool value) { SetModifiedDateSet(value); }

void TXlsFile::ClearDocumentProperties() {
    RequireActiveSheet();
    // Parts, caches and streams all have to go: the getters would answer from a part or cache left
    // behind, and would fall back to the streams if those remained.
    FFileProps->Clear();
    DropPropertyCaches();
    if (FContainer.empty())
        return;
    TMemoryStream source(FContainer);
    TOle2File file(source);
    TMemoryStream copy;
    file.PrepareForWrite(copy, u"Workbook", {PropertySetStreams[0], PropertySetStreams[1]});
    file.FinishWrite();
    // Taken after FinishWrite has completed the copy, and last, because source was built on the
    // old FContainer.
    FContainer = copy.Data();
}

// --- The workbook API's forms.

std::u16string TXlsFile::DocumentPropertyById(int propertyId) {
    return GetStandardProperty(propertyId);
}

std::u16string TXlsFile::StandardDocumentProperty(int propertyId) {
    return GetStandardProperty(propertyId);
}

void TXlsFile::SetStandardDocumentProperty(int propertyId, std::u16string text) {
    SetStandardProperty(propertyId, std::move(text));
}

TDocumentCustomProperty TXlsFile::CustomDocumentProperty(std::u16string_view name) {
    return GetCustomProperty(std::u16string(name));
}

void TXlsFile::SetCustomDocumentProperty(const TDocumentCustomProperty &property) {
    SetCustomProperty(property.Name, property.ValueType, property.Value, property.PropertyId);
}

std::vector<std::u16string> TXlsFile::CustomDocumentPropertyNames() {
    return GetCustomPropertyNames();
}

void TXlsFile::ReloadDocumentProperties() {
    // The parts in FFileProps stay and still win over the streams, so values set earlier survive a
    // reload.
    DropPropertyCaches();
}

} // namespace sheet
