// The workbook's defined names through the file object: the formula engine's lookups, additions
// and evaluations of name tokens, and the API's named ranges (1-based there, 0-based in the list).
#include "sheet/file/XlsFile.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/document/DeletedRanges.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// The names visible from a sheet, as the formula layers look them up.
class TFileNameResolver : public INameResolver {
public:
    // Keeps a reference, not a copy, so the resolver must not outlive the file; the file object
    // owns the one it hands out.
    explicit TFileNameResolver(TExcelFile &file) : FFile(file) {}
    int ResolveName(std::u16string_view name, int sheet) override {
        // The file's lookup is 0-based, while the formula layers expect 1-based numbers with -1
        // for an unknown name.
        const int index = FFile.FindNameIndexForSheet(name, sheet);
        return index < 0 ? -1 : index + 1;
    }

private:
    TExcelFile &FFile;
};

} // namespace

// The way to the names for nearly every method here, so the check for an open workbook comes with
// it.
TNameRecordList &TXlsFile::NameList() const {
    RequireWorkbook();
    return FWorkbook->Globals().Names;
}

int TXlsFile::NamedRangeCount() {
    return NameList().Count();
}

TParsedTokenList *TXlsFile::NamedRangeTokens(int nameIndex) {
    TNameRecordList &names = NameList();
    // An index outside the list gives null instead of an error, because the formula engine handles
    // a missing name itself. The returned tokens still belong to the name's record, so they are
    // only good while that record keeps its formula.
    if (nameIndex < 0 || nameIndex >= names.Count())
        return nullptr;
    TNameRecord &name = *names.ItemAt(nameIndex);
    // A macro or function name is called by its text; it has nothing to evaluate.
    return name.IsMacroFunction() ? nullptr : name.Formula.get();
}

// Finds the tokens of a name that a formula reaches through an external sheet reference, in this
// workbook or in a linked one.
TParsedTokenList *TXlsFile::ExternalNamedRangeTokens(int externSheet, int nameIndex, bool &notFound) {
    // Set first, so each early return below reports the name as missing.
    notFound = true;
    const TReferences &references = FWorkbook->Globals().References;
    if (externSheet < 0 || externSheet >= references.RefCount())
        return nullptr;
    // A reference to this same workbook needs no linked file; nameIndex is then directly a 0-based
    // index into its own list.
    if (references.IsLocalRef(externSheet)) {
        TParsedTokenList *tokens = NamedRangeTokens(nameIndex);
        notFound = tokens == nullptr;
        return tokens;
    }
    std::u16string fileName, text;
    int scope = 0;
    // Here the name is known by number only, so its text, scope and file name are fetched to
    // search the other workbook by name.
    references.ExternNameInfo(externSheet, nameIndex + 1, fileName, scope, text);
    TExcelFile *book = LinkedWorkbookByName(fileName);
    if (!book)
        return nullptr;
    // A scope above 0 searches among the names of that sheet, otherwise among the workbook-wide
    // ones. The result is 1-based, hence the step back by one for the tokens.
    const int index = book->FindNamedRangeIndex(text, scope, scope > 0);
    TParsedTokenList *tokens = index > 0 ? book->NamedRangeTokens(index - 1) : nullptr;
    notFound = tokens == nullptr;
    return tokens;
}

INameResolver *TXlsFile::NameResolverInterface() {
    RequireWorkbook();
    // Created on first use and then kept, so callers get the same pointer each time.
    if (!FNameResolver)
        FNameResolver = std::make_unique<TFileNameResolver>(*this);
    return FNameResolver.get();
}

TFormulaValue TXlsFile::EvaluateNamedRange(int nameIndex, int sheet, int row, int col, TCalcState *calcState) {
    // Takes a 1-based index. An unknown name, a macro name and a name with an empty formula all
    // give #N/A rather than an exception.
    TParsedTokenList *tokens = NamedRangeTokens(nameIndex - 1);
    if (!tokens || tokens->IsEmpty())
        return TFormulaValue::FromError(ErrNA);
    TWorkbookInfo info(this, sheet, row - 1, col - 1, 1, 1, 0, 0, false);
    // Stands in when the caller has no calculation running; otherwise the caller's state is passed
    // on, so the evaluation stays part of that calculation.
    TCalcState local;
    TFormulaValue value;
    tokens->EvalFormula(&info, calcState ? calcState : &local, value, 0);
    return value;
}

int TXlsFile::FindNamedRangeIndex(std::u16string_view name, int sheet, bool local) {
    // Scope -1 means the whole workbook: a local search on sheet 2 looks in scope 1, and without
    // local the sheet is ignored.
    const int index = NameList().FindName(local ? sheet - 1 : -1, std::u16string(name));
    return index < 0 ? -1 : index + 1;
}

int TXlsFile::FindNameIndexForSheet(std::u16string_view name, int sheet) {
    return NameList().FindNameIndex(std::u16string(name), sheet, true);
}

int TXlsFile::AddDefinedName(std::u16string_view name) {
    Changed();
    return NameList().AddNameIfAbsent(TNameRecord::CreateEmpty(&NameList(), std::u16string(name), -1)).second;
}

std::u16string TXlsFile::NamedRangeName(int nameIndex) {
    TNameRecordList &names = NameList();
    if (nameIndex < 0 || nameIndex >= names.Count())
        return u"";
    const TNameRecord &name = *names.ItemAt(nameIndex);
    // Built-in names are stored in a short form and translated for display, whereas NamedRangeOf
    // returns the stored text.
    return name.IsBuiltIn() ? BuiltInNameText(name.Text) : name.Text;
}

// Returns 0 for a workbook-wide name, whose stored sheet is -1, and 0 as well for an index outside
// the list.
int TXlsFile::NamedRangeScope(int nameIndex) {
    TNameRecordList &names = NameList();
    if (nameIndex < 0 || nameIndex >= names.Count())
        return 0;
    return names.ItemAt(nameIndex)->Sheet + 1;
}

bool TXlsFile::GetNamedRange(std::u16string_view name, int scopeSheet, TXls3DRange &range) {
    const TNameRecord *found = NameList().FindNameRecord(scopeSheet - 1, std::u16string(name));
    // Filled in by EvaluateRange and read only after it has succeeded; the order of the conditions
    // below guarantees that.
    int sheet, top, left, bottom, right;
    // Names that do not come down to a cell block on a sheet of this workbook give false, and
    // range then keeps its old value.
    if (!found || !found->EvaluateRange(*this, sheet, top, left, bottom, right) || sheet < 0)
        return false;
    range = TXls3DRange::Create(sheet + 1, sheet + 1, top + 1, left + 1, bottom + 1, right + 1);
    return true;
}

void TXlsFile::DefineMacroName(std::u16string_view macroName, int sheet) {
    const std::u16string text(macroName);
    bool builtIn = false;
    // Does nothing for an invalid name, a built-in one, or one already visible from the sheet, so
    // calling it twice adds a single name.
    if (!IsValidName(text, builtIn) || builtIn || FindNameIndexForSheet(text, sheet) >= 0)
        return;
    // A command of the code, without a formula, as the formula parser defines one it must call.
    Changed();
    NameList().AddNameIfAbsent(TNameRecord::CreateFull(&NameList(), text, u"", u"", u"", u"", u"", -1, u"",
                                                       TNameRecord::CommandOption | TNameRecord::MacroOption, nullptr));
}

int TXlsFile::FindOrAddFunctionName(std::u16string_view name, int flag) {
    Changed();
    // Functions the file format does not know are hidden names defined as #NAME?.
    return NameList().FindOrAddMacroName(std::u16string(name), flag != 0);
}

std::pair<int, int> TXlsFile::AddInFunctionReference(std::u16string_view name) {
    RequireWorkbook();
    Changed();
    // Calls of add-in functions go through the add-in book, as every reader of the file expects.
    return FWorkbook->Globals().References.AddInFunctionRef(std::u16string(name));
}

// Builds the API's view of a name from its record. The index is 0-based and not checked, so
// callers must pass one that is in the list.
TXlsNamedRange TXlsFile::NamedRangeOf(int index) {
    const TNameRecord &name = *NameList().ItemAt(index);
    TXlsNamedRange range;
    range.Name = name.Text;
    range.NameSheetIndex = name.Sheet + 1;
    range.OptionFlags = name.Options;
    range.Comment = name.Comment;
    int sheet = -1, top = -1, left = -1, bottom = -1, right = -1;
    // Macro names are left out before evaluation. When there is no block, the range fields keep
    // their defaults and only the formula text can tell what the name refers to.
    const bool block = !name.IsMacroFunction() && name.EvaluateRange(*this, sheet, top, left, bottom, right);
    if (block) {
        range.RangeSheet = sheet + 1;
        range.Top = top + 1;
        range.Left = left + 1;
        range.Bottom = bottom + 1;
        range.Right = right + 1;
    }
    // Text is costly to build and can be switched off, but a name without a block still gets it,
    // since its meaning would otherwise be lost.
    if ((!SkipFormulaText() || !block) && name.HasFormula()) {
        TFormulaTextOptions options;
        options.Sheet = name.Sheet + 1;
        options.Workbook = this;
        range.RangeFormula = FormulaToText(*name.Formula, options);
    }
    return range;
}

TXlsNamedRange TXlsFile::NamedRangeAt(int index) {
    EnsureInRange(index, 1, NameList().Count(), zpNamedRangeIndex);
    return NamedRangeOf(index - 1);
}

void TXlsFile::SetNamedRangeAt(int index, const TXlsNamedRange &range) {
    // Changed comes after the replacement, so an exception from it leaves the workbook unmarked.
    NameList().ReplaceNameAt(index - 1, range, *this);
    Changed();
}

int TXlsFile::NamedRangeIndexByName(std::u16string_view name, int scopeSheet) {
    const int index = NameList().FindName(scopeSheet - 1, std::u16string(name));
    return index < 0 ? -1 : index + 1;
}

int TXlsFile::AddNamedRange(const TXlsNamedRange &range) {
    TNameRecordList &names = NameList();
    Changed();
    // A name that is already there may be replaced, so the 1-based result need not be the last
    // index.
    return names.AddOrReplaceName(range, *this) + 1;
}

void TXlsFile::SetNamedRangeByIndex(int index, const TXlsNamedRange &range, bool keepName) {
    TNameRecordList &names = NameList();
    // Keeping the name needs an existing record to read it from; an index outside the list goes
    // straight to SetNamedRangeAt.
    if (!keepName || index < 1 || index > names.Count())
        return SetNamedRangeAt(index, range);
    // The caller's range is const, so the stored name is put into a copy.
    TXlsNamedRange renamed = range;
    renamed.Name = names.ItemAt(index - 1)->Text;
    SetNamedRangeAt(index, renamed);
}

void TXlsFile::DeleteNamedRange(int index) {
    TNameRecordList &names = NameList();
    // The index is checked before anything is marked or scanned. The error reports it 0-based:
    // deleting 6 of 5 names gives index 5 with limits 0 and 4.
    if (index < 1 || index > names.Count())
        RaiseXlsAdapterError(31, {index - 1, u"Index", 0, names.Count() - 1});
    Changed();
    // Records what the workbook uses and is passed along, so the list can take the uses of a name
    // into account when deleting it.
    TDeletedRanges usage(*FWorkbook);
    names.DeleteName(index - 1, usage);
}

void TXlsFile::DeleteUnusedNamedRanges() {
    TNameRecordList &names = NameList();
    Changed();
    TDeletedRanges usage(*FWorkbook);
    names.DeleteUnusedEmptyNames(usage);
}

TXlsNamedRange TXlsFile::GetNamedRange(std::u16string_view name, int refersToSheet) {
    TXlsNamedRange found;
    // Goes through the names with this text in all scopes. Returning false moves on to the next
    // and true ends the walk, so the first match wins. With refersToSheet 0 any match will do; if
    // none fits, the result is an empty range.
    NameList().ForEachNamed(std::u16string(name), [&](int index) {
        TXlsNamedRange range = NamedRangeOf(index);
        if (refersToSheet != 0 && range.RangeSheet != refersToSheet)
            return false;
        found = std::move(range);
        return true;
    });
    return found;
}

TXlsNamedRange TXlsFile::NamedRangeInScope(std::u16string_view name, int refersToSheet, int scopeSheet) {
    // Looks in one scope only, with scopeSheet 0 for workbook-wide names, so unlike GetNamedRange
    // it never falls back to a name of another scope.
    const int index = NameList().FindName(scopeSheet - 1, std::u16string(name));
    if (index < 0)
        return {};
    TXlsNamedRange range = NamedRangeOf(index);
    // A name that refers to no cell block has no sheet to match, so asking for a particular one
    // rejects it.
    if (refersToSheet > 0 && range.RangeSheet != refersToSheet)
        return {};
    return range;
}

std::vector<bool> TXlsFile::NamesInUse() {
    // Called only for its check that a workbook is open, which must come before FWorkbook is
    // dereferenced.
    NameList();
    TDeletedRanges usage(*FWorkbook);
    return usage.Referenced;
}

} // namespace sheet
