// The tags that read tables beyond the current record, or shape values: LOOKUP, ARRAY, REGEX,
// AGGREGATE, LIST and DBVALUE.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <cmath>
#include <memory>
#include <new>

#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/report/engine/TagSections.h"
#include "sheet/report/engine/ZoduVerReport.h"

namespace sheet {

namespace {

using namespace tagargs;

// Evaluates the tags that search, collect or reshape data. RegisterDataSections ties value types
// to factories; the constructors split a tag's arguments, raise core errors for bad ones and parse
// the rest into values or expressions, which Evaluate then runs. AGGREGATE and LIST share one
// filtered walk that moves the band's data source and puts it back afterwards, while DBVALUE
// addresses a record by number. LOOKUP and REGEX run nested arguments through EvaluateValue, which
// gives them a context of their own with the caller's trace, workbook and expansion column, so the
// caller's result is left alone; whole receives the full value, including an array.
TCellValue EvaluateValue(TOneCellValue &value, int row, int col, int rowOffset, int colOffset, TValueAndXF &context,
                         TReportValue *whole = nullptr) {
    TValueAndXF inner(context.Trace);
    inner.Workbook = context.Workbook;
    inner.ExpansionColumn = context.ExpansionColumn;
    value.Evaluate(row, col, rowOffset, colOffset, inner);
    if (whole)
        *whole = inner.Value;
    return inner.Value.Value;
}

// Finds a record by one or more key columns and returns another column of it. The four arguments
// are table, key column names, key values and result column; names are resolved once in the
// constructor, so an unknown table or column fails while the tag is being built.
class TSectionLookup : public TOneSectionValue {
public:
    explicit TSectionLookup(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtLookup, tag.Font) {
        std::vector<TRichString> items;
        SplitFixedArguments(tag.InnerText, tag.Arguments, items, 4, false);
        const std::u16string table = StrTrim(items[0].Text);
        // Without a report there is nowhere to look for the table, so that case ends in the same
        // error 58 as an unknown name.
        FInfo = tag.Context->Report ? tag.Context->Report->FindDataSource(table) : nullptr;
        if (!FInfo)
            RaiseCoreError(58, {table, tag.InnerText.Text});
        const std::u16string result = StrTrim(items[3].Text);
        const int resultColumn = FInfo->Table->GetColumn(result);
        if (resultColumn < 0)
            RaiseCoreError(43, {result, table});
        const std::u16string keyNames = items[1].Text;
        if (StrTrim(keyNames).empty())
            RaiseCoreError(177);
        // Column numbers in the order the names were written: for "A, B" this is the column of A,
        // then that of B. The key values have to come in the same order.
        std::vector<int> keys;
        for (const auto &key : StrSplit(keyNames, u",")) {
            const std::u16string name = StrTrim(key);
            const int column = FInfo->Table->GetColumn(name);
            if (column < 0)
                RaiseCoreError(43, {name, table});
            keys.push_back(column);
        }
        FDefinition = TLookupFieldDefinition::Create(std::move(keys), resultColumn, keyNames);
        FKeys = Value(tag, items[2]);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TReportValue keys;
        EvaluateValue(*FKeys, row, col, rowOffset, colOffset, context, &keys);
        // Several keys arrive as an array, for instance from an ARRAY tag; a plain value becomes a
        // list of one. With two key columns, an array of 7 and "x" gives the first column 7 and
        // the second "x".
        std::vector<TCellValue> values = keys.Array ? *keys.Array : std::vector<TCellValue>{keys.Value};
        TReportValue found;
        FInfo->Table->LookupValue(FDefinition, values, FInfo->Sort, found);
        SpacesForCarriageReturns(found.Value);
        // An empty result is replaced by a fresh TReportValue, so nothing else left in found
        // reaches the cell.
        context.Value = found.IsEmpty() ? TReportValue() : found;
        context.ValueType = ValueType;
    }

private:
    // Borrowed from the report, which has to keep the data source registered while this section is
    // in use.
    TDataSourceInfo *FInfo;
    TLookupFieldDefinition FDefinition;
    std::unique_ptr<TOneCellValue> FKeys;
};

// Gathers the values of its arguments, in order, into one array value, which is how LOOKUP can
// receive more than one key.
class TSectionArray : public TOneSectionValue {
public:
    explicit TSectionArray(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtArray, tag.Font) {
        // A tag without arguments leaves FItems empty and evaluates to an array of no elements.
        if (tag.HasArguments)
            for (const auto &item : Split(tag))
                FItems.push_back(Value(tag, item));
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        std::vector<TCellValue> values;
        for (const auto &item : FItems) {
            TValueAndXF inner(context.Trace);
            item->Evaluate(row, col, rowOffset, colOffset, inner);
            values.push_back(inner.Value.Value);
        }
        // Cleared first, so that a scalar left in the caller's value doesn't stay beside the
        // array.
        context.Value.Clear();
        context.Value.Array = std::move(values);
        context.ValueType = ValueType;
    }

private:
    std::vector<std::unique_ptr<TOneCellValue>> FItems;
};

// Patterns come from the template but run over table data: bounded so a bad pattern cannot hang the run.
constexpr std::uint32_t RegexMatchLimit = 1000000;
// The match limit caps the total work of one match, this one how deeply backtracking may nest.
// Both reach matching and replacing through the shared FMatchContext.
constexpr std::uint32_t RegexDepthLimit = 10000;

// Returns the first match of a pattern in the input, or, with a fourth argument, the input with
// every match replaced. The pattern is compiled once in the constructor; input and replacement are
// evaluated anew for each cell. For the pattern [0-9]+ and the input "a1b22" the result is "1";
// with the replacement "#" it is "a#b#".
class TSectionRegex : public TOneSectionValue {
public:
    explicit TSectionRegex(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtRegex, tag.Font) {
        const auto items = SplitBetween(tag, 3, 4);
        const std::u16string ignoreCase = StrTrim(items[0].Text);
        // Only the digits 1 and 0 are accepted, after trimming; another text raises error 5 with
        // the allowed range.
        if (ignoreCase != u"1" && ignoreCase != u"0")
            RaiseCoreError(5, {u"IgnoreCase", ignoreCase, 0, 1});
        FPattern = Text(tag, items[1]);
        TCellValue pattern;
        ArgumentToCellValue(tag.Workbook, items[1], pattern);
        // FPattern is kept after compiling because the error messages quote it.
        FPattern = pattern.ToString();
        int error = 0;
        PCRE2_SIZE offset = 0;
        // Owned before anything below can throw: a bad input or replacement argument raises
        // from the constructor, where no destructor runs.
        FCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FPattern.data()), FPattern.size(),
                                  PCRE2_UTF | (ignoreCase == u"1" ? PCRE2_CASELESS : 0), &error, &offset, nullptr));
        if (!FCode) {
            PCRE2_UCHAR buffer[256];
            pcre2_get_error_message(error, buffer, 256);
            throw EZoduVerException(u"Invalid regular expression \"" + FPattern + u"\": " +
                                    std::u16string(reinterpret_cast<const char16_t *>(buffer)));
        }
        FMatchContext.reset(pcre2_match_context_create(nullptr));
        // A null context would make PCRE2 fall back to its default limits, so failure to create
        // one stops here.
        if (!FMatchContext)
            throw std::bad_alloc();
        pcre2_set_match_limit(FMatchContext.get(), RegexMatchLimit);
        pcre2_set_depth_limit(FMatchContext.get(), RegexDepthLimit);
        FInput = Value(tag, items[2]);
        // Whether a replacement was given decides between replacing and extracting. A fourth
        // argument that is written but empty still counts, which the argument count in the second
        // branch detects: it deletes the matches, so "a1b22" becomes "ab".
        if (!items[3].IsEmpty() && !items[3].Text.empty())
            FReplacement = Value(tag, items[3]);
        else if (tag.HasArguments && Split(tag).size() == 4)
            FReplacement = Value(tag, items[3]);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        const std::u16string input = EvaluateValue(*FInput, row, col, rowOffset, colOffset, context).ToString();
        std::u16string result;
        if (FReplacement)
            result = Replace(input, EvaluateValue(*FReplacement, row, col, rowOffset, colOffset, context).ToString());
        else
            result = FirstMatch(input);
        context.Value = TReportValue::FromCellValue(TCellValue::FromText(result));
        context.ValueType = ValueType;
    }

private:
    std::u16string FPattern;
    struct TCodeFree {
        void operator()(pcre2_code *code) const { pcre2_code_free(code); }
    };
    struct TContextFree {
        void operator()(pcre2_match_context *context) const { pcre2_match_context_free(context); }
    };
    struct TMatchDataFree {
        void operator()(pcre2_match_data *data) const { pcre2_match_data_free(data); }
    };
    std::unique_ptr<pcre2_code, TCodeFree> FCode;
    std::unique_ptr<pcre2_match_context, TContextFree> FMatchContext;
    std::unique_ptr<TOneCellValue> FInput, FReplacement;

    // Shared end for matching and replacing when PCRE2 reports a negative code that the caller
    // doesn't handle itself.
    [[noreturn]] void RaiseLimit(const std::u16string &input) const {
        throw EZoduVerException(u"The regular expression \"" + FPattern + u"\" could not be applied to \"" + input +
                                u"\": it needs too many steps.");
    }

    std::u16string FirstMatch(const std::u16string &input) const {
        // Sized from the pattern, so there is room for all its groups and a successful match
        // returns a positive count rather than 0. It is freed on the throwing paths too.
        const std::unique_ptr<pcre2_match_data, TMatchDataFree> data(
            pcre2_match_data_create_from_pattern(FCode.get(), nullptr));
        if (!data)
            throw std::bad_alloc();
        const int rc = pcre2_match(FCode.get(), reinterpret_cast<PCRE2_SPTR>(input.data()), input.size(), 0, 0,
                                   data.get(), FMatchContext.get());
        std::u16string match;
        if (rc > 0) {
            const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data.get());
            // The first pair holds the start and end of the whole match in UTF-16 units. For
            // [0-9]+ in "ab12c" these are 2 and 4, so two units from index 2 are taken: "12".
            match = input.substr(ovector[0], ovector[1] - ovector[0]);
        }
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
            RaiseLimit(input);
        // With no match this is still the empty string, so the cell gets an empty text and no
        // error.
        return match;
    }

    // PCRE2 interprets the replacement: $1 inserts the first group, and a literal dollar sign has
    // to be written as $$. No match gives a count of 0, which isn't an error, and the input comes
    // back unchanged.
    std::u16string Replace(const std::u16string &input, const std::u16string &replacement) const {
        // A first guess that usually spares a second pass: 10 units of input and 3 of replacement
        // give 20 + 3 + 64 = 87.
        PCRE2_SIZE length = input.size() * 2 + replacement.size() + 64;
        for (;;) {
            // Allocated inside the loop so that a retry uses the updated length.
            // PCRE2_SUBSTITUTE_OVERFLOW_LENGTH makes a call that ran out of room report the full
            // size, including the closing zero.
            std::u16string output(length, u'\0');
            const int rc =
                pcre2_substitute(FCode.get(), reinterpret_cast<PCRE2_SPTR>(input.data()), input.size(), 0,
                                 PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr,
                                 FMatchContext.get(), reinterpret_cast<PCRE2_SPTR>(replacement.data()),
                                 replacement.size(), reinterpret_cast<PCRE2_UCHAR *>(output.data()), &length);
            if (rc == PCRE2_ERROR_NOMEMORY)
                continue; // length now holds the size needed
            if (rc < 0)
                RaiseLimit(input);
            // After success length no longer counts the closing zero, so this cuts off both the
            // zero and the unused tail.
            output.resize(length);
            return output;
        }
    }
};

// "table.field" or, when allowed, "table" alone.
void SplitTableField(const TKeywordTag &tag, const std::u16string &text, bool allowTableOnly, std::u16string &table,
                     std::u16string &field) {
    std::u16string reference = StrTrim(text);
    // The search for the dot starts at the closing bracket, because a bracketed table name may
    // hold dots itself. "[a.b].c" gives table "a.b" and field "c"; a bracket that is never closed
    // is treated as ordinary text.
    std::size_t from = 0;
    if (!reference.empty() && reference.front() == u'[') {
        const auto close = reference.find(u']');
        from = close == std::u16string::npos ? 0 : close;
    }
    const auto dot = reference.find(u'.', from);
    if (dot == std::u16string::npos) {
        // A table alone makes sense only when an expression supplies the value; otherwise a field
        // is needed and error 45 is raised.
        if (!allowTableOnly)
            RaiseCoreError(45, {reference});
        table = reference;
        field.clear();
    } else {
        // Only the first dot found splits the text, so "a.b.c" gives table "a" and field "b.c".
        table = reference.substr(0, dot);
        field = StrTrim(reference.substr(dot + 1));
    }
    table = StrTrim(table);
    if (table.size() >= 2 && table.front() == u'[' && table.back() == u']')
        table = table.substr(1, table.size() - 2);
    (void)tag;
}

// AGGREGATE and LIST: a walk over the records of a table's band, filtered.
class TSectionAggVozoFeeder : public TOneSectionValue {
public:
    TSectionAggVozoFeeder(const TKeywordTag &tag, int valueType, const std::vector<TRichString> &items, int fieldIndex)
        : TOneSectionValue(tag.InnerText.Text, valueType, tag.Font) {
        // Both subclasses keep the expression in items[2] and the filter in items[3]. fieldIndex
        // tells which of the first two holds the table reference: 1 for AGGREGATE, whose first
        // argument is the function name, and 0 for LIST.
        const bool hasExpression = !IsBlank(items[2]);
        std::u16string table, field;
        SplitTableField(tag, items[fieldIndex].Text, hasExpression, table, field);
        FBand = TableBand(tag, table, true);
        if (!FBand || !FBand->DataSource)
            RaiseCoreError(58, {table, tag.InnerText.Text});
        if (!field.empty())
            FColumn = FBand->DataSource->GetColumn(field);
        // Passes the underlying table the field name together with the row and column of the cell
        // being parsed.
        if (!field.empty() && FColumn >= 0 && tag.Context->Report && FBand->DataSource->Table)
            FBand->DataSource->Table->UnderlyingTable()->NoteColumnCell(field, tag.Context->Report->ParsedRow,
                                                                        tag.Context->Report->ParsedCol);
        // The expression takes the place of the field, so FColumn is reset and an unknown field
        // name raises no error in this branch.
        if (hasExpression) {
            FColumn = -1;
            // Expression and filter are parsed with FBand as the current band. The change is made
            // on copies, so the tag's own context keeps its band for whatever is parsed next.
            TParseContext inner = *tag.Context;
            inner.Band = FBand;
            TKeywordTag inBand = tag;
            inBand.Context = &inner;
            FValue = Expression(inBand, items[2]);
            if (!IsBlank(items[3]))
                FFilter = Expression(inBand, items[3]);
        } else {
            // Without an expression the column is the only source of values, so it has to exist.
            if (FColumn < 0)
                RaiseCoreError(43, {field, table});
            if (!IsBlank(items[3])) {
                TParseContext inner = *tag.Context;
                inner.Band = FBand;
                TKeywordTag inBand = tag;
                inBand.Context = &inner;
                FFilter = Expression(inBand, items[3]);
            }
        }
        FFilterText = items[3].Text;
        // Decides how dates turn into serial numbers in AGGREGATE; without a workbook the 1900
        // system is used.
        FDate1904 = tag.Workbook && tag.Workbook->Dates1904();
    }

protected:
    TBand *FBand = nullptr;
    int FColumn = -1;
    std::unique_ptr<TRPNExpression> FValue, FFilter;
    std::u16string FFilterText;
    bool FDate1904 = false;

    // False when the filter turns the current record down (message 149 when it is no boolean).
    bool Keep(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) {
        if (!FFilter)
            return true;
        // Evaluated against the record the walk currently stands on. A result that comes as a
        // single-element array is unboxed first, so it can still count as a boolean.
        const TFormulaValue result =
            FFilter->Evaluate(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn);
        TFormulaValue single;
        UnboxSingleArray(result, single);
        if (!single.IsBoolean())
            RaiseCoreError(149, {FFilterText});
        return single.AsBoolean();
    }

    TFormulaValue RecordValue(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) {
        if (FValue)
            return FValue->Evaluate(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn);
        TReportValue value;
        // The expansion column shifts the field when a tag is repeated across columns: FColumn 3
        // with an expansion of 2 reads column 5.
        FBand->DataSource->GetValue(FColumn + context.ExpansionColumn, value);
        return CellValueToFormulaValue(value.Value.Resolved());
    }

    // Every kept record, with the position saved and restored around the walk.
    template <class F> void Walk(int row, int col, int rowOffset, int colOffset, TValueAndXF &context, F &&onRecord) {
        TZoduVerDataSource &source = *FBand->DataSource;
        // The walk moves the data source of the band itself, not a copy. Without saving and
        // restoring, whatever reads that band next would find it at another record.
        source.SavePosition();
        try {
            source.MoveMasterRecord();
            source.MoveFirst();
            while (!source.Eof()) {
                // The filter comes first, so a rejected record never has its value evaluated.
                // onRecord returns false to end the walk early.
                if (Keep(row, col, rowOffset, colOffset, context) &&
                    !onRecord(RecordValue(row, col, rowOffset, colOffset, context)))
                    break;
                source.MoveNext();
            }
        } catch (...) {
            source.RestorePosition();
            throw;
        }
        source.RestorePosition();
    }
};

// Computes SUM, AVG, MAX, MIN or COUNT, either by asking the data source or by walking the
// records. FFunction is the index into the name table of CreateAggregateSection, so SUM is 0 and
// COUNT is 4.
class TSectionAggregate : public TSectionAggVozoFeeder {
public:
    TSectionAggregate(const TKeywordTag &tag, const std::vector<TRichString> &items, int function)
        : TSectionAggVozoFeeder(tag, vtAggregate, items, 1), FFunction(function) {}
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        context.ValueType = vtAggregate;
        // A plain column without a filter can be left to the data source. When TryAggregate
        // declines, the walk below does the work.
        if (!FValue && !FFilter) {
            TCellValue value;
            if (FBand->DataSource->TryAggregate(FFunction, FColumn + context.ExpansionColumn, value)) {
                context.Value = TReportValue::FromCellValue(value);
                return;
            }
        }
        double total = 0;
        int count = 0;
        bool failed = false;
        Walk(row, col, rowOffset, colOffset, context, [&](const TFormulaValue &value) {
            ++count;
            // COUNT counts kept records whatever they hold, so text and blank values count too.
            if (FFunction == 4) {
                total += 1;
                return true;
            }
            TFormulaValue single;
            UnboxSingleArray(value, single);
            double number = 0;
            // Dates are turned into serial numbers. Text is refused even if it reads as a number;
            // the first value that can't be used ends the walk and the result becomes error 36.
            if (single.IsDateTime() ? !TryDateTimeToSerial(FDate1904, number, single.Number)
                                    : single.IsString() || !single.TryGetNumber(number, false)) {
                failed = true;
                return false;
            }
            // SUM and AVG add up. For MAX and MIN the first record seeds total, because starting
            // from 0 would be wrong for negative data: MAX over -5 and -2 takes -5, then -2.
            if (FFunction <= 1)
                total += number;
            else if (count == 1 || (FFunction == 2 ? number > total : number < total))
                total = number;
            return true;
        });
        // A failure outweighs what was added up so far. AVG over no records gives error 7 instead
        // of dividing by zero; the other functions then return the initial 0. AVG over 3, 8 and 4
        // is 15 / 3 = 5.
        if (failed)
            context.Value = TReportValue::FromCellValue(TCellValue::FromError(36));
        else if (FFunction == 1)
            context.Value = TReportValue::FromCellValue(count == 0 ? TCellValue::FromError(7)
                                                                   : TCellValue::FromNumber(total / count));
        else
            context.Value = TReportValue::FromCellValue(TCellValue::FromNumber(total));
    }

private:
    int FFunction;
};

std::unique_ptr<TOneSectionValue> CreateAggregateSection(const TKeywordTag &tag) {
    const auto items = SplitBetween(tag, 2, 4);
    const std::u16string name = StrTrim(items[0].Text);
    // The order is part of the logic: the index is stored as FFunction, compared with fixed
    // numbers in TSectionAggregate and passed to TryAggregate, so entries can't be moved on their
    // own.
    static const char16_t *const names[] = {u"SUM", u"AVG", u"MAX", u"MIN", u"COUNT"};
    for (int i = 0; i < 5; ++i)
        if (StrEqualsByMode(name, names[i], 1))
            return std::make_unique<TSectionAggregate>(tag, items, i);
    RaiseCoreError(148, {name});
}

// Joins the text of the kept records into one string, using the same walk, filter and optional
// expression as AGGREGATE.
class TSectionList : public TSectionAggVozoFeeder {
public:
    TSectionList(const TKeywordTag &tag, const std::vector<TRichString> &items)
        : TSectionAggVozoFeeder(tag, vtAggregate, items, 0) {
        TRichString separator;
        UnquoteRichText(items[1], separator);
        // The test looks at the argument as written, before unquoting: one left out gives a space,
        // while a quoted empty text is not replaced by it.
        FSeparator = items[1].Text.empty() ? u" " : separator.Text;
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        std::u16string text;
        bool first = true;
        Walk(row, col, rowOffset, colOffset, context, [&](const TFormulaValue &value) {
            const std::u16string piece = FormulaValueToCellValue(value).ToString();
            // Empty texts are skipped together with their separator: "a", "" and "b" joined with
            // "," give "a,b".
            if (piece.empty())
                return true;
            if (!first)
                text += FSeparator;
            text += piece;
            first = false;
            return true;
        });
        context.Value = TReportValue::FromCellValue(TCellValue::FromText(text));
        context.ValueType = vtAggregate;
    }

private:
    std::u16string FSeparator;
};

// Reads one cell of a table by record number and column. The arguments are table, record, column
// and default; the record may be left blank to mean the current one, and the default is used when
// the position lies outside the table.
class TSectionDbValue : public TOneSectionValue {
public:
    explicit TSectionDbValue(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtAggregate, tag.Font) {
        const auto items = SplitBetween(tag, 0, 4);
        const std::u16string table = StrTrim(items[0].Text);
        // Table and column are required. The column text also has to be non-empty for the front()
        // call further down.
        if (table.empty() || IsBlank(items[2]))
            RaiseCoreError(31, {tag.InnerText.Text});
        FBand = TableBand(tag, table, true);
        if (!FBand || !FBand->DataSource)
            RaiseCoreError(58, {table, tag.InnerText.Text});
        if (!IsBlank(items[1]))
            FRow = Expression(tag, items[1]);
        // A plain name is a field name; anything else is a formula giving a column number or a name.
        const std::u16string column = StrTrim(items[2].Text);
        double number = 0;
        // "Price" is kept as a field name, while "3", a text starting with = or one containing a
        // tag is parsed as an expression. Just one of FColumnName and FColumn is set.
        if (column.find(u"<#") == std::u16string::npos && column.front() != u'=' && !Number(tag, items[2], number))
            FColumnName = column;
        else
            FColumn = Expression(tag, items[2]);
        FDefault = items[3];
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        context.ValueType = vtAggregate;
        TZoduVerDataSource &source = *FBand->DataSource;
        // Kept as a double until the range check, so that a huge record number from a formula is
        // rejected there instead of overflowing an int.
        double record = source.Position();
        if (FRow) {
            TFormulaValue value;
            UnboxSingleArray(FRow->Evaluate(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn),
                             value);
            if (!value.IsNumber())
                RaiseCoreError(3, {value.ToString()});
            // Fractions are cut towards zero, so 2.9 reads record 2.
            record = std::trunc(value.Number);
        }
        int column = -1;
        std::u16string name = FColumnName;
        if (FColumn) {
            TFormulaValue value;
            UnboxSingleArray(FColumn->Evaluate(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn),
                             value);
            if (value.IsNumber())
                column = static_cast<int>(std::trunc(value.Number));
            else
                name = value.ToString();
        }
        // A name is looked up only when no usable column number was found. When the expression
        // gives a negative number, name is empty and the default applies.
        if (column < 0 && !name.empty())
            column = source.GetColumnOrRaise(name);
        // Records and columns count from 0: with 5 records, 4 is the last one and 5 gives the
        // default. An empty table gives the default too.
        if (record < 0 || record >= source.RecordCount() || column < 0 || column >= source.ColumnCount()) {
            context.Value = TReportValue::FromCellValue(TCellValue::FromRichString(FDefault));
            return;
        }
        // The record is passed by number, so there is no walk here and no position to save and
        // restore.
        source.GetValueAt(static_cast<int>(record), column, context.Value);
    }

private:
    TBand *FBand;
    std::unique_ptr<TRPNExpression> FRow, FColumn;
    std::u16string FColumnName;
    TRichString FDefault;
};

} // namespace

// Connects each value type with the code that builds its section. It has to run before tags of
// these types are turned into sections through the registered factories.
void RegisterDataSections() {
    RegisterSectionFactory(vtLookup, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionLookup>(tag);
    });
    RegisterSectionFactory(vtArray, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionArray>(tag);
    });
    RegisterSectionFactory(vtRegex, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionRegex>(tag);
    });
    RegisterSectionFactory(vtAggregate, CreateAggregateSection);
    // LIST needs only its first argument, the table reference. It is registered under vtList, but
    // the section it builds reports vtAggregate as its value type, as does DBVALUE.
    RegisterSectionFactory(vtList, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionList>(tag, SplitBetween(tag, 1, 4));
    });
    RegisterSectionFactory(vtDbValue, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionDbValue>(tag);
    });
}

} // namespace sheet
