#include "sheet/model/formats/records/XmlMaps.h"


#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/ListHash.h"
#include "sheet/model/core/ObjectEquality.h"

namespace sheet {

namespace {

template <class T> T *ItemAt(const std::vector<std::unique_ptr<T>> &items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size()))
        RaiseIndexOutOfBounds();
    return items[index].get();
}

} // namespace

bool TXmlMapSchema::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->Id == Id && o->SchemaRef == SchemaRef && o->Namespace == Namespace &&
           o->SchemaLanguage == SchemaLanguage && o->Content == Content;
}

int TXmlMapSchema::GetHashCode() const {
    return HashArguments({Id, SchemaRef, Namespace, SchemaLanguage, Content});
}

void TXmlMapDataBinding::Assign(const TXmlMapDataBinding *source) {
    *this = source ? *source : TXmlMapDataBinding();
}

bool TXmlMapDataBinding::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->DataBindingName == DataBindingName && o->FileBinding == FileBinding &&
           o->ConnectionId == ConnectionId && o->FileBindingName == FileBindingName && o->LoadMode == LoadMode &&
           o->Content == Content;
}

int TXmlMapDataBinding::GetHashCode() const {
    return HashArguments({DataBindingName, FileBinding, ConnectionId, FileBindingName, LoadMode, Content});
}

std::unique_ptr<TXmlMapMap> TXmlMapMap::CopyOf(const TXmlMapMap &source) {
    auto copy = std::make_unique<TXmlMapMap>();
    copy->Id = source.Id;
    copy->Name = source.Name;
    copy->RootElement = source.RootElement;
    copy->SchemaId = source.SchemaId;
    copy->ShowImportExportValidationErrors = source.ShowImportExportValidationErrors;
    copy->AutoFit = source.AutoFit;
    copy->Append = source.Append;
    copy->PreserveSortAFLayout = source.PreserveSortAFLayout;
    copy->PreserveFormat = source.PreserveFormat;
    copy->DataBinding->Assign(source.DataBinding.get());
    return copy;
}

bool TXmlMapMap::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->Id == Id && o->Name == Name && o->RootElement == RootElement && o->SchemaId == SchemaId &&
           o->ShowImportExportValidationErrors == ShowImportExportValidationErrors && o->AutoFit == AutoFit &&
           o->Append == Append && o->PreserveSortAFLayout == PreserveSortAFLayout &&
           o->PreserveFormat == PreserveFormat && OwnedEqual(DataBinding.get(), o->DataBinding.get());
}

int TXmlMapMap::GetHashCode() const {
    return HashArguments({Id, Name, RootElement, SchemaId, ShowImportExportValidationErrors, AutoFit, Append,
                          PreserveSortAFLayout, PreserveFormat, DataBinding.get()});
}

TXmlMap::TXmlMap() {
    FSchemas.reserve(4);
    FMaps.reserve(4);
}

TXmlMapSchema *TXmlMap::AddSchema() {
    FSchemas.push_back(std::make_unique<TXmlMapSchema>());
    return FSchemas.back().get();
}

TXmlMapMap *TXmlMap::AddMap() {
    FMaps.push_back(std::make_unique<TXmlMapMap>());
    return FMaps.back().get();
}

TXmlMapSchema *TXmlMap::GetSchema(int index) const {
    return ItemAt(FSchemas, index);
}

TXmlMapMap *TXmlMap::GetMap(int index) const {
    return ItemAt(FMaps, index);
}

void TXmlMap::Assign(const TXmlMap *source) {
    if (source == this)
        return;
    ClearSchemas();
    ClearMaps();
    if (!source) {
        FSelectionNamespaces.clear();
        return;
    }
    FSelectionNamespaces = source->FSelectionNamespaces;
    for (const auto &schema : source->FSchemas)
        if (schema)
            FSchemas.push_back(TXmlMapSchema::CopyOf(*schema));
    for (const auto &map : source->FMaps)
        if (map)
            FMaps.push_back(TXmlMapMap::CopyOf(*map));
}

IXmlMap TXmlMap::Copy() const {
    IXmlMap copy = NewXmlMap();
    copy->Assign(this);
    return copy;
}

bool TXmlMap::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->FSelectionNamespaces == FSelectionNamespaces && OwnedListsEqual(FSchemas, o->FSchemas) &&
           OwnedListsEqual(FMaps, o->FMaps);
}

int TXmlMap::GetHashCode() const {
    int h = FSelectionNamespaces.empty() ? 0 : StrHash(FSelectionNamespaces);
    int counter = 1;
    for (const auto &schema : FSchemas)
        if (schema)
            h = CombineHash(h, schema->GetHashCode(), counter++);
    for (const auto &map : FMaps)
        if (map)
            h = CombineHash(h, map->GetHashCode(), counter++);
    return h;
}

IXmlMap NewXmlMap() {
    return std::make_shared<TXmlMap>();
}

TCustomXmlPart TCustomXmlPart::Create(const TGuid &itemId, std::u16string xml,
                                      const std::vector<std::u16string> &schemaRefs) {
    TCustomXmlPart part;
    part.ItemId = itemId;
    part.Xml = std::move(xml);
    part.FSchemaRefs = schemaRefs;
    return part;
}

} // namespace sheet
