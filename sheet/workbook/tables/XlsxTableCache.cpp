/*
 * Keeps the tables in a vector sorted by display name, finds them by binary search and settles a
 * free name before a table enters. Lookups run through LowerBound and IndexOf; AddTable and
 * RenameTable both ask UniqueName first and then Insert at the sorted place. Each entry holds its
 * own copy of the name beside a plain pointer, so a DisplayName changed elsewhere leaves the entry
 * under the old name.
 */
#include "sheet/workbook/tables/XlsxTableCache.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/tables/XlsxTable.h"

namespace sheet {

namespace {

constexpr int TableDoesNotExist = 16;
// More digits than this are part of the base: the number must fit 64 bits.
constexpr std::size_t MaxNumberDigits = 18;

// Takes the digits off the end: "Sales12" gives "Sales" and 12, "Sales007" gives "Sales" and 7. A
// name without digits counts as number 1, so the first variant tried for "Sales" is "Sales2".
void SplitNumber(const std::u16string &name, std::u16string &base, std::int64_t &number) {
    std::size_t start = name.size();
    while (start > 0 && name.size() - start < MaxNumberDigits && name[start - 1] >= u'0' && name[start - 1] <= u'9')
        --start;
    base = name.substr(0, start);
    if (start == name.size()) {
        number = 1;
        return;
    }
    number = 0;
    for (std::size_t i = start; i < name.size(); ++i)
        number = number * 10 + (name[i] - u'0');
}

int CompareNames(const std::u16string &a, const std::u16string &b) {
    return StrCompareByMode(a, b, 1);
}

} // namespace

int TXlsxTableCache::LowerBound(const std::u16string &name) const {
    const auto at = std::lower_bound(FEntries.begin(), FEntries.end(), name, [](const TEntry &e, const std::u16string &n) {
        return CompareNames(e.Name, n) < 0;
    });
    return static_cast<int>(at - FEntries.begin());
}

int TXlsxTableCache::IndexOf(const std::u16string &displayName) const {
    const int at = LowerBound(displayName);
    return at < Count() && CompareNames(FEntries[at].Name, displayName) == 0 ? at : -1;
}

bool TXlsxTableCache::TryGetTable(const std::u16string &displayName, TXlsxTable *&table) const {
    const int at = IndexOf(displayName);
    table = at >= 0 ? FEntries[at].Table : nullptr;
    return at >= 0;
}

void TXlsxTableCache::Remove(const std::u16string &displayName) {
    const int at = IndexOf(displayName);
    if (at >= 0)
        FEntries.erase(FEntries.begin() + at);
}

TGuid TXlsxTableCache::GetSheetIdentity(const std::u16string &displayName) const {
    TXlsxTable *table = nullptr;
    if (!TryGetTable(displayName, table))
        RaiseCoreError(TableDoesNotExist, {displayName});
    return table->SheetIdentity;
}

// The candidate must already be entered, as UniqueName checks: both scans start from its index,
// and -1 would read before the vector.
std::u16string TXlsxTableCache::NumberedPast(const std::u16string &candidate, const TNameExists &nameExists) const {
    std::u16string base;
    std::int64_t number = 0;
    SplitNumber(candidate, base, number);
    const int at = IndexOf(candidate);
    // Bases are compared with their letter case although the order ignores it, so "SALES3" ends a
    // scan for "Sales".
    auto sameBase = [&](int i, std::int64_t &n) {
        std::u16string b;
        SplitNumber(FEntries[i].Name, b, n);
        return b == base;
    };
    std::int64_t n = 0;
    for (int i = at; i < Count() && sameBase(i, n); ++i)
        number = std::max(number, n);
    for (int i = at - 1; i >= 0 && sameBase(i, n); --i)
        number = std::max(number, n);
    // A name that sorts between two of the same base (Sales1x between Sales1 and Sales2) hides the
    // later ones from the scan: the result is checked against every table name too.
    auto taken = [&](const std::u16string &name) { return Contains(name) || (nameExists && nameExists(name)); };
    // With Sales1, Sales1x and Sales2 entered, the scan from Sales1 stops at Sales1x with number
    // 1; Sales2 is then found taken and Sales3 is returned.
    while (taken(base + IntToString(number + 1)))
        ++number;
    return base + IntToString(number + 1);
}

std::u16string TXlsxTableCache::UniqueName(const std::u16string &name, const TNameExists &nameExists) const {
    if (Contains(name))
        return NumberedPast(name, nameExists);
    if (!nameExists || !nameExists(name))
        return name;
    // Only a defined name is in the way here, so digits are added to the whole name: "Tax1"
    // becomes "Tax11", not "Tax2".
    std::int64_t n = 0;
    while (nameExists(name + IntToString(n + 1)))
        ++n;
    const std::u16string candidate = name + IntToString(n + 1);
    return Contains(candidate) ? NumberedPast(candidate, nameExists) : candidate;
}

void TXlsxTableCache::Insert(TXlsxTable &table) {
    FEntries.insert(FEntries.begin() + LowerBound(table.DisplayName), TEntry{table.DisplayName, &table});
}

void TXlsxTableCache::AddTable(TXlsxTable &table, const TNameExists &nameExists) {
    const std::u16string unique = UniqueName(table.DisplayName, nameExists);
    table.DisplayName = unique;
    table.Name = unique;
    Insert(table);
    // Keeps NextId above the ids of tables that arrive with one.
    RaiseMaxId(table.Id);
}

void TXlsxTableCache::RenameTable(const std::u16string &oldName, std::u16string &newName,
                                  const TNameExists &nameExists) {
    TXlsxTable *table = nullptr;
    if (!TryGetTable(oldName, table))
        RaiseCoreError(TableDoesNotExist, {oldName});
    // The old entry goes first, or the table's own name would count as taken and changing "sales"
    // to "Sales" would give a numbered name.
    Remove(oldName);
    newName = UniqueName(newName, nameExists);
    table->Name = newName;
    table->DisplayName = newName;
    Insert(*table);
}

} // namespace sheet
