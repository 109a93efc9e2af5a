// Standard and custom document properties: those set here live in the file properties (the core,
// extended and custom parts); those of an opened file are read from the property sets of its kept
// compound file only when asked.
#include "sheet/file/XlsFile.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/storage/ole2/CompoundFileBuilder.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/workbook/records/PropertySetWriter.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Serves document properties from two places: the parts in FFileProps, and the property set
// streams of the kept compound file in FContainer. Reading prefers a part and falls back to the
// streams, whose loaded sets are cached in FPropertySets. Writing a standard property first fills
// the core and extended parts from the streams, so that the new parts do not hide older texts.
// ContainerWithProperties merges parts and kept sections into a copy of the container. Ids from
// this base up belong to the second stream, lower ones to the first.
constexpr int DocumentSummaryBase = 65535;
// Index 0 or 1 is the "which" used throughout. The literals are split after the escape because D
// is a hexadecimal digit: joined to the second name, it would be read as part of the character
// code.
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
    // The returned pointer leads into the part itself, so it lasts until that part is replaced or
    // cleared. An id of a missing core part falls through to the second switch and ends as null
    // there.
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

// Must agree with the core cases of PropertyField: EnsureCoreAndExtendedProperties writes through
// the returned pointer for each of these ids without testing it.
constexpr int CoreIds[] = {2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 18, 65537, 65562, 65564};
// The same agreement holds for the extended cases.
constexpr int ExtendedIds[] = {7, 65549, 65550};
// The order in which the parts list their properties.
constexpr int ListedIds[] = {65537, 65562, 4, 8, 6, 5, 9, 65564, 3, 2, 12, 13, 11, 18, 65549, 65550, 7};
// What ListStandardProperties keeps when asked for common properties; revision number, last
// printed, last saved and application name are left out.
constexpr int CommonIds[] = {2, 3, 4, 5, 6, 7, 8, 12, 65537, 65549, 65550, 65562, 65564};

bool IsCommon(int id) {
    return std::find(std::begin(CommonIds), std::end(CommonIds), id) != std::end(CommonIds);
}

// The compound file with a root stream's bytes replaced; false when it has no such stream.
bool ReplaceStream(TBytes &container, const char16_t *name, const TBytes &bytes) {
    TMemoryStream source(container);
    TOle2File file(source);
    if (!file.SelectStream(name, true))
        return false;
    TMemoryStream copy;
    file.PrepareForWrite(copy, name, {});
    file.WritePlainBytes(bytes, static_cast<int>(bytes.size()));
    file.FinishWrite();
    // Assigned after the copy is finished, so an exception on the way leaves the container as it
    // was.
    container = copy.Data();
    return true;
}

// A kept compound file without property sets (some writers leave them out) is built again with
// empty ones to write into, when it holds nothing but small streams (a file built whole keeps
// each below the mini-stream cutoff); false when that cannot be done.
bool AddMissingStreams(TBytes &container) {
    // A stream of 4095 bytes is accepted and one of 4096 is not; all streams together may reach
    // 32768 bytes.
    constexpr std::size_t SmallStream = 4096, SmallFile = 32768;
    std::vector<TCompoundEntry> entries;
    std::map<std::u16string, int> storages; // path -> entry index
    bool missing[2] = {true, true};
    std::size_t total = 0;
    {
        TMemoryStream source(container);
        TOle2File file(source);
        for (const std::u16string &path : file.StreamNames()) {
            // "\0Root Entry\0Storage\0Stream": the parts after the root.
            std::vector<std::u16string> parts;
            // The path begins with a separator, so the first part starts at 1. The last part has
            // no separator after it: next becomes the size, and the following step takes at past
            // the end of the loop.
            for (std::size_t at = 1, next; at <= path.size(); at = next + 1) {
                next = path.find(u'\0', at);
                if (next == std::u16string::npos)
                    next = path.size();
                parts.push_back(path.substr(at, next - at));
            }
            if (parts.size() < 2)
                continue;
            // -1 stands for the root, both here and in the entries.
            int parent = -1;
            std::u16string storagePath;
            for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
                storagePath += u'/' + parts[i];
                // The index stored is the one the next entry will get, so the push must follow
                // directly. A storage shared by several streams is found again by its path and
                // added once, and it comes before its children.
                auto [it, added] = storages.emplace(storagePath, static_cast<int>(entries.size()));
                if (added)
                    entries.push_back({parts[i], 1, parent, {}});
                parent = it->second;
            }
            // The workbook stream is written anew by the save.
            file.SelectStream(path, false);
            // This applies to a stream directly under the root; one of the same name inside a
            // storage is copied. The data stays empty, so the workbook's size does not count
            // towards the limits.
            const bool workbook = parent < 0 && parts.back() == u"Workbook";
            TBytes data(workbook ? 0 : static_cast<std::size_t>(file.StreamSize()));
            // Returning here leaves the container untouched, as it is replaced at the very end.
            if (data.size() >= SmallStream || (total += data.size()) > SmallFile)
                return false;
            file.ReadFromStream(data.data(), static_cast<std::int64_t>(data.size()));
            // A property set counts as present when it lies directly under the root, not inside a
            // storage.
            for (int which = 0; which < 2; ++which)
                if (parent < 0 && parts.back() == PropertySetStreams[which])
                    missing[which] = false;
            entries.push_back({parts.back(), 2, parent, std::move(data)});
        }
    }
    // With both sets present the container is kept as it is and not built again.
    if (!missing[0] && !missing[1])
        return true;
    for (int which = 0; which < 2; ++which)
        if (missing[which])
            entries.push_back({PropertySetStreams[which], 2, -1, {}});
    container = BuildCompoundFile(entries);
    return true;
}

// Every property of a section of a kept stream, as read.
void TakeKeptSection(const TBytes &stream, int section, TPropertySection &into) {
    TOle2Properties set;
    if (stream.empty() || !set.Load(stream, false, section))
        return;
    // An id without values is skipped, and one already in the section is overwritten.
    for (std::uint32_t id : set.PropertyIds())
        if (const TPropertyValues *values = set.GetValues(static_cast<int>(id)))
            into.Properties[id] = *values;
}

// An empty text removes the property, including one taken over from the kept file.
void SetText(TPropertySection &section, std::uint32_t id, const std::u16string &text) {
    if (text.empty())
        section.Properties.erase(id);
    else
        section.Properties[id] = TextProperty(text);
}

double NowUtcSerial() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Days since the start of 1970, moved to the serial of that day: the clock's epoch gives
    // 25569, and 43200000 ms later gives 25569.5.
    return 25569 + static_cast<double>(ms) / 86400000.0;
}

// A date property from its ISO text; a text that is no date leaves the property out. A date the
// file had and nobody changed stays as it was (its text may not read back to the same instant).
void SetDate(TPropertySection &section, std::uint32_t id, const std::u16string &text) {
    // Compares the kept value's own text form with the new text; when they are equal the stored
    // value is left alone and not rebuilt from the text.
    if (auto kept = section.Properties.find(id); kept != section.Properties.end()) {
        int kind = 0;
        if (PropertyValueToText(kept->second, kind) == text)
            return;
    }
    // Removed before the parse, so an empty or unreadable text leaves no old date behind.
    section.Properties.erase(id);
    if (StrTrim(text).empty())
        return;
    try {
        // The right side is evaluated before the map is indexed, so a failed parse does not leave
        // an empty entry for the id.
        section.Properties[id] = FileTimeProperty(TextToSerial(text, false));
    } catch (const std::exception &) {
    }
}

// A custom property's value typed as its kind says; false for a value the kind cannot read.
bool CustomValue(const TDocumentCustomProperty &p, TPropertyValues &values) {
    TPropertyValue v;
    const std::string ascii(p.Value.begin(), p.Value.end());
    char *end = nullptr;
    switch (p.ValueType) {
    case dptNumber:
    case dptInteger: {
        // The number must take up the whole text: "12x" and an empty text are refused, and the
        // caller then stores them as text.
        const double x = std::strtod(ascii.c_str(), &end);
        if (ascii.empty() || *end != 0)
            return false;
        v.Type = p.ValueType == dptNumber ? 5 : 3;
        v.Kind = p.ValueType == dptNumber ? TPropertyValue::pvDouble : TPropertyValue::pvInteger;
        v.Number = x;
        // The cast cuts off the fraction, so "2.9" gives the integer 2.
        v.Integer = static_cast<std::int64_t>(x);
        break;
    }
    case dptBoolean: {
        // No text is refused here: "true", " TRUE " and "1" are true, and anything else, such as
        // "yes", is false.
        const std::u16string folded = StrToUpperInvariant(StrTrim(p.Value));
        v.Type = 11;
        v.Kind = TPropertyValue::pvBoolean;
        v.Integer = folded == u"TRUE" || folded == u"1";
        break;
    }
    case dptDateTime:
        try {
            values = FileTimeProperty(TextToSerial(p.Value, false));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    // Text and kinds not listed above are stored as text, which cannot fail.
    default:
        values = TextProperty(p.Value);
        return true;
    }
    values = {v.Type, {std::move(v)}};
    return true;
}

} // namespace

// The next call of OlePropertySet reads the streams again, which is needed once FContainer has
// changed.
void TXlsFile::DropPropertyCaches() {
    FPropertySets[0].reset();
    FPropertySets[1].reset();
}

// Loads a set on first use and keeps it. The cache owns the set, so the pointer must not be used
// after DropPropertyCaches. A missing or unreadable stream is not remembered, so the next call
// tries again.
TOle2Properties *TXlsFile::OlePropertySet(int which) {
    if (FPropertySets[which])
        return FPropertySets[which].get();
    TBytes stream;
    if (!ReadKeptStream(FContainer, PropertySetStreams[which], stream))
        return nullptr;
    auto set = std::make_shared<TOle2Properties>();
    if (!set->Load(stream, which == 1, 0))
        return nullptr;
    FPropertySets[which] = std::move(set);
    return FPropertySets[which].get();
}

std::u16string TXlsFile::GetOlePropertyText(int id) {
    // Id 65537 goes to the second set as 65537 - 65535 = 2, while id 2 goes to the first set
    // unchanged.
    const int which = id < DocumentSummaryBase ? 0 : 1;
    TOle2Properties *set = OlePropertySet(which);
    return set ? set->GetText(which == 0 ? id : id - DocumentSummaryBase) : std::u16string();
}

std::u16string TXlsFile::GetStandardProperty(int id) {
    // A field that exists decides even when it is empty, so a text cleared in a part does not come
    // back from the kept file.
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
    // With one of the parts present the fixed list is used; GetStandardProperty still takes the
    // ids of the other part from the kept file.
    if (FFileProps->Core || FFileProps->Extended) {
        for (int id : ListedIds)
            take(id, GetStandardProperty(id));
        return ids;
    }
    // Without parts the ids come from the sets themselves, in their order, and may include some
    // that the parts have no field for. Those of the second set are shifted back up, 2 to 65537.
    for (int which = 0; which < 2; ++which)
        if (TOle2Properties *set = OlePropertySet(which))
            for (std::uint32_t id : set->PropertyIds())
                take(static_cast<int>(id) + (which == 0 ? 0 : DocumentSummaryBase), set->GetText(static_cast<int>(id)));
    return ids;
}

// Once a part exists, GetStandardProperty no longer asks the streams for its ids. A new part must
// therefore take over the kept texts before it is put in place, and a part that already exists is
// left alone.
void TXlsFile::EnsureCoreAndExtendedProperties() {
    if (!FFileProps->Core) {
        // This holder has nothing but the new part, so PropertyField cannot return a field of
        // another one. The part moves to FFileProps when all its fields are filled.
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

// Returns the live properties and not a copy, with core and extended parts sure to exist.
const TFileProps &TXlsFile::PropertiesForSave() {
    EnsureCoreAndExtendedProperties();
    return *FFileProps;
}

void TXlsFile::SetStandardProperty(int id, std::u16string text) {
    RequireActiveSheet();
    // Comes before the lookup, which would find no field in a missing part.
    EnsureCoreAndExtendedProperties();
    std::u16string *field = PropertyField(*FFileProps, id);
    // An id without a field in either part is ignored without an error.
    if (!field)
        return;
    *field = std::move(text);
    TCoreFileProps &core = *FFileProps->Core;
    // These flags record that the caller chose the value; filling the parts from the kept file
    // does not set them. ContainerWithProperties reads LastSavedSet to decide whether to write the
    // current time.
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
    // Custom properties that already exist in memory win, and the kept file is not read over them.
    if (FFileProps->Custom || !ReadKeptStream(FContainer, PropertySetStreams[1], stream))
        return;
    TOle2Properties section;
    // Custom properties are the second section of the second stream, hence section 1.
    if (!section.Load(stream, true, 1))
        return;
    auto custom = std::make_unique<TCustomFileProps>();
    custom->LoadFromSection(section);
    // An empty result is not stored, so FFileProps->Custom stays null and callers must test it.
    if (custom->HasProperties())
        FFileProps->Custom = std::move(custom);
}

TDocumentCustomProperty TXlsFile::GetCustomProperty(const std::u16string &name) {
    EnsureCustomProperties();
    // Stands in when there are no custom properties, so an unknown name gets the same answer from
    // GetProperty either way.
    static const TCustomFileProps none;
    return (FFileProps->Custom ? *FFileProps->Custom : none).GetProperty(name);
}

void TXlsFile::SetCustomProperty(const std::u16string &name, int kind, std::u16string value, int id) {
    if (!FFileProps->Custom)
        FFileProps->Custom = std::make_unique<TCustomFileProps>();
    // A value is stored, while an empty one removes the property under every spelling: removing
    // "Client" also takes away "CLIENT".
    if (!value.empty()) {
        FFileProps->Custom->SetProperty(name, kind, id, std::move(value));
        return;
    }
    // The store forgets other spellings only by key; each is removed by its own name so that no
    // lookup still finds it.
    const std::u16string folded = StrToUpperInvariant(name);
    for (const std::u16string &stored : FFileProps->Custom->PropertyNames())
        if (StrToUpperInvariant(stored) == folded)
            FFileProps->Custom->SetProperty(stored, kind, id, u"");
}

std::vector<std::u16string> TXlsFile::GetCustomPropertyNames() {
    EnsureCustomProperties();
    return FFileProps->Custom ? FFileProps->Custom->PropertyNames() : std::vector<std::u16string>();
}

// Without a core part the answer is false; asking does not build the part.
bool TXlsFile::GetCreatedDateSet() {
    return FFileProps->Core && FFileProps->Core->CreatedSet;
}

void TXlsFile::SetCreatedDateSet(bool set) {
    // Builds the part from the kept file first, so setting the flag does not hide the texts stored
    // there.
    EnsureCoreAndExtendedProperties();
    FFileProps->Core->CreatedSet = set;
}

bool TXlsFile::GetModifiedDateSet() {
    return FFileProps->Core && FFileProps->Core->LastSavedSet;
}

// Decides what a save writes as the last saved time: the stored text when set, otherwise the
// moment of saving.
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
    FFileProps->Clear();
    // The cached sets still hold the old texts and would go on answering for ids whose part is now
    // gone.
    DropPropertyCaches();
    if (FContainer.empty())
        return;
    TMemoryStream source(FContainer);
    TOle2File file(source);
    TMemoryStream copy;
    file.PrepareForWrite(copy, u"Workbook", {PropertySetStreams[0], PropertySetStreams[1]});
    file.FinishWrite();
    // The kept file itself must change too, since later reads fall back to it.
    FContainer = copy.Data();
}

// Returns a new container and leaves FContainer as it is. With no part in memory the bytes go out
// unchanged, and the last saved time is not renewed either.
TBytes TXlsFile::ContainerWithProperties() {
    if (!FFileProps->Core && !FFileProps->Extended && !FFileProps->Custom)
        return FContainer;
    EnsureCoreAndExtendedProperties();
    // The streams are written whole, so custom properties that nobody has read yet must be loaded
    // first or they would be lost.
    EnsureCustomProperties();
    TBytes kept[2];
    for (int which = 0; which < 2; ++which)
        ReadKeptStream(FContainer, PropertySetStreams[which], kept[which]);

    TPropertySection summary;
    summary.FormatId = SummaryInformationFormatId;
    // The kept section goes in first and the parts are laid over it, so properties that have no
    // field here survive the save.
    TakeKeptSection(kept[0], 0, summary);
    const TCoreFileProps &core = *FFileProps->Core;
    for (int id : {2, 3, 4, 5, 6, 8, 9, 18})
        SetText(summary, static_cast<std::uint32_t>(id), *PropertyField(*FFileProps, id));
    // This text lives in the extended part but is stored in the first set, so it is handled apart
    // from the loop.
    SetText(summary, 7, FFileProps->Extended->Template);
    SetDate(summary, 11, core.LastPrinted);
    SetDate(summary, TOle2Properties::CreatedId, core.Created);
    // Checked after SetDate, which removes the property when the text is empty or no date; the set
    // then gets the current time as its creation time.
    if (!summary.Properties.count(TOle2Properties::CreatedId))
        summary.Properties[TOle2Properties::CreatedId] = FileTimeProperty(NowUtcSerial());
    // Saving is the last save unless the time was set.
    if (core.LastSavedSet)
        SetDate(summary, TOle2Properties::LastSavedId, core.LastSaved);
    else
        summary.Properties[TOle2Properties::LastSavedId] = FileTimeProperty(NowUtcSerial());

    TPropertySection document;
    document.FormatId = DocumentSummaryFormatId;
    TakeKeptSection(kept[1], 0, document);
    // The ids lose their base again: 65549 is written as 14 and 65564 as 29.
    for (int id : {65537, 65549, 65550, 65562, 65564})
        SetText(document, static_cast<std::uint32_t>(id - DocumentSummaryBase), *PropertyField(*FFileProps, id));
    std::vector<TPropertySection> documentSections{document};
    // The section is left out when there is nothing to store. It must come second, where
    // EnsureCustomProperties looks for it.
    if (FFileProps->Custom && FFileProps->Custom->HasProperties()) {
        TPropertySection custom;
        custom.FormatId = UserDefinedPropertiesFormatId;
        for (const TDocumentCustomProperty &p : FFileProps->Custom->SortedProperties()) {
            // Ids 0 and 1 are reserved in a property set for the dictionary and the code page.
            if (p.PropertyId < 2)
                RaiseXlsAdapterError(95, {p.PropertyId, p.Name});
            // Ids are the keys of the section, so a second property with the same id would
            // overwrite the first; the save stops with an error instead.
            if (custom.Dictionary.count(static_cast<std::uint32_t>(p.PropertyId)))
                RaiseXlsAdapterError(94, {p.PropertyId});
            TPropertyValues values;
            // A value that does not fit its kind is written as text, so it is kept rather than
            // dropped.
            if (!CustomValue(p, values))
                values = TextProperty(p.Value);
            // The dictionary gives the id its name and the section gives it its value, so both
            // need the same id.
            custom.Dictionary[static_cast<std::uint32_t>(p.PropertyId)] = p.Name;
            custom.Properties[static_cast<std::uint32_t>(p.PropertyId)] = std::move(values);
        }
        documentSections.push_back(std::move(custom));
    }

    TBytes container = FContainer;
    // Must come before the replacing, because ReplaceStream writes to streams that exist and
    // returns false without a change for others.
    AddMissingStreams(container);
    ReplaceStream(container, PropertySetStreams[0], WritePropertySet({summary}));
    ReplaceStream(container, PropertySetStreams[1], WritePropertySet(documentSections));
    return container;
}

// --- The workbook API's forms.

std::u16string TXlsFile::DocumentPropertyById(int propertyId) {
    return GetStandardProperty(propertyId);
}

std::u16string TXlsFile::StandardDocumentProperty(int propertyId) {
    return GetStandardProperty(propertyId);
}

TCellValue TXlsFile::DocumentPropertyValue(int propertyId) {
    // A date-time of the parts reads as one; their other fields are texts.
    if (const std::u16string *field = PropertyField(*FFileProps, propertyId)) {
        // An empty field gives an empty value, not an empty text.
        if (field->empty())
            return {};
        // A date text that cannot be read is not an error: the exception is dropped and the text
        // itself is returned below.
        if (propertyId == 11 || propertyId == TOle2Properties::CreatedId || propertyId == TOle2Properties::LastSavedId)
            try {
                return TCellValue::FromDateTime(SerialToDateTime(false, TextToSerial(*field, false)));
            } catch (const std::exception &) {
            }
        return TCellValue::FromString(*field);
    }
    const int which = propertyId < DocumentSummaryBase ? 0 : 1;
    TOle2Properties *set = OlePropertySet(which);
    const TPropertyValues *values =
        set ? set->GetValues(which == 0 ? propertyId : propertyId - DocumentSummaryBase) : nullptr;
    // A property with no values or several has no single type, so its text form is returned; a
    // missing property gives an empty value.
    if (!values || values->Values.size() != 1)
        return values ? TCellValue::FromString(set->GetText(which == 0 ? propertyId : propertyId - DocumentSummaryBase))
                      : TCellValue();
    const TPropertyValue &v = values->Values[0];
    switch (v.Kind) {
    case TPropertyValue::pvInteger:
        return TCellValue::FromInt64(v.Integer);
    case TPropertyValue::pvDouble:
        return TCellValue::FromNumber(v.Number);
    case TPropertyValue::pvDate: {
        double value = 0;
        // A serial that cannot be turned into a date gives an empty value.
        return TrySerialToDateTime(false, value, v.Number) ? TCellValue::FromDateTime(value) : TCellValue();
    }
    case TPropertyValue::pvText:
        return TCellValue::FromString(v.Text);
    case TPropertyValue::pvBoolean:
        return TCellValue::FromBoolean(v.Integer != 0);
    default:
        return {};
    }
}

void TXlsFile::SetStandardDocumentProperty(int propertyId, std::u16string text) {
    SetStandardProperty(propertyId, std::move(text));
}

TDocumentCustomProperty TXlsFile::CustomDocumentProperty(std::u16string_view name) {
    return GetCustomProperty(std::u16string(name));
}

void TXlsFile::SetCustomDocumentProperty(const TDocumentCustomProperty &property) {
    // An empty Value removes the property, as SetCustomProperty does.
    SetCustomProperty(property.Name, property.ValueType, property.Value, property.PropertyId);
}

std::vector<std::u16string> TXlsFile::CustomDocumentPropertyNames() {
    return GetCustomPropertyNames();
}

void TXlsFile::ReloadDocumentProperties() {
    // Drops just the sets read from the kept file; properties already held in the parts stay as
    // they are and still come first.
    DropPropertyCaches();
}

} // namespace sheet
