// The workbook's tables by display name (ignoring case), and the ids handed to new tables and
// single-cell mappings. Display names are kept unique here; the tables belong to their sheets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TXlsxTable;

// True when the workbook has a defined name of that text.
using TNameExists = std::function<bool(const std::u16string &)>;

class TXlsxTableCache : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxTableCache"; }

    int NextId() { return ++FMaxId; }
    void RaiseMaxId(int id) { FMaxId = std::max(FMaxId, id); }
    int MaxId() const { return FMaxId; }

    // Gives the table a unique display name (also its name) and enters it.
    void AddTable(TXlsxTable &table, const TNameExists &nameExists);
    void Remove(const std::u16string &displayName);
    int IndexOf(const std::u16string &displayName) const;
    bool Contains(const std::u16string &displayName) const { return IndexOf(displayName) >= 0; }
    bool TryGetTable(const std::u16string &displayName, TXlsxTable *&table) const;
    int Count() const { return static_cast<int>(FEntries.size()); }
    // Core error 16 for an unknown name.
    TGuid GetSheetIdentity(const std::u16string &displayName) const;
    // Core error 16 for an unknown old name; newName comes back made unique.
    void RenameTable(const std::u16string &oldName, std::u16string &newName, const TNameExists &nameExists);
    // The name itself when free, else a variant numbered past the names in use.
    std::u16string UniqueName(const std::u16string &name, const TNameExists &nameExists) const;

private:
    struct TEntry {
        std::u16string Name;
        TXlsxTable *Table;
    };
    // Where the name is or would be.
    int LowerBound(const std::u16string &name) const;
    std::u16string NumberedPast(const std::u16string &candidate, const TNameExists &nameExists) const;
    void Insert(TXlsxTable &table);

    std::vector<TEntry> FEntries; // sorted ignoring case
    int FMaxId = 0;
};

} // namespace sheet
