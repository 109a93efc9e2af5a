// Field rows, value conversion, the column type rule, the definition file and CREATE TABLE.
#include "collect/gatherer/FieldDefinitions.h"

#include "platform/system/CsvText.h"
#include "platform/system/NumberText.h"
#include "platform/system/TextFile.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/SqlStatement.h"

#include <cctype>
#include <cmath>

// Turns field rows and raw CSV text into what the database side needs: typed values, a data type
// per row, and a CREATE TABLE text. The CSV converters do not report bad input: text they cannot
// read becomes 0. Table creation works the other way, throwing EFieldDefinition on the first table
// name, field name or type word that its checks turn down. Types travel as the numbers 0 to 3,
// with -1 for a name that is none of the four.
const char *const FieldDataTypeNames[4] = {"数値型", "浮動小数点型", "日付／時刻型", "文字列型"};

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only text is upper-cased, so part has to be given in capitals.
bool Contains(const std::string &text, const char *part) {
    return UpperAscii(text).find(part) != std::string::npos;
}

} // namespace

// Control characters go along with blanks. The unsigned comparison keeps the bytes of UTF-8 text,
// 0x80 and above, from counting as negative and being trimmed.
std::string TrimBlanks(const std::string &text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

int FieldDataTypeIndex(const std::string &name) {
    for (int i = 0; i < 4; ++i)
        if (name == FieldDataTypeNames[i])
            return i;
    return -1;
}

TFieldRow TimeFieldRow(const std::string &name) {
    return {name, fkDatetime, 0};
}

// Any number outside the other three cases, -1 included, gets the integer word, so callers check
// the range first.
const std::string &TSqlTypeWords::Of(int type) const {
    switch (type) {
    case fkFloat:
        return Float;
    case fkDatetime:
        return Datetime;
    case fkString:
        return Varchar;
    default:
        return Integer;
    }
}

// Index counts CSV values from zero. Whether a record is long enough to hold that value is tested
// separately, per record, in CollectFile.
bool TakesPart(const TFieldRow &row) {
    return !TrimBlanks(row.Field).empty() && row.Type >= 0 && row.Type <= 3 && row.Index >= 0;
}

// Reads as far as the digits go and ignores the rest: "12.7" gives 12, "-$1F" gives -31, and text
// with no leading digits gives 0.
long long CsvIntegerValue(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Wraps like the 64-bit register it stands for rather than overflowing.
    unsigned long long value = 0;
    for (; i < text.size(); ++i) {
        int digit = HexDigit(text[i]);
        // HexDigit also accepts A to F in decimal text, so the test against base is what ends
        // "12A" at 12.
        if (digit < 0 || digit >= base)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    // Negating while still unsigned keeps the lowest 64-bit value free of signed overflow.
    return static_cast<long long>(negative ? 0 - value : value);
}

double CsvFloatValue(const std::string &text) {
    double value = 0;
    if (!TryTextToFloat(TrimBlanks(text), value) || !std::isfinite(value))
        return 0;
    return value;
}

TDateTime CsvDateTimeValue(const std::string &text) {
    TDateTime value = 0;
    if (!TryTextToDateTime(TrimBlanks(text), value))
        return 0;
    return value;
}

int DataTypeOfColumnType(const std::string &columnType, int current) {
    if (columnType.find("TIME") != std::string::npos)
        return fkDatetime;
    const std::string upper = UpperAscii(columnType);
    if (Contains(columnType, "CHAR") || upper == "TEXT")
        return fkString;
    if (upper == "BIT" || upper == "INTEGER" || upper == "SMALLINT")
        return fkInteger;
    if (upper == "NUMERIC" || upper == "DECIMAL" || upper == "FLOAT" || upper == "REAL" || upper == "DOUBLE")
        return fkFloat;
    // For an unrecognised column type, a date/time or string row falls back to integer, while any
    // other current value stays, -1 included.
    return current == fkDatetime || current == fkString ? fkInteger : current;
}

// The columns are emptied first, so a failed load leaves none from an earlier file. True means
// only that the file was read; with fewer than three lines the columns stay empty.
bool LoadDefinitionFile(const std::string &path, TDefinitionColumns &columns) {
    columns = {};
    if (path.empty())
        return false;
    std::string text;
    if (!TryReadTextFile(path, text))
        return false;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size() && lines.size() < 3) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The end of the last line is no line of its own.
        if (end == std::string::npos && line.empty())
            break;
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    // The second line holds the types and the third the names; the first is not used.
    if (lines.size() > 2) {
        columns.Types = SplitCsvLine(lines[1]);
        columns.Names = SplitCsvLine(lines[2]);
    }
    return true;
}

// Bytes from 0x80 up pass, so Japanese names in UTF-8 are accepted. A leading ASCII digit is not.
bool IsPlainColumnName(const std::string &name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c >= 0x80))
            return false;
    return true;
}

// Accepts words with at most one bracketed part, which must come last: "NUMERIC(10,2)" passes,
// "CHAR(8) X" does not.
bool IsPlainTypeWord(const std::string &word) {
    const std::string trimmed = TrimBlanks(word);
    if (trimmed.empty() || !std::isalpha(static_cast<unsigned char>(trimmed[0])))
        return false;
    bool open = false, closed = false;
    for (unsigned char c : trimmed) {
        if (closed)
            return false;
        if (c == '(') {
            if (open)
                return false;
            open = true;
        } else if (c == ')') {
            if (!open)
                return false;
            closed = true;
        } else if (open ? !(std::isdigit(c) || c == ',' || c == ' ') : !(std::isalnum(c) || c == '_' || c == ' ')) {
            return false;
        }
    }
    // Turns down a bracket left open, as in "VARCHAR(20".
    return open == closed;
}

// Names and type words are joined into the statement unquoted, hence the checks before each is
// added. The result is empty when no row gives a column. duplicateRow is written only when a
// repeated name is found.
std::string CreateTableStatement(const std::string &table, const std::vector<TFieldRow> &rows,
                                 const TSqlTypeWords &words, int *duplicateRow) {
    if (!IsPlainTableName(table))
        throw EFieldDefinition("テーブル名が不正です: " + table);
    std::vector<std::string> names;
    std::string sql = "CREATE TABLE " + table + " (";
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string name = TrimBlanks(rows[r].Field);
        // Index is not looked at, so a row that TakesPart rejects for a negative index still gets
        // its column.
        if (name.empty() || rows[r].Type < 0 || rows[r].Type > 3)
            continue;
        // Case is ignored for ASCII letters, so "Temp" after "TEMP" is a duplicate.
        for (const std::string &earlier : names)
            if (SameTextAscii(earlier, name)) {
                if (duplicateRow)
                    *duplicateRow = static_cast<int>(r);
                throw EFieldDefinition("フィールド名 " + name + " が重複しています");
            }
        if (!IsPlainColumnName(name))
            throw EFieldDefinition("フィールド名が不正です: " + name);
        const std::string &word = words.Of(rows[r].Type);
        if (!IsPlainTypeWord(word))
            throw EFieldDefinition("DB型定義が不正です: " + word);
        names.push_back(name);
        sql += name + " " + TrimBlanks(word) + ",";
    }
    // Each column ends in a comma, so any other last character means that none was added.
    if (sql.back() != ',')
        return {};
    sql.back() = ')';
    return sql;
}
