// Structured references: specifier parsing, resolution, evaluation and text.
#include "sheet/formula/tokens/StructRefToken.h"

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Turns the bracket text of a table reference into column ids and item flags, resolves these to a
// cell area and writes them back as formula text. Parsing and resolution are separate steps: names
// are kept beside the ids, so a reference whose table is not at hand can be parsed first and
// looked up on evaluation. Tokens built in stored mode start with default arguments and must go
// through ResolvePendingStructRef before use. ResolveArea is the common path of both evaluation
// methods, and it stores the column ids it finds in the token.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A negative index means the formula's own workbook. Otherwise the extern sheet table decides, and
// a failed lookup gives null with the error in code. Callers compare the returned book with the
// workbook to tell an own table from one elsewhere.
TExcelFile *RefBook(TExcelFile *workbook, int referenceIndex, int &code) {
    code = NoError;
    if (referenceIndex < 0 || !workbook)
        return workbook;
    std::u16string fileName;
    TExcelFile *book = nullptr;
    int first = -1, last = -1;
    code = ResolveExternSheetIndex(workbook, referenceIndex, fileName, book, first, last);
    return code == NoError ? book : nullptr;
}

// Flags from several special items add up, while a column name replaces the one before it. Without
// a table the name is still recorded and the id stays -1, which ResolveArea takes as a request to
// look the name up.
void ApplyItem(TStructRefArgs &args, const std::u16string &item, bool afterColon, const IFormulaTable *table,
               const std::u16string &fullText) {
    switch (StructRefSpecialCode(StrToLowerInvariant(item))) {
    case 3:
        args.SpecialItems |= srAll;
        return;
    case 6:
        args.SpecialItems |= srData;
        return;
    case 15:
        args.SpecialItems |= srHeaders;
        return;
    case 24:
        args.SpecialItems |= srThisRow;
        args.LongThisRow = true;
        return;
    case 25:
        args.SpecialItems |= srTotals;
        return;
    default:
        break;
    }
    int id = -1;
    if (table) {
        id = table->ColumnByName(item);
        // Ids found by name must be positive here; zero counts as unknown, just as a negative id
        // does.
        if (id <= 0)
            RaiseCoreError(200, {item, fullText});
    }
    // A name that does not follow a colon sets both ids, so [Region] alone spans Region to Region.
    // With [Region]:[Amount] the second call overwrites just the last id. LastColumnName therefore
    // stays empty for a single column, and the text methods rely on that.
    if (!afterColon) {
        args.FirstColumnId = id;
        args.FirstColumnName = item;
    } else
        args.LastColumnName = item;
    args.LastColumnId = id;
}

} // namespace

TStructRefArgs TStructRefToken::ParseSpecifier(const std::u16string &text, const IFormulaTable *table,
                                               const std::u16string &tableName) {
    TStructRefArgs args;
    // The starting span is the full width of the table, so a specifier with no column, such as
    // #Totals, keeps all its columns. ApplyItem narrows the span once a column is named.
    if (table && table->ColumnCount() > 0) {
        args.FirstColumnId = table->ColumnAt(0).Id;
        args.LastColumnId = table->ColumnAt(table->ColumnCount() - 1).Id;
    } else if (table)
        table->ColumnAt(0); // a table without columns: the position error
    if (text.empty())
        return args;
    // Rebuilt for the error messages, and the reason fail adds the table name's length plus one:
    // in Sales[[A][B]] the second inner bracket has i = 3 and is reported at 5 + 1 + 3 = 9, its
    // 0-based place in this text.
    const std::u16string fullText = tableName + u"[" + text + u"]";
    auto fail = [&](char16_t c, std::size_t i) {
        RaiseCoreError(14, {std::u16string(1, c), static_cast<int>(tableName.size() + 1 + i), fullText});
    };
    std::size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i > 0)
        args.OuterSpaces = true;
    // Reads the rest of the text as one column name, so nothing can follow it. An apostrophe makes
    // the next character literal, and one at the very end stands for itself. Trailing blanks are
    // dropped, which is why a name that ends in a blank has to be written in brackets.
    auto bareName = [&](std::size_t from) {
        std::u16string name;
        for (std::size_t k = from; k < n; ++k) {
            if (text[k] == u'\'' && k + 1 < n)
                ++k;
            name += text[k];
        }
        ApplyItem(args, StrTrimRight(name), false, table, fullText);
    };
    // Three forms start here: @ alone is the formula's row across all columns, @Amount takes a
    // bare name and returns, and @[Region]:[Amount] falls through to the item list with the row
    // flag already set.
    if (i < n && text[i] == u'@') {
        args.SpecialItems |= srThisRow;
        ++i;
        while (i < n && IsBlank(text[i]))
            ++i;
        if (i >= n)
            return args;
        if (text[i] != u'[') {
            bareName(i);
            return args;
        }
    } else if (i < n && text[i] != u'[') {
        bareName(i);
        if (!text.empty() && IsBlank(text.back()))
            args.OuterSpaces = true;
        return args;
    }
    // Item list.
    enum { None, Item, Comma, Colon } previous = None;
    bool colonSeen = false, afterColon = false;
    while (i < n) {
        char16_t c = text[i];
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        if (c == u'[') {
            if (previous == Item)
                fail(u'[', i);
            std::u16string item;
            std::size_t k = i + 1;
            bool closed = false;
            // The escape test comes before the test for the closing bracket, so '] becomes part of
            // the name instead of ending the item. Blanks inside the brackets are kept, unlike in
            // bareName.
            for (; k < n; ++k) {
                if (text[k] == u'\'' && k + 1 < n) {
                    item += text[++k];
                    continue;
                }
                if (text[k] == u']') {
                    closed = true;
                    break;
                }
                item += text[k];
            }
            if (!closed)
                RaiseCoreError(18, {fullText});
            ApplyItem(args, item, afterColon, table, fullText);
            previous = Item;
            i = k + 1;
            continue;
        }
        if (c == u':') {
            // One colon is accepted in the whole list, since colonSeen is not reset by a comma.
            if (previous != Item || colonSeen)
                fail(u':', i);
            colonSeen = afterColon = true;
            previous = Colon;
            ++i;
            continue;
        }
        if (c == u',') {
            if (previous != Item)
                fail(u',', i);
            if (i + 1 < n && text[i + 1] == u' ')
                args.SpaceAfterComma = true;
            // After a comma a name starts a new first column again, so in
            // [#Headers],[Region]:[Amount] Region sets both ids and Amount then replaces the last.
            afterColon = false;
            previous = Comma;
            ++i;
            continue;
        }
        // A column without brackets may close the list after a comma.
        if (previous == Comma && c != u']') {
            bareName(i);
            args.BareColumn = true;
            break;
        }
        fail(c, i);
    }
    if (IsBlank(text.back()))
        args.OuterSpaces = true;
    return args;
}

// Unless in stored mode, a missing table is an error only when the reference points into this
// workbook. For another book the specifier is parsed without a table, leaving ids of -1 and the
// names for a later lookup.
TStructRefToken::TStructRefToken(TExcelFile *workbook, bool storedMode, int parserPosition,
                                 const std::u16string &formulaText, const std::u16string &bracketText,
                                 std::u16string tableName, int referenceIndex)
    : TBaseParsedToken(0), ReferenceIndex(referenceIndex), TableName(std::move(tableName)) {
    if (storedMode)
        return;
    int code = NoError;
    TExcelFile *book = RefBook(workbook, referenceIndex, code);
    std::shared_ptr<IFormulaTable> table = book ? book->TableByName(TableName) : nullptr;
    if (!table && book == workbook)
        RaiseCoreError(15, {TableName, parserPosition, formulaText});
    Args = ParseSpecifier(bracketText, table.get(), TableName);
}

// If the table is not found, the ids passed in args stay as they are.
TStructRefToken::TStructRefToken(TExcelFile *workbook, const TStructRefArgs &args, std::u16string tableName,
                                 int referenceIndex)
    : TBaseParsedToken(0), ReferenceIndex(referenceIndex), TableName(std::move(tableName)), Args(args) {
    int code = NoError;
    TExcelFile *book = RefBook(workbook, referenceIndex, code);
    if (std::shared_ptr<IFormulaTable> table = book ? book->TableByName(TableName) : nullptr) {
        Args.FirstColumnId = table->ColumnByName(Args.FirstColumnName);
        Args.LastColumnId = table->ColumnByName(Args.LastColumnName);
    }
}

TBaseParsedToken *TStructRefToken::CopyToken() const {
    // Stored mode makes the constructor return before any table lookup; with a null workbook that
    // lookup would raise error 15. The arguments are then copied whole, so ids already resolved
    // and the layout flags carry over.
    auto *copy = new TStructRefToken(nullptr, true, 0, u"", u"", TableName, ReferenceIndex);
    copy->Args = Args;
    copy->ImplicitTable = ImplicitTable;
    return copy;
}

void TStructRefToken::ReplaceTableName(const std::u16string &oldName, const std::u16string &newName) {
    if (StrEqualsByMode(TableName, oldName, 3))
        TableName = newName;
}

// Layout flags such as OuterSpaces and BareColumn are not compared, nor is ImplicitTable, so two
// spellings of one reference can be equal. Ids do count: a token still holding -1 differs from one
// already resolved.
bool TStructRefToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TStructRefToken *>(other);
    return o->ReferenceIndex == ReferenceIndex && StrEqualsByMode(o->TableName, TableName, 3) &&
           o->Args.FirstColumnId == Args.FirstColumnId && o->Args.LastColumnId == Args.LastColumnId &&
           o->Args.SpecialItems == Args.SpecialItems && o->Args.FirstColumnName == Args.FirstColumnName &&
           o->Args.LastColumnName == Args.LastColumnName;
}

int TStructRefToken::ResolveArea(TExcelFile *workbook, int formulaRow, TExcelFile *&book, int &sheet, int &row1,
                                 int &col1, int &row2, int &col2) {
    // Has to come before the id lookups below: they treat any negative id as unresolved and would
    // replace the stale mark.
    if (Args.FirstColumnId == StaleStructRefColumnId)
        return ErrRef;
    int code = NoError;
    book = RefBook(workbook, ReferenceIndex, code);
    if (code != NoError)
        return code;
    std::shared_ptr<IFormulaTable> table = book ? book->TableByName(TableName) : nullptr;
    if (!table)
        return ErrNA;
    sheet = book->TableSheet(TableName);
    TXlsCellRange range = table->GetRange();
    std::uint8_t items = Args.SpecialItems;
    // No item means the data rows, so Sales[Amount] leaves out the header and totals rows.
    if ((items & (srAll | srHeaders | srData | srTotals | srThisRow)) == 0)
        items |= srData;
    int top = range.Top, bottom = range.Bottom;
    // For a table on rows 1 to 10 with header and totals rows, the data is 2 to 9. Headers with
    // data then gives 1 to 9, data with totals 2 to 10, and all gives 1 to 10.
    int dataTop = top + (table->HasHeaderRow() ? 1 : 0), dataBottom = bottom - (table->HasTotalsRow() ? 1 : 0);
    if (items & srAll) {
        row1 = top;
        row2 = bottom;
    } else if (items & srData) {
        row1 = (items & srHeaders) ? top : dataTop;
        row2 = (items & srTotals) ? bottom : dataBottom;
    } else if (items & srHeaders) {
        if (!table->HasHeaderRow())
            return ErrRef;
        row1 = row2 = top;
    } else if (items & srTotals) {
        if (!table->HasTotalsRow())
            return ErrRef;
        row1 = row2 = bottom;
    } else {
        // The formula's row is 0-based and the table's range 1-based. With data on rows 2 to 9,
        // formulaRow 4 becomes row 5 and is accepted, while formulaRow 0 becomes row 1, the
        // header, and yields ErrValue.
        int r = formulaRow + 1;
        if (r < dataTop || r > dataBottom)
            return ErrValue;
        row1 = row2 = r;
    }
    if (row1 < 0 || row2 < 0)
        return ErrRef;
    // Ids still open are found by name, or taken from the table's outer columns when there is no
    // name. They are written back to Args, so later calls skip the search.
    if (Args.FirstColumnId < 0)
        Args.FirstColumnId = !Args.FirstColumnName.empty() ? table->ColumnByName(Args.FirstColumnName)
                                                           : (table->ColumnCount() > 0 ? table->ColumnAt(0).Id : -1);
    if (Args.LastColumnId < 0) {
        if (!Args.LastColumnName.empty())
            Args.LastColumnId = table->ColumnByName(Args.LastColumnName);
        else if (!Args.FirstColumnName.empty())
            Args.LastColumnId = Args.FirstColumnId;
        else if (table->ColumnCount() > 0)
            Args.LastColumnId = table->ColumnAt(table->ColumnCount() - 1).Id;
    }
    col1 = table->SheetColumnOfId(Args.FirstColumnId);
    col2 = table->SheetColumnOfId(Args.LastColumnId);
    if (col1 < 0 || col2 < 0)
        return ErrRef;
    // The columns may be named in either order; callers get the left one first.
    if (col1 > col2)
        std::swap(col1, col2);
    return NoError;
}

// Yields the reference itself without reading a cell. EvalValue instead hands the same area to the
// caller's aggregate.
void TStructRefToken::EvalRef(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t,
                              TCalcState *) {
    TExcelFile *book = nullptr;
    int sheet = 0, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    int code = ResolveArea(info->File, info->Row, book, sheet, r1, c1, r2, c2);
    if (code != NoError) {
        result = TFormulaValue::FromError(code);
        return;
    }
    result =
        TFormulaValue::FromRange(TAddress::Create(book, sheet, r1, c1), TAddress::Create(book, sheet, r2, c2), true);
}

void TStructRefToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                                TCalcState *calcState, TBaseAggregate *aggregate) {
    TExcelFile *book = nullptr;
    int sheet = 0, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    int code = ResolveArea(info->File, info->Row, book, sheet, r1, c1, r2, c2);
    if (code != NoError) {
        result = TFormulaValue::FromError(code);
        return;
    }
    std::unique_ptr<TWorkbookInfo> copy;
    TWorkbookInfo *use = info;
    // The aggregate must read cells from the table's own book. The switch is made on a copy, so
    // the caller's info keeps its file, and the unique pointer holds that copy until AggRange has
    // returned.
    if (book != info->File) {
        copy = info->CopyInfo();
        copy->SetFile(book);
        use = copy.get();
    }
    // The arguments run from the last corner to the first, column before row. All are ints, so a
    // swapped pair would still compile.
    aggregate->AggRange(use, sheet, result, calcFlag, calcState, c2, r2, c1, r1, sheet);
}

namespace {

// Puts an apostrophe before characters with a meaning in a specifier, which ParseSpecifier strips
// again: Q#1 becomes Q'#1. The @ sign is escaped in the short form only.
std::u16string EscapeColumn(const std::u16string &name, bool longForm) {
    std::u16string out;
    for (char16_t c : name) {
        if (c == u'#' || c == u'\'' || c == u'[' || c == u']' || (!longForm && c == u'@'))
            out += u'\'';
        out += c;
    }
    return out;
}

} // namespace

// Builds the text without the outer brackets and table name. Items come out in a fixed order,
// whatever order they were read in.
std::u16string TStructRefToken::StructRefSpecifierText(bool useLongThisRow, const IFormulaTable *table,
                                                       int &errorCode) const {
    errorCode = NoError;
    std::vector<std::u16string> items;
    if (Args.SpecialItems & srAll)
        items.push_back(u"#All");
    if (Args.SpecialItems & srHeaders)
        items.push_back(u"#Headers");
    if (Args.SpecialItems & srData)
        items.push_back(u"#Data");
    if (Args.SpecialItems & srTotals)
        items.push_back(u"#Totals");
    bool shortThisRow = false;
    if (Args.SpecialItems & srThisRow) {
        if (useLongThisRow)
            items.push_back(u"#This Row");
        else
            shortThisRow = true;
    }
    std::u16string first = Args.FirstColumnName, last = Args.LastColumnName;
    // With a table and a resolved id, the column's current name replaces the stored one, so a
    // renamed column is written under its new name. Otherwise the stored names are used as they
    // stand.
    if (table && Args.FirstColumnId >= 0 && !first.empty()) {
        TFormulaTableColumn column;
        if (!table->ColumnById(Args.FirstColumnId, column)) {
            errorCode = ErrRef;
            return FormulaErrorToText(ErrRef);
        }
        first = column.Name;
        if (!last.empty()) {
            if (!table->ColumnById(Args.LastColumnId, column)) {
                errorCode = ErrRef;
                return FormulaErrorToText(ErrRef);
            }
            last = column.Name;
        }
    }
    std::u16string text;
    std::size_t specials = items.size();
    bool hasColumns = !first.empty();
    std::size_t total = specials + (hasColumns ? 1 : 0);
    auto bracket = [](const std::u16string &s) { return u"[" + s + u"]"; };
    std::u16string separator = Args.SpaceAfterComma ? u", " : u",";
    if (shortThisRow) {
        text = u"@";
        if (hasColumns) {
            std::u16string col = EscapeColumn(first, false);
            // Brackets protect a blank at either edge, which the parser would otherwise skip or
            // trim. A column range needs them on both names.
            bool needsBrackets = !last.empty() || col.empty() || col.front() == u' ' || col.back() == u' ';
            text += needsBrackets ? bracket(col) : col;
            if (!last.empty())
                text += u":" + bracket(EscapeColumn(last, false));
        }
    } else if (total == 1 && last.empty()) {
        // A lone item or column goes without inner brackets, as in Sales[#Data] or Sales[Amount],
        // except where an edge blank would be lost.
        std::u16string only = specials == 1 ? items[0] : EscapeColumn(first, useLongThisRow);
        bool edgeBlank = !only.empty() && (only.front() == u' ' || only.back() == u' ');
        text = edgeBlank ? bracket(only) : only;
    } else {
        for (std::size_t k = 0; k < specials; ++k) {
            if (k > 0)
                text += separator;
            text += bracket(items[k]);
        }
        if (hasColumns) {
            if (specials > 0)
                text += separator;
            const std::u16string column = EscapeColumn(first, useLongThisRow);
            text += Args.BareColumn && specials > 0 && last.empty() ? column : bracket(column);
            if (!last.empty())
                text += u":" + bracket(EscapeColumn(last, useLongThisRow));
        }
    }
    // A blank on one side when read is enough to set this flag, and the text then gets one on both
    // sides.
    if (Args.OuterSpaces && !text.empty())
        text = u" " + text + u" ";
    return text;
}

// A book that cannot be found does not stop the text: the specifier is then written from stored
// names. Only a column missing from a known table fails, and then the error text is returned
// alone, without table name or brackets.
std::u16string TStructRefToken::StructRefFormulaText(bool useLongThisRow, TExcelFile *workbook) const {
    int code = NoError;
    TExcelFile *book = RefBook(workbook, ReferenceIndex, code);
    std::shared_ptr<IFormulaTable> table = book ? book->TableByName(TableName) : nullptr;
    std::u16string specifier = StructRefSpecifierText(useLongThisRow, table.get(), code);
    if (code != NoError)
        return specifier;
    const std::u16string name = ImplicitTable ? std::u16string() : TableName;
    if (StrTrim(specifier).empty())
        return name + u"[]";
    return name + u"[" + specifier + u"]";
}

// An empty name is filled from the table around the formula cell, whose 0-based row and column are
// raised by one while the sheet is already 1-based.
void ResolvePendingStructRef(TStructRefToken &token, TExcelFile *workbook, const TPendingStructRef &pending) {
    if (token.TableName.empty() && workbook)
        token.TableName = workbook->TableNameAtCell(pending.Sheet, pending.Row + 1, pending.Col + 1);
    int code = NoError;
    TExcelFile *book = RefBook(workbook, token.ReferenceIndex, code);
    std::shared_ptr<IFormulaTable> table = book ? book->TableByName(token.TableName) : nullptr;
    // Discards anything parsed so far, then sets the id that makes ResolveArea answer ErrRef
    // before it looks for a table.
    auto markStale = [&](const std::u16string &message) {
        token.Args = TStructRefArgs();
        token.Args.FirstColumnName = u"#REF!";
        token.Args.FirstColumnId = StaleStructRefColumnId;
        if (workbook)
            workbook->AddUnsupportedFormula(0, message);
    };
    // A table of this workbook must exist once all tables are read; another workbook's may open later.
    if (!table && workbook && book == workbook) {
        markStale(FormatCoreMessage(15, {token.TableName, 0, token.TableName + u"[" + pending.BracketText + u"]"}));
        return;
    }
    // For a table in another book that is not found, this parses by name alone, leaving the ids
    // open for ResolveArea.
    try {
        token.Args = TStructRefToken::ParseSpecifier(pending.BracketText, table.get(), token.TableName);
    } catch (const EZoduVerCoreException &e) {
        markStale(e.Message());
    }
}

} // namespace sheet
