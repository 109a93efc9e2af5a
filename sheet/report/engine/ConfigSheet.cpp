// Reading the configuration sheet row by row. What a row declares goes straight into the report's
// per-run lists; a failing row ends the run, naming the row and the cause.
#include "sheet/report/engine/ConfigSheet.h"

#include <climits>
#include <cmath>

#include "platform/system/CodePage.h"
#include "platform/system/NumberText.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/ConfigSheetReader.h"
#include "sheet/report/engine/RecordSourceProvider.h"
#include "sheet/report/engine/CommandTables.h"
#include "sheet/report/engine/TagParser.h"
#include "sheet/report/engine/ZoduVerReport.h"

namespace sheet {

namespace {

// Compared as a double in ReadCount before the cast, because casting a double that does not fit an
// int is undefined.
constexpr int MaxCount = INT_MAX;

// A number read from an evaluated argument, truncated toward zero; the message quotes the argument
// as written.
int ReadCount(const std::u16string &evaluated, const std::u16string &written, int minimum, int message) {
    double value = 0;
    const std::u16string text = StrTrim(evaluated);
    // The finite test has to come first: NaN compares false with both bounds below and would reach
    // the cast.
    if (!::TryTextToFloat(Utf16ToUtf8(text), value) || !std::isfinite(value))
        RaiseCoreError(message, {written});
    // Truncation precedes the range test, so with a minimum of 1 the text "2.9" gives 2, while
    // "0.9" becomes 0 and raises the message.
    value = std::trunc(value);
    if (value < minimum || value > MaxCount)
        RaiseCoreError(message, {written});
    return static_cast<int>(value);
}

// Empty parts are kept, so the callers can count the parts: a text without the separator gives one
// part, and one that ends with it gives an empty last part. The separator must not be empty, or
// the search would never advance.
std::vector<std::u16string> SplitAtText(const std::u16string &text, const std::u16string &separator) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::u16string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Arguments split at ";" (no quotes are honoured), each trimmed.
std::vector<std::u16string> SplitPlain(const std::u16string &text) {
    std::vector<std::u16string> parts = StrSplit(text, std::u16string(1, ReportTag::StrParamSep()));
    for (auto &part : parts)
        part = StrTrim(part);
    return parts;
}

// The command word before "(", or -1.
int CommandOf(const std::u16string &source, std::size_t paren) {
    // The whole trimmed word has to match. Any other word gives -1, and AddConfigTable then looks
    // up the complete source text as a table name.
    static const int commands[] = {ctSql, ctSplit, ctTop, ctAtLeast, ctRows, ctColumns, ctJoin, ctUnion, ctUserTable};
    const std::u16string word = StrTrim(source.substr(0, paren));
    for (int command : commands)
        if (StrEqualsByMode(word, ReportTag::ConfigTagName(command), 1))
            return command;
    return -1;
}

// Each command has its own message for a missing closing parenthesis; the default, 90, serves
// ctUserTable, the one command of CommandOf without a case here.
int MissingParenthesisMessage(int command) {
    switch (command) {
    case ctSql:
        return 82;
    case ctSplit:
        return 83;
    case ctTop:
        return 84;
    case ctAtLeast:
        return 85;
    case ctRows:
        return 86;
    case ctColumns:
        return 87;
    case ctJoin:
        return 88;
    case ctUnion:
        return 89;
    default:
        return 90;
    }
}

// An Exception supplies its own UTF-16 message; for other exceptions what() is converted as UTF-8.
std::u16string ErrorText(const std::exception &error) {
    if (const auto *e = dynamic_cast<const Exception *>(&error))
        return e->Message();
    return Utf8ToUtf16(error.what());
}

} // namespace

// The test is purely textual: a ";" or "--" inside a quoted literal is refused as well, and the
// blank in "SELECT " means that a line break right after the word fails.
void ValidateDirectSql(const std::u16string &sql) {
    const std::u16string text = StrTrim(sql);
    if (text.find(u';') != std::u16string::npos || text.find(u"--") != std::u16string::npos ||
        !StrStartsWithByMode(text, u"SELECT ", 1))
        RaiseCoreError(93, {text});
}

// With the format "${0}" the name city becomes "$city"; with a blank format it becomes ":city".
std::u16string FormatSqlParameter(const TZoduVerReport &report, const std::u16string &name) {
    if (!StrTrim(report.SqlParameterFormat).empty())
        return StrReplaceAll(report.SqlParameterFormat, u"{0}", name);
    return u":" + name;
}

// Copies the text between markers unchanged and rewrites each marker with its name: "a = @id AND b
// = 1" becomes "a = :id AND b = 1" under the default format. The caller binds the values
// afterwards from the names collected in used.
std::u16string ReplaceSqlParameters(TZoduVerReport &report, const std::u16string &sql,
                                    std::set<std::u16string, TCaseInsensitiveLess> &used) {
    const char16_t marker = ReportTag::ConfigTagName(ctAt)[0];
    // A statement without a marker, or with one as its very first character, is returned unchanged
    // and adds nothing to used.
    std::size_t at = sql.find(marker);
    if (at == std::u16string::npos || at == 0)
        return sql;
    std::u16string result;
    std::size_t copied = 0;
    while (at != std::u16string::npos) {
        result += sql.substr(copied, at - copied);
        std::size_t end = at + 1;
        // A name runs up to a blank or control character (code below 33), one of the listed
        // punctuation marks, or the end of the text. In "(@id)" the name is therefore "id" and the
        // parenthesis stays in the statement.
        while (end < sql.size() && sql[end] >= 33 &&
               std::u16string_view(u"(),-+*").find(sql[end]) == std::u16string_view::npos)
            ++end;
        const std::u16string name = sql.substr(at + 1, end - at - 1);
        // The value is not needed here; the call is made so that an unknown parameter raises its
        // error before the statement is used.
        report.SqlParameters.Get(name);
        used.insert(name);
        result += FormatSqlParameter(report, name);
        copied = end;
        at = sql.find(marker, end);
    }
    return result + sql.substr(copied);
}

// Parses the value as if it were a single template cell and evaluates it at once, with just the
// workbook set in the context. The result keeps its cell type, which CreateMinTable needs for its
// default value; Evaluate reduces it to text.
TCellValue TConfigSheet::EvaluateValue(const TCellValue &value) {
    std::unique_ptr<TOneCellValue> cell = FReport.ParseCell(value, 0, 0, 0, false, nullptr);
    TValueAndXF context;
    context.Workbook = FReport.Workbook;
    cell->Evaluate(0, 0, 0, 0, context, false);
    return context.Value.Value;
}

std::u16string TConfigSheet::Evaluate(const TCellValue &value) {
    return EvaluateValue(value).ToString();
}

// Splitting comes before evaluation, so a ";" produced by a tag's value does not create another
// argument. There is one result for each part of SplitPlain, and the callers rely on this when
// they check the count of the written arguments and then index the evaluated ones.
std::vector<std::u16string> TConfigSheet::EvaluatedArguments(const std::u16string &arguments) {
    std::vector<std::u16string> values;
    for (const std::u16string &argument : SplitPlain(arguments))
        values.push_back(Evaluate(TCellValue::FromText(argument)));
    return values;
}

// The trimmed text must be exactly one option word between the open and close marks. Options take
// effect immediately, and since rows are read downwards, the lower of two rows that set opposite
// reference modes wins.
bool TConfigSheet::IsConfigOption(const std::u16string &text) {
    const std::u16string trimmed = StrTrim(text);
    auto is = [&](const std::u16string &word) {
        return StrEqualsByMode(trimmed, ReportTag::StrOpen() + word + ReportTag::StrClose(), 1);
    };
    if (is(ReportTag::StrDebug())) {
        // Debug mode switches on errors in the result file too, so a sheet needs only the one
        // option.
        FReport.Debug = true;
        FReport.ErrorsInResultFile = true;
    } else if (is(ReportTag::StrErrorsInResultFile())) {
        FReport.ErrorsInResultFile = true;
    } else if (is(ReportTag::StrDebugPageBreaks())) {
        FReport.DebugPageBreaks = true;
    } else if (is(ReportTag::StrSemiAbsoluteReferences())) {
        FReport.Workbook->SetSemiAbsoluteMode(true);
    } else if (is(ReportTag::StrAbsoluteReferences())) {
        FReport.Workbook->SetSemiAbsoluteMode(false);
    } else {
        return false;
    }
    return true;
}

void TConfigSheet::ReadConfigSheet() {
    if (!FReport.Expressions)
        FReport.Expressions = std::make_unique<TExpressionList>();
    // The application's expressions go in before any row is read, so the filters and sorts
    // evaluated during the reading find them already in the list.
    for (const auto &name : FReport.UserExpressions.Names())
        FReport.Expressions->Set(name, std::make_unique<TExpression>(FReport.UserExpressions.Get(name)));
    TExcelFile &workbook = *FReport.Workbook;
    for (int row = FReport.ConfigFirstRow; row <= workbook.RowCount(); ++row) {
        try {
            // The order within a row matters: its expression is stored before the filter and sort
            // of its table are evaluated. Expressions of lower rows are not stored yet at that
            // point.
            ReadFormat(row);
            ReadExpression(row);
            ReadConfigTableRow(row);
        } catch (const EZoduVerException &e) {
            RaiseCoreError(97, {row, ErrorText(e)});
        }
    }
}

// The name cell holds a name with optional arguments that choose which parts of the format apply;
// the format itself is taken from another cell of the same row. A blank name means that the row
// declares no format.
void TConfigSheet::ReadFormat(int row) {
    TExcelFile &workbook = *FReport.Workbook;
    int xf = -1;
    const TCellValue cell = workbook.ReadCell(row, FReport.ConfigFormatNameColumn, xf);
    if (cell.IsEmpty() || StrTrim(cell.ToString()).empty())
        return;
    const TRichString definition = cell.ToRichString();
    std::u16string name;
    TRichString arguments;
    bool hasArguments = false;
    SplitTagNameAndArguments(definition, name, arguments, hasArguments);
    TZvApplyFormat apply;
    bool exterior = false;
    if (hasArguments) {
        std::vector<TRichString> parts;
        SplitArguments(definition, arguments, parts);
        for (const TRichString &part : parts) {
            const std::u16string text = StrTrim(part.Text);
            // Empty parts are skipped, so a doubled or trailing separator does no harm.
            if (!text.empty())
                ReportTag::ParseApplyFormatPart(text, definition.Text, apply, exterior);
        }
    }
    // The set holds just the names this sheet has declared. A repeat within the sheet raises 41,
    // whereas an entry already in ConfigFormats from elsewhere is replaced below.
    if (!FFormatNames.insert(name).second)
        RaiseCoreError(41, {name});
    // A negative index is raised to 0, because TConfigFormat reads a negative XF as a record still
    // to be added and GetXF would then add its empty Format.
    const int formatXF = std::max(0, workbook.CellFormatIndex(row, FReport.ConfigFormatCellColumn));
    (*FReport.ConfigFormats)[name] = std::make_unique<TConfigFormat>(formatXF, apply, exterior);
}

// Options share this column with expression names, so IsConfigOption runs first and a row it
// accepts declares no expression.
void TConfigSheet::ReadExpression(int row) {
    TExcelFile &workbook = *FReport.Workbook;
    int xf = -1;
    const std::u16string text = workbook.ReadCell(row, FReport.ConfigExpressionNameColumn, xf).ToString();
    if (StrTrim(text).empty() || IsConfigOption(text))
        return;
    std::u16string name = text;
    std::vector<std::u16string> parameters;
    const std::size_t paren = text.find(ReportTag::StrOpenParen());
    // For "Total(a;b)" the parenthesis is at 5 and the size is 10, so the name is "Total" and the
    // 3 characters from position 6, "a;b", are the parameters. A text that starts with the
    // parenthesis is taken whole as a name.
    if (paren != std::u16string::npos && paren > 0) {
        name = text.substr(0, paren);
        // This check also protects the length computed below: with a closing parenthesis last, the
        // size is at least paren + 2 and the subtraction cannot wrap around.
        if (text.back() != ReportTag::StrCloseParen())
            RaiseCoreError(17, {text});
        parameters =
            StrSplit(text.substr(paren + 1, text.size() - paren - 2), std::u16string(1, ReportTag::StrParamSep()));
    }
    name = StrTrim(name);
    // Only names from this sheet are compared, so a row may reuse the name of an application
    // expression without raising 42.
    if (!FExpressionNames.insert(name).second)
        RaiseCoreError(42, {name});
    // The definition is stored without being evaluated here, unlike the filter and sort of a table
    // row.
    TReportValue definition =
        TReportValue::FromCellValue(workbook.ReadCell(row, FReport.ConfigExpressionValueColumn, xf));
    FReport.Expressions->Set(name, std::make_unique<TExpression>(std::move(parameters), std::move(definition)));
}

void TConfigSheet::ReadConfigTableRow(int row) {
    TExcelFile &workbook = *FReport.Workbook;
    int xf = -1;
    const std::u16string name = workbook.ReadCell(row, FReport.ConfigTableNameColumn, xf).ToString();
    if (name.empty())
        return;
    // The source is read without evaluation, since a command has to be split into arguments first;
    // each command then evaluates the arguments it needs.
    const std::u16string source = workbook.ReadCell(row, FReport.ConfigTableSourceColumn, xf).ToString();
    const std::u16string filter = Evaluate(workbook.ReadCell(row, FReport.ConfigTableFilterColumn, xf));
    const std::u16string sort = Evaluate(workbook.ReadCell(row, FReport.ConfigTableSortColumn, xf));
    // The address of the source cell, with its sheet name, is passed along so that the errors
    // raised further down can point at it.
    const std::u16string reference =
        TCellAddress(workbook.ActiveSheetName(), row, FReport.ConfigTableSourceColumn, false, false).ToString();
    // In a relationship row the source cell holds the two tables and the filter cell the column
    // pairs; its sort is evaluated but not passed on.
    if (StrEqualsByMode(StrTrim(name), ReportTag::ConfigTagName(ctRelationship), 1))
        AddConfigRelationship(source, filter, reference);
    else
        AddConfigTable(name, source, filter, sort, reference);
}

// The result refers to an entry that the report holds, so callers must not free it. An entry
// without a table counts as missing, which lets callers use Table without a test.
TDataSourceInfo &TConfigSheet::ConfigSource(const std::u16string &name, const std::u16string &reference) {
    TDataSourceInfo *info = FReport.FindConfigDataSource(StrTrim(name), true, reference);
    if (!info || !info->Table)
        RaiseCoreError(57, {name, reference});
    return *info;
}

// Keeps the order of the arguments, one table for each, and fails on the first name that is not
// found. The tables are borrowed from their entries.
std::vector<TVirtualDataTable *> TConfigSheet::ConfigTables(const std::u16string &arguments,
                                                            const std::u16string &reference) {
    std::vector<TVirtualDataTable *> tables;
    for (const std::u16string &table : EvaluatedArguments(arguments))
        tables.push_back(ConfigSource(table, reference).Table);
    return tables;
}

// Takes a source table and a count of at least 1. Errors about the count quote the argument as
// written, not its evaluated value, so the user can find it in the cell.
TVirtualDataTable *TConfigSheet::CreateSplitTable(const std::u16string &name, const std::u16string &arguments,
                                                  const std::u16string &reference, std::u16string &sort) {
    const std::vector<std::u16string> written = SplitPlain(arguments);
    if (written.size() != 2)
        RaiseCoreError(70, {arguments});
    const std::vector<std::u16string> values = EvaluatedArguments(arguments);
    TDataSourceInfo *info = &ConfigSource(values[0], reference);
    const int count = ReadCount(values[1], written[1], 1, 71);
    sort = info->Sort;
    return new TMasterSplitDataTable(name, info->Table, info->Name, count);
}

// Has the same argument form as CreateSplitTable, with messages 72 and 73: a count of "5" is
// accepted, while "0" raises 73.
TVirtualDataTable *TConfigSheet::CreateTopTable(const std::u16string &name, const std::u16string &arguments,
                                                const std::u16string &reference, std::u16string &sort) {
    const std::vector<std::u16string> written = SplitPlain(arguments);
    if (written.size() != 2)
        RaiseCoreError(72, {arguments});
    const std::vector<std::u16string> values = EvaluatedArguments(arguments);
    TDataSourceInfo *info = &ConfigSource(values[0], reference);
    const int count = ReadCount(values[1], written[1], 1, 73);
    sort = info->Sort;
    return new TTopDataTable(name, info->Table, false, info->Table, count);
}

// Takes the source, the minimum, then optionally a default value and a multiple. The arguments are
// evaluated one by one, not through EvaluatedArguments, because the default value has to keep its
// type. The minimum may be 0; the multiple must be at least 1 and is 1 when not written.
TVirtualDataTable *TConfigSheet::CreateMinTable(const std::u16string &name, const std::u16string &arguments,
                                                const std::u16string &reference, std::u16string &sort) {
    const std::vector<std::u16string> written = SplitPlain(arguments);
    if (written.size() < 2 || written.size() > 4)
        RaiseCoreError(74, {arguments});
    TDataSourceInfo *info =
        FReport.FindConfigDataSource(StrTrim(Evaluate(TCellValue::FromText(written[0]))), true, reference);
    if (!info || !info->Table)
        RaiseCoreError(57, {written[0], reference});
    const int minimum = ReadCount(Evaluate(TCellValue::FromText(written[1])), written[1], 0, 75);
    const TCellValue defaultValue = written.size() > 2 ? EvaluateValue(TCellValue::FromText(written[2])) : TCellValue();
    const int multiple =
        written.size() > 3 ? ReadCount(Evaluate(TCellValue::FromText(written[3])), written[3], 1, 76) : 1;
    sort = info->Sort;
    return new TMinDataTable(name, info->Table, false, info->Table, minimum, multiple, defaultValue);
}

// Needs no source table, hence the null and the absence of a sort to hand back. A count of 0 is
// accepted.
TVirtualDataTable *TConfigSheet::CreateRowsTable(const std::u16string &name, const std::u16string &arguments) {
    const std::vector<std::u16string> written = SplitPlain(arguments);
    if (written.size() != 1)
        RaiseCoreError(77, {arguments});
    return new TNRowsDataTable(name, nullptr, ReadCount(EvaluatedArguments(arguments)[0], written[0], 0, 78));
}

// The table is found through the report's GetTable, not through ConfigSource as in the other
// commands that take a table.
TVirtualDataTable *TConfigSheet::CreateColumnsTable(const std::u16string &name, const std::u16string &arguments) {
    if (SplitPlain(arguments).size() != 1)
        RaiseCoreError(79, {arguments});
    return new TColumnsDataTable(name, FReport.GetTable(StrTrim(EvaluatedArguments(arguments)[0])));
}

// The first table is passed twice, alone and as the head of the list. front() is valid because the
// count was checked and ConfigTables returns one table for each argument. No sort is handed back,
// so only the row's own sort applies.
TVirtualDataTable *TConfigSheet::CreateJoinTable(const std::u16string &name, const std::u16string &arguments,
                                                 const std::u16string &reference) {
    if (SplitPlain(arguments).size() < 2)
        RaiseCoreError(80, {arguments});
    const std::vector<TVirtualDataTable *> tables = ConfigTables(arguments, reference);
    return new TJoinDataTable(name, tables.front(), tables);
}

// Follows CreateJoinTable in its checks and its use of the first table, with message 81 for fewer
// than two arguments.
TVirtualDataTable *TConfigSheet::CreateUnionTable(const std::u16string &name, const std::u16string &arguments,
                                                  const std::u16string &reference) {
    if (SplitPlain(arguments).size() < 2)
        RaiseCoreError(81, {arguments});
    const std::vector<TVirtualDataTable *> tables = ConfigTables(arguments, reference);
    return new TUnionDataTable(name, tables.front(), tables);
}

TVirtualDataTable *TConfigSheet::CreateSqlTable(const std::u16string &name, const std::u16string &arguments) {
    const std::vector<std::u16string> written = SplitPlain(arguments);
    // SplitPlain ignores quotes, so a statement containing ";" yields more than two parts and
    // raises 69 here, before ValidateDirectSql sees it.
    if (written.size() != 2)
        RaiseCoreError(69, {arguments});
    const std::u16string adapterName = StrTrim(Evaluate(TCellValue::FromText(written[0])));
    TAdapterData *adapter = FReport.Adapters.Find(adapterName);
    if (!adapter)
        RaiseCoreError(91, {adapterName});
    // The statement is used as written, without evaluating tags; values enter it through "@"
    // markers and are bound as parameters.
    std::u16string sql = StrTrim(written[1]);
    if (!FReport.DisableSQLValidation)
        ValidateDirectSql(sql);
    std::set<std::u16string, TCaseInsensitiveLess> used;
    // Runs after the validation, which therefore applies to the statement as written and not to
    // text added by SqlParameterFormat.
    sql = ReplaceSqlParameters(FReport, sql, used);
    auto source = std::make_unique<TSqlVozoFeeder>(name, adapter->ConnectionText, Utf16ToUtf8(sql));
    // used is a set, so a parameter that occurs several times in the statement is bound once.
    for (const std::u16string &parameter : used)
        source->BindParameter(parameter, FReport.SqlParameters.Get(parameter)());
    return new TVozoFeederVirtualTable(name, adapter->CountByScan, true, source.release(), nullptr);
}

// Builds the table for a command, or finds an existing one for a plain name, and registers it
// under the new name with the row's filter and sort. owned is set only for a command table; a
// table that was found still belongs to its own entry.
void TConfigSheet::AddConfigTable(const std::u16string &name, const std::u16string &sourceText,
                                  const std::u16string &filter, const std::u16string &sortText,
                                  const std::u16string &reference) {
    const std::u16string source = StrTrim(sourceText);
    std::u16string sort = sortText;
    std::u16string inheritedSort;
    std::unique_ptr<TVirtualDataTable> owned;
    TVirtualDataTable *table = nullptr;
    const std::size_t paren = source.find(ReportTag::StrOpenParen());
    // The shortest command words, SQL and TOP, have three letters, so a parenthesis before
    // position 3 cannot follow a command.
    const int command = paren != std::u16string::npos && paren >= 3 ? CommandOf(source, paren) : -1;
    if (command >= 0) {
        if (source.back() != ReportTag::StrCloseParen())
            RaiseCoreError(MissingParenthesisMessage(command), {source});
        // For "TOP(Orders;5)" paren is 3 and the size 13, which gives the 8 characters "Orders;5".
        const std::u16string arguments = source.substr(paren + 1, source.size() - paren - 2);
        switch (command) {
        case ctSplit:
            owned.reset(CreateSplitTable(name, arguments, reference, inheritedSort));
            break;
        case ctTop:
            owned.reset(CreateTopTable(name, arguments, reference, inheritedSort));
            break;
        case ctAtLeast:
            owned.reset(CreateMinTable(name, arguments, reference, inheritedSort));
            break;
        case ctRows:
            owned.reset(CreateRowsTable(name, arguments));
            break;
        case ctColumns:
            owned.reset(CreateColumnsTable(name, arguments));
            break;
        case ctJoin:
            owned.reset(CreateJoinTable(name, arguments, reference));
            break;
        case ctUnion:
            owned.reset(CreateUnionTable(name, arguments, reference));
            break;
        case ctUserTable: {
            // The arguments are evaluated as one text and not split; their form is left to the
            // event. The filter and sort of the row are not passed to it.
            TUserTableEventArgs args(name, Evaluate(TCellValue::FromText(arguments)));
            FReport.UserTable(args);
            return; // the event registers the table itself
        }
        default:
            // Only ctSql gets here, as the other commands returned by CommandOf have their own
            // case.
            owned.reset(CreateSqlTable(name, arguments));
        }
        table = owned.get();
    } else {
        TDataSourceInfo *info = FReport.FindConfigDataSource(source, true, reference);
        // Without an entry to build on, the row registers nothing.
        if (!info)
            return;
        table = info->Table;
        inheritedSort = info->Sort;
    }
    // The row's own sort wins; a blank one falls back to the sort of the source, which stays empty
    // for commands that hand none back.
    if (StrTrim(sort).empty())
        sort = inheritedSort;
    // The entry owns a command table from here on, also when the filter replaced it.
    auto info = std::make_unique<TDataSourceInfo>(name, table, filter, sort, sort, owned != nullptr, false, &FReport);
    // Released only once the entry exists: if creating it throws, owned still frees the table.
    owned.release();
    FReport.ConfigDataSources->Add(name, std::move(info));
}

// Checks everything before adding the relationship, so a row that fails leaves ConfigRelationships
// unchanged. The first table is the master and the second the detail, and each column pair follows
// the same order.
void TConfigSheet::AddConfigRelationship(const std::u16string &tables, const std::u16string &fields,
                                         const std::u16string &reference) {
    if (StrTrim(tables).empty() || StrTrim(fields).empty())
        RaiseCoreError(62, {reference});
    const std::u16string &arrow = ReportTag::StrRelationArrow();
    const std::vector<std::u16string> names = SplitAtText(tables, arrow);
    if (names.size() != 2)
        RaiseCoreError(63, {reference, tables});
    std::vector<std::u16string> items;
    // Empty items are dropped, so a trailing ";" is accepted; a text of separators alone leaves no
    // items and raises 64.
    for (const std::u16string &item : SplitPlain(fields))
        if (!item.empty())
            items.push_back(item);
    if (items.empty())
        RaiseCoreError(64, {reference, fields});
    TVirtualDataTable *found[2] = {};
    for (int i = 0; i < 2; ++i) {
        TDataSourceInfo *info = FReport.FindConfigDataSource(StrTrim(names[i]), true, reference);
        if (!info || !info->Table)
            RaiseCoreError(65, {reference, StrTrim(names[i])});
        found[i] = info->Table;
    }
    std::vector<std::u16string> masterColumns, detailColumns;
    for (const std::u16string &item : items) {
        const std::vector<std::u16string> pair = SplitAtText(item, arrow);
        // Exactly one arrow is required in each item; none gives one part, two give three, and
        // both raise 68.
        if (pair.size() != 2)
            RaiseCoreError(68, {reference, item});
        const std::u16string master = StrTrim(pair[0]), detail = StrTrim(pair[1]);
        // A negative index means that the table lacks the column; message 43 then names the column
        // and the table it was sought in.
        if (found[0]->GetColumn(master) < 0)
            RaiseCoreError(43, {master, StrTrim(names[0])});
        if (found[1]->GetColumn(detail) < 0)
            RaiseCoreError(43, {detail, StrTrim(names[1])});
        // Both lists grow together, so the entries at the same index form one pair of columns.
        masterColumns.push_back(master);
        detailColumns.push_back(detail);
    }
    // The relationship records trimmed table names, not the table pointers found above, which
    // served to check the columns.
    FReport.ConfigRelationships.Add(std::make_unique<TDataRelationship>(
        StrTrim(names[0]), StrTrim(names[1]), std::move(masterColumns), std::move(detailColumns)));
}

// TConfigSheet reads whichever sheet is active, so the requested one is activated first and the
// previous one restored on success and on failure alike. A new TConfigSheet for each call starts
// with empty name sets, which keeps the duplicate checks within one sheet.
void ReadTemplateConfigSheet(TZoduVerReport &report, int sheet) {
    TExcelFile &workbook = *report.Workbook;
    const int active = workbook.ActiveSheet();
    workbook.SetActiveSheet(sheet);
    try {
        TConfigSheet(report).ReadConfigSheet();
    } catch (...) {
        workbook.SetActiveSheet(active);
        throw;
    }
    workbook.SetActiveSheet(active);
}

} // namespace sheet
