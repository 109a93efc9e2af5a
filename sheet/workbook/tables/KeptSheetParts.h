// Side parts of a sheet kept as the XML of their root element and written back unchanged: the
// timelines and the query tables of a sheet, in load order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/workbook/tables/XlsxTable.h"

namespace sheet {

class TTimeline : public TZoduVerObject {
public:
    explicit TTimeline(std::u16string xml) : Xml(std::move(xml)) {}
    std::u16string ClassName() const override { return u"TTimeline"; }
    std::u16string Xml;
};

class TTimelineList {
public:
    void Add(std::unique_ptr<TTimeline> timeline) { FItems.push_back(std::move(timeline)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // "Index out of bounds" outside 0..Count-1.
    const TTimeline &Items(int index) const;
    void Clear() { FItems.clear(); }
    // Independent copies in the same order.
    void CopyTo(TTimelineList &target) const;

private:
    std::vector<std::unique_ptr<TTimeline>> FItems;
};

class TXlsxQueryTableList {
public:
    TXlsxQueryTableList() { FItems.reserve(4); }
    void Add(std::unique_ptr<TXlsxQueryTable> table) { FItems.push_back(std::move(table)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // "Index out of bounds" outside 0..Count-1.
    const TXlsxQueryTable &Items(int index) const;
    void Clear() { FItems.clear(); }
    // A new list holding a new query table with the same XML for every item, in order.
    std::unique_ptr<TXlsxQueryTableList> Clone() const;

private:
    std::vector<std::unique_ptr<TXlsxQueryTable>> FItems;
};

} // namespace sheet
