// The workbook's defined names in file order (name tokens hold positions in it) with a sorted cache
// beside it that finds a name by text and scope, and the operations that define, replace and
// delete names and make them follow inserted, deleted and copied sheets.
#pragma once

#include <functional>
#include <vector>

#include "sheet/workbook/cells/NameRecord.h"
#include "sheet/workbook/records/BaseRecordList.h"

namespace sheet {

// The names sorted by text ignoring case, then by scope (the workbook's, -1, first); it only
// points at them.
class TNameCache {
public:
    TNameCache() { FSorted.reserve(4); }
    // The position of (text, sheet), or of any scope of text; else the complement of where it goes.
    int Search(const std::u16string &text, int sheet, bool anyScope) const;
    void NameAdded(TNameRecord *name, int listIndex, int listCount);
    void NameRemoved(const TNameRecord *name, int listIndex, int listCount);
    int Count() const { return static_cast<int>(FSorted.size()); }
    TNameRecord *At(int position) const { return FSorted[static_cast<std::size_t>(position)]; }
    bool IndexesFresh = true;

private:
    int PositionOf(const TNameRecord *name) const;
    std::vector<TNameRecord *> FSorted;
};

// What the names ask of the workbook that owns them.
class INameListOwner {
public:
    virtual ~INameListOwner() = default;
    // A built-in name was defined: the COUNTRY record goes.
    virtual void ClearCountry() = 0;
    virtual bool IsTableName(const std::u16string &text) = 0;
    virtual bool RecoverInvalidFormulas() const = 0;
    virtual std::u16string WorkbookFileName() const = 0;
    // The cells a table reference stands for, as the formula codec asks (IFormulaNameList).
    virtual bool TableReferenceArea(TStructRefToken &, int, TTableReferenceArea &) const { return false; }
};

// The usage of names, collected by the workbook over the formulas of the remaining names and
// sheets before names are deleted; after deletions it renumbers the name tokens of all formulas.
class INameUsage {
public:
    virtual ~INameUsage() = default;
    virtual bool IsReferenced(int index) = 0;
    virtual void NameDeleted(int index) = 0;
    virtual void RenumberFormulas() = 0;
};

class TNameRecordList : public TBaseRecordList<TNameRecord>, public IFormulaNameList, public IAdjustNameList {
public:
    explicit TNameRecordList(INameListOwner *owner = nullptr) : FOwner(owner) {}
    std::u16string ClassName() const override { return u"TNameRecordList"; }

    void RecordAdded(TNameRecord *name, int index) override;
    void RecordRemoved(TNameRecord *name, int index) override;
    void ReplaceAt(int index, std::unique_ptr<TNameRecord> name) { SetRecord(index, std::move(name)); }

    // A NAMECMT body: its comment goes to the first name of that text without one; adapter error 4
    // naming the record when its texts run past it.
    void AddComment(std::span<const std::uint8_t> body);

    int FindName(int sheet, const std::u16string &text) override;
    TNameRecord *FindNameRecord(int sheet, const std::u16string &text);
    bool NameExistsInScope(int sheet, const std::u16string &text) const;
    bool NameExists(const std::u16string &text) const;
    // Every list index of a name of that text in any scope until callback answers true.
    void ForEachNamed(const std::u16string &text, const std::function<bool(int)> &callback) const;
    // (text, sheet), else with fallback the workbook's name of that text; -1 when none.
    int FindNameIndex(const std::u16string &text, int sheetPlusOne, bool fallback);
    void RenumberNames();

    // The API's definition (1-based, sheet 0 for the workbook) replaces the name of its text and
    // scope or is appended; adapter error 57 for a table's name and 55 for an invalid text (any
    // text for macro names). The index.
    int AddOrReplaceName(const TXlsNamedRange &range, TExcelFile &file);
    // Adapter errors 55, 31 ("Index"), 56 and 57.
    void ReplaceNameAt(int index, const TXlsNamedRange &range, TExcelFile &file);
    void NoteBuiltInName(std::uint16_t options);
    int FindOrAddMacroName(const std::u16string &text, bool withNameError);
    // The index of the name of its text and scope, appended when there was none.
    std::pair<bool, int> AddNameIfAbsent(std::unique_ptr<TNameRecord> name);

    // A used name keeps its place with an empty formula; adapter error 31 ("Index").
    void DeleteName(int index, INameUsage &usage);
    void DeleteUnusedEmptyNames(INameUsage &usage);
    // usage counts no formula of the deleted sheets' names. Their used names become the
    // workbook's (renamed "ref?n_" when the workbook has one of that text).
    void DeleteSheets(int first, int count, INameUsage &usage);
    void ShiftNameSheet(int index, int at, int count);
    void UpdateForDeletedRanges(int first, int count, IDeletedRanges &ranges);
    // Names of the copied sheet, and the workbook's names whose range is on it, get a copy local
    // to each new sheet (not _FilterDatabase from another workbook). sourceNames are the source
    // workbook's; rangeSheet answers the sheet a source name's range lies on, -1 for none.
    void InsertSheets(int sourceSheet, int position, bool sameWorkbook, TNameRecordList *sourceNames,
                      TTokenSheetInfo info, int count, TFunctionCache *cache,
                      const std::function<int(const TNameRecord &)> &rangeSheet);
    // The copies of InsertSheets alone, for sheets already in place at position.. position+count-1.
    void CopySheetNames(int sourceSheet, int position, bool sameWorkbook, const TNameRecordList &sourceNames,
                        TTokenSheetInfo info, int count, TFunctionCache *cache,
                        const std::function<int(const TNameRecord &)> &rangeSheet);
    void InsertRange(const TXlsCellRange &block, int rowCount, int colCount, const TTokenSheetInfo &info);
    void MoveRange(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info);
    void RenameTable(const std::u16string &oldName, const std::u16string &newName);

    // The formula codec's view.
    int NameCount() const override { return TBaseRecordList::Count(); }
    std::u16string NameText(int index) const override { return ItemAt(index)->Text; }
    bool IsMacroFunction(int index) const override { return ItemAt(index)->IsMacroFunction(); }
    bool RecoverInvalidFormulas() const override { return FOwner && FOwner->RecoverInvalidFormulas(); }
    std::u16string WorkbookFileName() const override { return FOwner ? FOwner->WorkbookFileName() : u""; }
    bool TableReferenceArea(TStructRefToken &token, int formulaRow, TTableReferenceArea &area) const override {
        return FOwner && FOwner->TableReferenceArea(token, formulaRow, area);
    }

    // The reference adjustment's view.
    int Count() override { return TBaseRecordList::Count(); }
    int Count() const { return TBaseRecordList::Count(); }
    std::u16string NameText(int index) override { return ItemAt(index)->Text; }
    int NameSheet(int index) override { return ItemAt(index)->Sheet; }
    bool IsMacroFunction(int index) override { return ItemAt(index)->IsMacroFunction(); }
    bool HasEmptyFormula(int index) override { return !ItemAt(index)->HasFormula(); }
    bool AddIfMissing(const std::u16string &text, int sheet, int &index) override;
    void ReplaceWithCopy(int destIndex, IAdjustNameList &source, int sourceIndex, int sheet, int rowOffset,
                         int colOffset, const TTokenSheetInfo &info) override;
    int EnsureAddInName(const std::u16string &text) override { return FindOrAddMacroName(text, false); }

    const TNameCache &Cache() const { return FCache; }

private:
    void Rekey(TNameRecord *name);
    void MakeUnique(TNameRecord *name);
    int ListIndexOf(const std::u16string &text, int sheet);
    void ClearNameFormula(int index);
    bool ShouldCopyName(const TNameRecord &name, int sourceSheet, int destSheet,
                        const std::function<int(const TNameRecord &)> &rangeSheet);

    TNameCache FCache;
    INameListOwner *FOwner;
};

} // namespace sheet
