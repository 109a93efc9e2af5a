// The pieces of pivot table and pivot cache definitions: kept XML fragments written back as they
// were read, and the few elements that depend on the workbook's layout (the cache source and the
// table location), parsed so that they follow inserted and moved cells, renamed tables and the
// clean-up of unused names.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

class TOpenXmlReader;
class TOpenXmlWriter;
class TSheetInfo;

// Which workbook names stay in use while sheets are deleted.
class IUsedNameTracker {
public:
    virtual ~IUsedNameTracker() = default;
    // False once the workbook fixes formulas up instead of collecting names.
    virtual bool Collecting() const = 0;
    // Marks the workbook-level name, and the names its definition refers to, when it exists.
    virtual void MarkWorkbookNameUsed(const std::u16string &name) = 0;
};

// The sheet where cells are inserted, deleted or moved.
struct TPivotSheetEdit {
    const TSheetInfo *SheetInfo = nullptr;
    std::u16string SheetName;
};

class TXlsxPivotRecord : public TFutureStorageRecord {
public:
    explicit TXlsxPivotRecord(const std::u16string &xml) : TFutureStorageRecord(xml) {}
    std::u16string ClassName() const override { return u"TXlsxPivotRecord"; }
    virtual std::unique_ptr<TXlsxPivotRecord> ClonePivot() const;

    virtual void SaveToXlsx(TOpenXmlWriter &writer) const;
    virtual void ArrangeInsertRange(const TXlsCellRange &, int, const TPivotSheetEdit &, int) {}
    virtual void ArrangeMoveRange(const TXlsCellRange &, int, const TPivotSheetEdit &, int) {}
    virtual void RenameTable(const std::u16string &, const std::u16string &) {}
    virtual void MarkUsedNames(int, int, IUsedNameTracker &) {}

protected:
    TXlsxPivotRecord(std::u16string xml, TKeepAsIs keep) : TFutureStorageRecord(std::move(xml), keep) {}
};

class TXlsxPivotTableRecord : public TXlsxPivotRecord {
public:
    using TXlsxPivotRecord::TXlsxPivotRecord;
    std::u16string ClassName() const override { return u"TXlsxPivotTableRecord"; }
    std::unique_ptr<TXlsxPivotRecord> ClonePivot() const override;
};

class TXlsxPivotCacheRecord : public TXlsxPivotRecord {
public:
    using TXlsxPivotRecord::TXlsxPivotRecord;
    std::u16string ClassName() const override { return u"TXlsxPivotCacheRecord"; }
    std::unique_ptr<TXlsxPivotRecord> ClonePivot() const override;
};

// The pivot table's location element.
class TXlsxPivotLocationRecord : public TXlsxPivotTableRecord {
public:
    TXlsxPivotLocationRecord() : TXlsxPivotTableRecord(u"") {}
    std::u16string ClassName() const override { return u"TXlsxPivotLocationRecord"; }
    std::unique_ptr<TXlsxPivotRecord> ClonePivot() const override;
    // On the location element; the reader ends after it.
    static std::unique_ptr<TXlsxPivotLocationRecord> Read(TOpenXmlReader &reader);
    void SaveToXlsx(TOpenXmlWriter &writer) const override;
    void ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit,
                            int colCount) override;
    void ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit, int newCol) override;

    TXlsCellRange Ref; // 0-based; no value when absent
    int FirstHeaderRow = 0, FirstDataRow = 0, FirstDataCol = 0, RowPageCount = 0, ColPageCount = 0;
};

class TWorksheetSource : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TWorksheetSource"; }
    void ReadAttributes(TOpenXmlReader &reader);
    static std::unique_ptr<TWorksheetSource> Read(TOpenXmlReader &reader);
    void WriteAttributes(TOpenXmlWriter &writer) const;
    void Write(TOpenXmlWriter &writer) const;
    void ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit, int colCount);
    void ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit, int newCol);
    void RenameTable(const std::u16string &oldName, const std::u16string &newName);

    TXlsCellRange Ref; // 0-based; no value when absent
    std::u16string Name;
    std::u16string Sheet;
};

class TRangeSet : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TRangeSet"; }
    static std::unique_ptr<TRangeSet> Read(TOpenXmlReader &reader);
    void Write(TOpenXmlWriter &writer) const;
    std::unique_ptr<TRangeSet> Clone() const;

    std::array<int, 4> PageItems = {-1, -1, -1, -1};
    std::unique_ptr<TWorksheetSource> Source = std::make_unique<TWorksheetSource>();
};

class TConsolidation : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TConsolidation"; }
    static std::unique_ptr<TConsolidation> Read(TOpenXmlReader &reader);
    void Write(TOpenXmlWriter &writer) const;
    std::unique_ptr<TConsolidation> Clone() const;

    bool AutoPage = true;
    std::u16string PagesXml;
    std::vector<std::unique_ptr<TRangeSet>> RangeSets;
};

// The cacheSource element of a type other than "external".
class TCacheSourceRecord : public TXlsxPivotCacheRecord {
public:
    TCacheSourceRecord() : TXlsxPivotCacheRecord(u"") {}
    std::u16string ClassName() const override { return u"TCacheSourceRecord"; }
    std::unique_ptr<TXlsxPivotRecord> ClonePivot() const override;
    // On the cacheSource element: a kept fragment for an external source, else the parsed source.
    static std::unique_ptr<TXlsxPivotCacheRecord> Read(TOpenXmlReader &reader);
    void SaveToXlsx(TOpenXmlWriter &writer) const override;
    void ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit,
                            int colCount) override;
    void ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit, int newCol) override;
    void RenameTable(const std::u16string &oldName, const std::u16string &newName) override;
    void MarkUsedNames(int firstSheet, int sheetCount, IUsedNameTracker &tracker) override;

    std::u16string SourceType;
    std::int64_t ConnectionId = -1;
    std::unique_ptr<TWorksheetSource> WorksheetSource;
    std::unique_ptr<TConsolidation> Consolidation;
    std::unique_ptr<TFutureStorage> Kept;

private:
    template <class F> void ForEachSource(F f);
};

} // namespace sheet
