// The XML map part of a workbook (the schemas it knows and the maps that tie schema elements to
// cells) and its custom XML parts. Kept as values so that they survive a load and save and compare
// by content; nothing here evaluates a map or a schema.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TXmlMapSchema : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXmlMapSchema"; }
    static std::unique_ptr<TXmlMapSchema> CopyOf(const TXmlMapSchema &source) {
        return std::make_unique<TXmlMapSchema>(source);
    }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::u16string Id;
    std::u16string SchemaRef;
    std::u16string Namespace;
    std::u16string SchemaLanguage;
    std::u16string Content; // inner XML of the schema element, as text
};

class TXmlMapDataBinding : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXmlMapDataBinding"; }
    // None resets every field.
    void Assign(const TXmlMapDataBinding *source);
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::u16string DataBindingName;
    bool FileBinding = false;
    std::int64_t ConnectionId = 0;
    std::u16string FileBindingName;
    std::int32_t LoadMode = 0;
    std::u16string Content; // inner XML of the binding element, as text
};

class TXmlMapMap : public TZoduVerObject {
public:
    TXmlMapMap() : DataBinding(std::make_unique<TXmlMapDataBinding>()) {}
    std::u16string ClassName() const override { return u"TXmlMapMap"; }
    static std::unique_ptr<TXmlMapMap> CopyOf(const TXmlMapMap &source);
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::int64_t Id = 0;
    std::u16string Name;
    std::u16string RootElement;
    std::u16string SchemaId;
    bool ShowImportExportValidationErrors = false;
    bool AutoFit = false;
    bool Append = false;
    bool PreserveSortAFLayout = false;
    bool PreserveFormat = false;
    std::unique_ptr<TXmlMapDataBinding> DataBinding; // always present
};

class TXmlMap;
using IXmlMap = std::shared_ptr<TXmlMap>;

class TXmlMap : public TRefCountObject {
public:
    TXmlMap();
    std::u16string ClassName() const override { return u"TXmlMap"; }

    // A new empty item at the end, for the caller to fill.
    TXmlMapSchema *AddSchema();
    TXmlMapMap *AddMap();
    // "Index out of bounds" outside the list.
    TXmlMapSchema *GetSchema(int index) const;
    TXmlMapMap *GetMap(int index) const;
    void ClearSchemas() { FSchemas.clear(); }
    void ClearMaps() { FMaps.clear(); }
    // Copies of the source's items; none empties everything.
    void Assign(const TXmlMap *source);
    IXmlMap Copy() const;
    const std::u16string &GetSelectionNamespaces() const { return FSelectionNamespaces; }
    void SetSelectionNamespaces(std::u16string text) { FSelectionNamespaces = std::move(text); }
    int SchemaCount() const { return static_cast<int>(FSchemas.size()); }
    int MapCount() const { return static_cast<int>(FMaps.size()); }
    bool IsEmpty() const { return FSelectionNamespaces.empty() && FSchemas.empty() && FMaps.empty(); }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    std::u16string FSelectionNamespaces;
    std::vector<std::unique_ptr<TXmlMapSchema>> FSchemas;
    std::vector<std::unique_ptr<TXmlMapMap>> FMaps;
};

IXmlMap NewXmlMap();

// A data store item of the package: its id, its XML and the schemas it refers to. The array is the
// record's own: it is copied on the way in and on the way out.
struct TCustomXmlPart {
    TGuid ItemId;
    std::u16string Xml;

    static TCustomXmlPart Create(const TGuid &itemId, std::u16string xml, const std::vector<std::u16string> &schemaRefs);
    std::vector<std::u16string> GetSchemaRefs() const { return FSchemaRefs; }
    void SetSchemaRefs(const std::vector<std::u16string> &schemaRefs) { FSchemaRefs = schemaRefs; }
    void Clear() { *this = TCustomXmlPart(); }

private:
    std::vector<std::u16string> FSchemaRefs;
};

} // namespace sheet
