// The field rows of the collector: the four data types with their SQL type words, which rows
// take part in an insert, the conversion of a CSV text by data type, the rule that derives a
// row's data type from a database column type, the Edgecross definition file and the CREATE
// TABLE statement built from the rows (names checked, never pasted unchecked into SQL).
#pragma once

#include "platform/system/DateTime.h"

#include <stdexcept>
#include <string>
#include <vector>

enum TFieldDataType { fkInteger = 0, fkFloat = 1, fkDatetime = 2, fkString = 3 };

// The text without blanks and control characters around it, as field names and values are compared.
std::string TrimBlanks(const std::string &text);

// The names of the data types in index order, as the grid's list shows them.
extern const char *const FieldDataTypeNames[4];
// The index of a data type name; -1 for any other text.
int FieldDataTypeIndex(const std::string &name);

struct TFieldRow {
    std::string Field;
    int Type = fkInteger; // -1 when the row holds none of the four
    int Index = -1;       // 0-based CSV column; -1 not mapped
};

// The first field row is the time row: date/time, column 0.
TFieldRow TimeFieldRow(const std::string &name = {});

struct TSqlTypeWords {
    std::string Integer = "INTEGER", Float = "FLOAT", Datetime = "DATETIME", Varchar = "VARCHAR(255)";
    const std::string &Of(int type) const;
};

class EFieldDefinition : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A row takes part when its trimmed name is not empty, its type one of the four and its column 0 or more.
bool TakesPart(const TFieldRow &row);

// Values of the CSV texts by data type. Integers: leading blanks, a sign, decimal digits or hex
// digits after "$" or "0x", read up to the first other character (none: 0). Floats and
// date-times: the whole trimmed text, else 0.
long long CsvIntegerValue(const std::string &text);
double CsvFloatValue(const std::string &text);
TDateTime CsvDateTimeValue(const std::string &text);

// The data type a database column type text gives the row (the first match wins): "TIME"
// date/time; "CHAR" anywhere or "TEXT" text; "BIT", "INTEGER", "SMALLINT" integer; "NUMERIC",
// "DECIMAL", "FLOAT", "REAL", "DOUBLE" floating point; any other type makes a date/time or
// text row an integer row and leaves the others.
int DataTypeOfColumnType(const std::string &columnType, int current);

// The column names (line 3) and types (line 2) of an Edgecross definition file.
struct TDefinitionColumns {
    std::vector<std::string> Names, Types;
};
// False (both lists empty) when the path is empty or the file cannot be read; a file of fewer
// than three lines gives two empty lists.
bool LoadDefinitionFile(const std::string &path, TDefinitionColumns &columns);

// Letters, digits and "_", not starting with a digit; non-ASCII letters count as letters.
bool IsPlainColumnName(const std::string &name);
// A type word such as "VARCHAR(255)", "NUMERIC(10,2)" or "DOUBLE PRECISION": letters, digits,
// "_", blanks and one balanced "(...)" of digits, blanks and commas.
bool IsPlainTypeWord(const std::string &word);

// "CREATE TABLE T (A DATETIME,B FLOAT)" from the rows that take part by name and type (column
// numbers do not matter here); "" when none does. EFieldDefinition for a table or field name
// that is not a plain name, a type word that is not one, or a name given twice (ignoring case)
// with the message "フィールド名 %s が重複しています"; DuplicateRow then holds that row.
std::string CreateTableStatement(const std::string &table, const std::vector<TFieldRow> &rows,
                                 const TSqlTypeWords &words, int *duplicateRow = nullptr);
