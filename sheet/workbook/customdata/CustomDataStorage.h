// Custom XML items and custom data parts of a workbook, kept as bytes and texts and written back:
// an item with its item-properties parts (the item's GUID and schemas), or a custom data
// properties part with its binary parts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/formats/records/XmlMaps.h"

namespace sheet {

class TOpenXmlNamespaces;

inline constexpr char16_t CustomXmlItemContentType[] = u"application/xml";
inline constexpr char16_t CustomXmlPropertiesContentType[] =
    u"application/vnd.openxmlformats-officedocument.customXmlProperties+xml";
inline constexpr char16_t CustomDataPropertiesContentType[] = u"application/vnd.ms-excel.customDataProperties+xml";

class TCustomDataStorageProp : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TCustomDataStorageProp"; }
    static std::unique_ptr<TCustomDataStorageProp> CreateXml(std::u16string partName, std::u16string xml);
    static std::unique_ptr<TCustomDataStorageProp> CreateBinary(std::u16string partName, std::u16string contentType,
                                                                TBytes data);

    std::u16string Xml;      // an item-properties part; empty for a binary part
    std::u16string PartName; // empty when made through the file API
    TBytes Data;
    std::u16string ContentType;
};

class TCustomDataStorage : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TCustomDataStorage"; }
    static std::unique_ptr<TCustomDataStorage> CreateLoaded(std::u16string partName, TBytes data);
    // A new item with one item-properties part in the workbook's namespaces.
    static std::unique_ptr<TCustomDataStorage> CreateFromPart(const TCustomXmlPart &part,
                                                              const TOpenXmlNamespaces &namespaces);

    std::u16string GetXmlText() const;
    // A malformed item id raises EConvertError; malformed XML the reader's errors.
    TCustomXmlPart GetCustomXmlPart() const;
    // A new random id and no schemas when there are no properties or they are not an item's.
    void ReadItemProperties(TGuid &itemId, std::vector<std::u16string> &schemas) const;

    TBytes Data;
    std::u16string PartName;
    std::vector<std::unique_ptr<TCustomDataStorageProp>> Props;
};

class TCustomDataStorageList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // "Index out of bounds" outside 0..Count-1.
    TCustomDataStorage &Items(int index) const;
    TCustomDataStorage &Add(std::unique_ptr<TCustomDataStorage> storage);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }
    // The highest N of the part names ".../itemN.xml" and ".../itemPropsN.xml"; 0 without one.
    int MaxItemNumber() const;

private:
    std::vector<std::unique_ptr<TCustomDataStorage>> FItems;
};

// The item-properties document of an item: its id and schema references, without a declaration.
std::u16string BuildItemProperties(const TGuid &itemId, const std::vector<std::u16string> &schemas,
                                   const TOpenXmlNamespaces &namespaces);
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; EConvertError for another text.
TGuid GuidFromBracedText(std::u16string_view text);

} // namespace sheet
