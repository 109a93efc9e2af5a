// Pivot caches and pivot tables carried through a load and a save without being computed: the
// root attributes and the parsed records of each definition, the caches of the workbook with the
// table-to-cache links, and the clean-up before a save. A rewritten cache definition is marked
// invalid and to be refreshed on load; its cached records go back as they were read, so that a
// reader that does not refresh still finds them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/workbook/pivot/PivotRecords.h"
#include <unordered_map>

namespace sheet {

inline constexpr char16_t PivotCacheDefinitionContentType[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml";
inline constexpr char16_t PivotCacheRecordsContentType[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml";
inline constexpr char16_t PivotTableContentType[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml";

// The root attributes of a definition; with withInvalid the list starts with invalid="true".
std::vector<TXlsxAttribute> ReadPivotRootAttributes(TOpenXmlReader &reader, bool withInvalid);

template <class TRecord> class TXlsxPivot : public TZoduVerObject {
public:
    virtual std::int64_t CacheId() const = 0;

    // Nothing without attributes (a definition never read); the writer's current part receives it.
    // A non-empty recordsId names the records part on the root.
    void WriteDefinition(TOpenXmlWriter &writer, const std::u16string &rootName, bool withRefresh,
                         const std::u16string &recordsId = {}) const;
    void ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit, int colCount) {
        for (const auto &r : Records)
            r->ArrangeInsertRange(range, rowCount, edit, colCount);
    }
    void ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit, int newCol) {
        for (const auto &r : Records)
            r->ArrangeMoveRange(range, newRow, edit, newCol);
    }
    void RenameTable(const std::u16string &oldName, const std::u16string &newName) {
        for (const auto &r : Records)
            r->RenameTable(oldName, newName);
    }
    void MarkUsedNames(int firstSheet, int sheetCount, IUsedNameTracker &tracker) {
        for (const auto &r : Records)
            r->MarkUsedNames(firstSheet, sheetCount, tracker);
    }

    bool HasAttributes = false;
    std::vector<TXlsxAttribute> Attributes;
    std::vector<std::unique_ptr<TRecord>> Records;
};

class TXlsxPivotCache : public TXlsxPivot<TXlsxPivotCacheRecord> {
public:
    std::u16string ClassName() const override { return u"TXlsxPivotCache"; }
    std::int64_t CacheId() const override { return Id; }

    // On a pivotCache entry of the workbook part: the id and the definition part it names.
    static std::unique_ptr<TXlsxPivotCache> Read(TOpenXmlReader &reader);
    void ReadDefinitionPart(TOpenXmlReader &reader, const std::u16string &relId);
    // On the pivotCacheDefinition element.
    void ReadDefinition(TOpenXmlReader &reader);

    std::int64_t Id = -1;
    std::u16string PartName; // given by the writer
    TBytes RecordsPart;      // the records part as read; empty when the file had none
    bool Used = false;
    bool InMainList = false;
    bool InExtList = false;
};

class TXlsxPivotCacheList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxPivotCacheList"; }
    TXlsxPivotCache &AddFromWorkbook(TOpenXmlReader &reader, bool inExtList);
    TXlsxPivotCache &Add(std::unique_ptr<TXlsxPivotCache> cache);
    // The latest cache of that id, or none.
    TXlsxPivotCache *FindByCacheId(std::int64_t id) const;
    int Count() const { return static_cast<int>(FCaches.size()); }
    TXlsxPivotCache &Items(int index) const;
    // Keeps the caches that a table marked or that the timeline list names; clears the marks.
    void RemoveUnused();

    void ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit, int colCount);
    void ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit, int newCol);
    void RenameTable(const std::u16string &oldName, const std::u16string &newName);
    void MarkUsedNames(int firstSheet, int sheetCount, IUsedNameTracker &tracker);

private:
    std::vector<std::unique_ptr<TXlsxPivotCache>> FCaches;
    void Reindex();
    std::unordered_map<std::int64_t, TXlsxPivotCache *> FById; // the later of equal ids
};

class TXlsxPivotTable : public TXlsxPivot<TXlsxPivotTableRecord> {
public:
    std::u16string ClassName() const override { return u"TXlsxPivotTable"; }
    std::int64_t CacheId() const override { return Cache ? Cache->CacheId() : -1; }
    // On the pivotTableDefinition element; the cache comes from the workbook's main list.
    void Read(TOpenXmlReader &reader, const TXlsxPivotCacheList &caches);
    std::unique_ptr<TXlsxPivotTable> Clone() const;

    TXlsxPivotCache *Cache = nullptr; // not owned
};

class TXlsxPivotTableList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxPivotTableList"; }
    TXlsxPivotTable &AddNew();
    int Count() const { return static_cast<int>(FTables.size()); }
    TXlsxPivotTable &Items(int index) const;
    // Before a save: tables without a cache go, the others mark theirs as used.
    void MarkUsedCaches();
    void CopyPivotsTo(TXlsxPivotTableList &target) const;

    void ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit, int colCount);
    void ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit, int newCol);
    void RenameTable(const std::u16string &oldName, const std::u16string &newName);

private:
    std::vector<std::unique_ptr<TXlsxPivotTable>> FTables;
};

} // namespace sheet
