// Document properties: the reader of an MS-OLEPS property-set stream ("\005SummaryInformation",
// "\005DocumentSummaryInformation") with its typed values, dictionary and code page, the in-place
// update of the created and last-saved times of a kept stream, and the property models that the
// workbook and the package files share. Streams are small; they are read and patched as bytes.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "sheet/model/formats/records/Protection.h"
#include "sheet/model/core/Streams.h"

namespace sheet {

// One typed value of a property set; dates and file times are serial date-times.
struct TPropertyValue {
    enum TKind : int { pvNone, pvInteger, pvDouble, pvDate, pvText, pvBoolean, pvBlob };
    int Type = 0; // the property-set type it was read as
    int Kind = pvNone;
    std::int64_t Integer = 0;
    double Number = 0;
    std::u16string Text;
    TBytes Bytes; // byte strings before the code page is applied, and blobs
};

struct TPropertyValues {
    int Type = 0;
    std::vector<TPropertyValue> Values;
};

// A value's text and its custom-property kind (0 text .. 5 other, TDocumentPropertyType); other than
// one value gives empty text with the kind of the type.
std::u16string PropertyValueToText(const TPropertyValues &values, int &kind);

class TOle2Properties : public TZoduVerObject {
public:
    static constexpr int DictionaryId = 0, CodePageId = 1, CreatedId = 12, LastSavedId = 13;
    std::u16string ClassName() const override { return u"TOle2Properties"; }
    // Adapter error 67 for a stream that is no property set; adapter error 4 for lengths and
    // offsets past its end. False when the section does not exist.
    bool Load(std::span<const std::uint8_t> stream, bool skipHeadingPairs, int section);
    const TPropertyValues *GetValues(int id) const;
    // Several values joined with ";".
    std::u16string GetText(int id) const;
    // The dictionary of user-defined names, by property id.
    const std::map<std::uint32_t, std::u16string> &Dictionary() const { return FDictionary; }
    int CodePage() const { return FCodePage; }
    int PropertyCount() const { return static_cast<int>(FProperties.size()); }
    // The ids of the values in the order the section lists them.
    const std::vector<std::uint32_t> &PropertyIds() const { return FIds; }
    // Overwrites the file times of created and last saved in section 0 where the stream has them;
    // nothing else changes. Times are serial date-times in UTC.
    static void UpdateDates(TBytes &stream, bool setCreated, bool setLastSaved, double created, double lastSaved);

private:
    std::map<std::uint32_t, TPropertyValues> FProperties;
    std::vector<std::uint32_t> FIds;
    std::map<std::uint32_t, std::u16string> FDictionary;
    int FCodePage = 1252;
};

struct TCoreFileProps {
    std::u16string Category, ContentStatus, Author, LastSavedBy, Comments, Keywords, RevisionNumber, Subject, Title,
        Created, LastSaved, LastPrinted, DocumentVersion, ApplicationName;
    bool LastSavedBySet = false, CreatedSet = false, LastSavedSet = false, ApplicationNameSet = false;
};

struct TExtendedFileProps {
    std::u16string Manager, Company, Template;
};

struct TIdAndFmtId {
    std::u16string FmtId;
    std::int32_t Id = 0;
    bool operator<(const TIdAndFmtId &o) const { return Id != o.Id ? Id < o.Id : FmtId < o.FmtId; }
    bool operator==(const TIdAndFmtId &) const = default;
};

class TCustomFileProps : public TZoduVerObject {
public:
    static constexpr const char16_t *UserDefinedFmtId = u"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";
    std::u16string ClassName() const override { return u"TCustomFileProps"; }
    void AddProperty(std::u16string name, std::u16string fmtId, std::u16string value, int kind,
                     std::u16string linkTarget, std::int32_t id, std::u16string typeName = {});
    // An empty value removes the name: exactly from the names, ignoring case from the keys.
    void SetProperty(const std::u16string &name, int kind, std::int32_t id, std::u16string value);
    TDocumentCustomProperty GetProperty(const std::u16string &name) const;
    // By id, then format id.
    std::vector<TDocumentCustomProperty> SortedProperties() const;
    std::vector<std::u16string> PropertyNames() const;
    bool HasProperties() const { return !FByKey.empty(); }
    // Section 1 of the document summary stream: every named property with a value of a known kind.
    void LoadFromSection(const TOle2Properties &section);

private:
    std::map<TIdAndFmtId, TDocumentCustomProperty> FByKey;
    std::map<std::u16string, TDocumentCustomProperty> FByName;
};

class TFileProps : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TFileProps"; }
    void Clear() {
        Core.reset();
        Extended.reset();
        Custom.reset();
    }
    std::unique_ptr<TCoreFileProps> Core;
    std::unique_ptr<TExtendedFileProps> Extended;
    std::unique_ptr<TCustomFileProps> Custom;
};

} // namespace sheet
