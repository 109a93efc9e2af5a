/*
 * Carries pivot caches and pivot tables from a package that is read to one that is written.
 * Reading splits a definition into its root attributes and one record per child element, in
 * document order, and WriteDefinition puts them together again. Tables hold bare pointers to
 * caches owned by the cache list, so the caches must be read first. Before a save, the table lists
 * mark the caches they use, and only then may RemoveUnused drop the rest. Cell edits and renames
 * go down from list to definition to record, and the record decides whether it is concerned.
 */
#include "sheet/workbook/pivot/XlsxPivot.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

// The namespace XML reserves for xmlns declarations; WriteDefinition uses it to tell them from
// ordinary attributes.
constexpr char16_t XmlnsNamespace[] = u"http://www.w3.org/2000/xmlns/";

// These attributes are dropped on reading because the rewriting supplies its own where they are
// wanted; a kept one would then stand twice on the root, which is not well-formed XML. Only the
// local name counts, so r:id matches under any prefix.
bool IsReplacedAttribute(const std::u16string &localName) {
    return localName == u"id" || localName == u"invalid" || localName == u"refreshOnLoad" ||
           localName == u"upgradeOnRefresh";
}

} // namespace

std::vector<TXlsxAttribute> ReadPivotRootAttributes(TOpenXmlReader &reader, bool withInvalid) {
    std::vector<TXlsxAttribute> attributes;
    if (withInvalid)
        attributes.push_back(InitXlsxAttribute(u"", u"invalid", u"true", u""));
    for (TXlsxAttribute &a : reader.GetAllAttributes())
        if (!IsReplacedAttribute(a.LocalName))
            attributes.push_back(std::move(a));
    return attributes;
}

template <class TRecord>
void TXlsxPivot<TRecord>::WriteDefinition(TOpenXmlWriter &writer, const std::u16string &rootName, bool withRefresh,
                                          const std::u16string &recordsId) const {
    if (!HasAttributes)
        return;
    writer.WriteStartRoot(rootName, true);
    if (!recordsId.empty())
        writer.WriteAttrQualified(u"r", writer.Namespaces().RelationshipsNamespace(), recordsId, u"id");
    // Declarations are left out here because the root's start already writes those of the writer.
    for (const TXlsxAttribute &a : Attributes) {
        if (a.Namespace == XmlnsNamespace)
            continue;
        // The number comes from the linked cache at the time of writing, not from the text that
        // was read: a table read with cacheId 4 whose cache now has Id 9 writes 9.
        if (a.LocalName == u"cacheId")
            writer.WriteAttrInt64(u"cacheId", CacheId());
        else
            writer.WriteAttrQualified(a.Prefix, a.Namespace, a.Value, a.LocalName);
    }
    if (withRefresh) {
        writer.WriteAttrText(u"refreshOnLoad", u"1");
        writer.WriteAttrText(u"upgradeOnRefresh", u"1");
    }
    for (const auto &record : Records)
        record->SaveToXlsx(writer);
    writer.WriteEndRoot();
}

// The template's body is visible only in this source, so a further record type needs its own
// instantiation here to link.
template class TXlsxPivot<TXlsxPivotCacheRecord>;
template class TXlsxPivot<TXlsxPivotTableRecord>;

// --- caches -----------------------------------------------------------------------------------

std::unique_ptr<TXlsxPivotCache> TXlsxPivotCache::Read(TOpenXmlReader &reader) {
    auto cache = std::make_unique<TXlsxPivotCache>();
    // A missing id becomes -1, which a table never looks up.
    cache->Id = reader.GetAttrInt64(u"cacheId", -1);
    const std::u16string relId = reader.GetAttrTextNs(u"id", reader.Namespaces().RelationshipsNamespace());
    // Without a relationship id the cache stays in the list with no attributes, and
    // WriteDefinition then writes nothing for it.
    if (!relId.empty())
        cache->ReadDefinitionPart(reader, relId);
    reader.SkipElement();
    return cache;
}

void TXlsxPivotCache::ReadDefinitionPart(TOpenXmlReader &reader, const std::u16string &relId) {
    reader.EnterRelatedPart(relId, reader.Namespaces().MainNamespace());
    try {
        if (reader.ReadNextElement())
            while (!reader.AtEndOfPart()) {
                if (reader.IsEndElement())
                    reader.ReadNextElement();
                else if (reader.QualifiedName() == u"pivotCacheDefinition")
                    ReadDefinition(reader);
                else
                    reader.SkipElement();
            }
    } catch (...) {
        // The reader goes back to the workbook part on failure too, so that a caller catching the
        // exception does not go on inside the cache part.
        reader.RestorePartState();
        throw;
    }
    reader.RestorePartState();
}

void TXlsxPivotCache::ReadDefinition(TOpenXmlReader &reader) {
    Attributes = ReadPivotRootAttributes(reader, true);
    HasAttributes = true;
    // The root's id is not kept in Attributes, so the bytes it leads to are fetched now, while the
    // reader is still on the root; ReadChildren moves on from it.
    RecordsPart = reader.ReadLinkedPartBytesNs(u"id", reader.Namespaces().RelationshipsNamespace()).Bytes;
    Records.clear();
    reader.ReadChildren([&] {
        if (reader.QualifiedName() == u"cacheSource")
            Records.push_back(TCacheSourceRecord::Read(reader));
        else
            Records.push_back(std::make_unique<TXlsxPivotCacheRecord>(reader.ReadElementXml()));
    });
}

// Takes ownership. The map is keyed by the Id the cache has at this moment, so it must be set
// before; a later change is not seen until Reindex. An equal id takes over the map entry, while
// both caches stay in the list.
TXlsxPivotCache &TXlsxPivotCacheList::Add(std::unique_ptr<TXlsxPivotCache> cache) {
    FCaches.push_back(std::move(cache));
    FById[FCaches.back()->Id] = FCaches.back().get();
    return *FCaches.back();
}

TXlsxPivotCache &TXlsxPivotCacheList::AddFromWorkbook(TOpenXmlReader &reader, bool inExtList) {
    auto cache = TXlsxPivotCache::Read(reader);
    (inExtList ? cache->InExtList : cache->InMainList) = true;
    return Add(std::move(cache));
}

TXlsxPivotCache *TXlsxPivotCacheList::FindByCacheId(std::int64_t id) const {
    const auto at = FById.find(id);
    return at == FById.end() ? nullptr : at->second;
}

TXlsxPivotCache &TXlsxPivotCacheList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FCaches[index];
}

// Walks forward so that the last of equal ids wins, as in Add.
void TXlsxPivotCacheList::Reindex() {
    FById.clear();
    for (const auto &cache : FCaches)
        FById[cache->Id] = cache.get();
}

// Table lists must have marked their caches before this: an erased cache is destroyed, and a table
// still linked to it would be left with a dangling pointer. Going from the end keeps the indexes
// still to be visited valid after an erase.
void TXlsxPivotCacheList::RemoveUnused() {
    for (int i = Count() - 1; i >= 0; --i) {
        TXlsxPivotCache &cache = *FCaches[i];
        if (cache.Used || cache.InExtList)
            cache.Used = false;
        else
            FCaches.erase(FCaches.begin() + i);
    }
    // Otherwise the map would keep pointers to destroyed caches.
    Reindex();
}

void TXlsxPivotCacheList::ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit,
                                             int colCount) {
    for (const auto &cache : FCaches)
        cache->ArrangeInsertRange(range, rowCount, edit, colCount);
}

void TXlsxPivotCacheList::ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit,
                                           int newCol) {
    for (const auto &cache : FCaches)
        cache->ArrangeMoveRange(range, newRow, edit, newCol);
}

void TXlsxPivotCacheList::RenameTable(const std::u16string &oldName, const std::u16string &newName) {
    for (const auto &cache : FCaches)
        cache->RenameTable(oldName, newName);
}

void TXlsxPivotCacheList::MarkUsedNames(int firstSheet, int sheetCount, IUsedNameTracker &tracker) {
    for (const auto &cache : FCaches)
        cache->MarkUsedNames(firstSheet, sheetCount, tracker);
}

// --- tables -----------------------------------------------------------------------------------

void TXlsxPivotTable::Read(TOpenXmlReader &reader, const TXlsxPivotCacheList &caches) {
    Attributes = ReadPivotRootAttributes(reader, false);
    HasAttributes = true;
    const std::int64_t cacheId = reader.GetAttrInt64(u"cacheId", -1);
    // Zero is a valid id. A negative, missing or unknown one leaves the table without a cache, and
    // MarkUsedCaches later removes it.
    Cache = cacheId >= 0 ? caches.FindByCacheId(cacheId) : nullptr;
    Records.clear();
    reader.ReadChildren([&] {
        if (reader.QualifiedName() == u"location")
            Records.push_back(TXlsxPivotLocationRecord::Read(reader));
        else
            Records.push_back(std::make_unique<TXlsxPivotTableRecord>(reader.ReadElementXml()));
    });
}

std::unique_ptr<TXlsxPivotTable> TXlsxPivotTable::Clone() const {
    auto copy = std::make_unique<TXlsxPivotTable>();
    // The copy shares the cache, so it is only good as long as the same cache list lives.
    copy->Cache = Cache;
    copy->HasAttributes = HasAttributes;
    copy->Attributes = Attributes;
    // ClonePivot returns the base type, so the downcast relies on every record class used in
    // tables overriding it to return a table record.
    for (const auto &record : Records)
        copy->Records.emplace_back(static_cast<TXlsxPivotTableRecord *>(record->ClonePivot().release()));
    return copy;
}

TXlsxPivotTable &TXlsxPivotTableList::AddNew() {
    FTables.push_back(std::make_unique<TXlsxPivotTable>());
    return *FTables.back();
}

TXlsxPivotTable &TXlsxPivotTableList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FTables[index];
}

void TXlsxPivotTableList::MarkUsedCaches() {
    for (int i = Count() - 1; i >= 0; --i) {
        if (FTables[i]->Cache)
            FTables[i]->Cache->Used = true;
        else
            FTables.erase(FTables.begin() + i);
    }
}

// Appends to what the target already holds. The target must be another list, since growing the one
// being walked would invalidate the loop.
void TXlsxPivotTableList::CopyPivotsTo(TXlsxPivotTableList &target) const {
    for (const auto &table : FTables)
        target.FTables.push_back(table->Clone());
}

void TXlsxPivotTableList::ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit,
                                             int colCount) {
    for (const auto &table : FTables)
        table->ArrangeInsertRange(range, rowCount, edit, colCount);
}

void TXlsxPivotTableList::ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit,
                                           int newCol) {
    for (const auto &table : FTables)
        table->ArrangeMoveRange(range, newRow, edit, newCol);
}

void TXlsxPivotTableList::RenameTable(const std::u16string &oldName, const std::u16string &newName) {
    for (const auto &table : FTables)
        table->RenameTable(oldName, newName);
}

} // namespace sheet
