// Field rows: CSV texts converted by data type, the data type derived from a column type, the
// definition file, and CREATE TABLE with its names and type words checked.
#include "collect/gatherer/FieldDefinitions.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The two number readers differ in strictness. The integer reader skips leading blanks, takes a
// sign, reads hex after $ or 0x, and stops at the first character that doesn't fit, so "12.7"
// gives 12 and "  -42x" gives -42. The float reader wants the whole text to be a number: "1.5x"
// gives 0, not 1.5.
TEST(FieldValues, ConvertAsTheDataTypeReads) {
    const struct {
        const char *text;
        long long value;
    } integers[] = {{"12.7", 12}, {"  -42x", -42}, {"$1F", 31}, {"0x10", 16}, {"abc", 0}, {"", 0}, {"+7", 7}};
    for (const auto &c : integers)
        EXPECT_EQ(CsvIntegerValue(c.text), c.value) << c.text;
    EXPECT_DOUBLE_EQ(CsvFloatValue(" 2.5 "), 2.5);
    EXPECT_DOUBLE_EQ(CsvFloatValue("1e-3"), 0.001);
    EXPECT_EQ(CsvFloatValue("abc"), 0);
    EXPECT_EQ(CsvFloatValue("1.5x"), 0);
    // A date-time is a count of days with the time of day as its fraction, so the expected value
    // is the plain sum of the two encoded parts.
    EXPECT_DOUBLE_EQ(CsvDateTimeValue("2026/12/19 03:04:05"), EncodeDate(2026, 12, 19) + EncodeTime(3, 4, 5));
    EXPECT_EQ(CsvDateTimeValue("yesterday"), 0) << "no date is 1899/12/30 00:00:00";
}

// Each refused row breaks one of the three conditions, apart from the row with the empty name.
// Types 0 to 3 pass, while 4 and -1 fail; column 0 passes and -1 fails; a name of only a blank and
// a tab counts as none, though " b " with blanks around it is accepted.
TEST(FieldValues, RowsTakePartWithANameOneOfTheFourTypesAndAColumn) {
    const struct {
        TFieldRow Row;
        bool Takes;
    } cases[] = {
        {{"a", fkInteger, 0}, true},  {{"a", fkString, 3}, true}, {{"a", 3, 255}, true},
        {{"a", 4, 0}, false},         {{"a", -1, 0}, false},      {{"a", fkFloat, -1}, false},
        {{" \t", fkFloat, 1}, false}, {{"", 0, 0}, false},        {{" b ", fkDatetime, 2}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TakesPart(c.Row), c.Takes) << "'" << c.Row.Field << "' " << c.Row.Type << " " << c.Row.Index;
}

// The second value is the type the row had before, because some column types leave it alone:
// "time" keeps fkFloat. The look-alikes pin the matching: CHARTIME becomes a date although it
// contains CHAR, LONGTEXT becomes an integer although it ends in TEXT, and "TEXT " with its
// trailing blank changes nothing. LONGVARBINARY turns a string or date row into an integer but
// leaves a float row as it is.
TEST(FieldValues, ColumnTypesGiveDataTypes) {
    const struct {
        const char *type;
        int current, result;
    } cases[] = {
        {"TIMESTAMP", fkInteger, fkDatetime},
        {"DATETIME", fkString, fkDatetime},
        {"WVARCHAR(50)", fkInteger, fkString},
        {"text", fkInteger, fkString},
        {"SMALLINT", fkFloat, fkInteger},
        {"double", fkInteger, fkFloat},
        {"LONGVARBINARY", fkString, fkInteger},
        {"LONGVARBINARY", fkDatetime, fkInteger},
        {"LONGVARBINARY", fkFloat, fkFloat},
        {"time", fkFloat, fkFloat},
        {"char(10)", fkInteger, fkString},
        {"CHARTIME", fkString, fkDatetime},
        {"LONGTEXT", fkString, fkInteger},
        {"TEXT ", fkFloat, fkFloat},
        {"bit", fkFloat, fkInteger},
        {"INTEGER", fkFloat, fkInteger},
        {"NUMERIC", fkInteger, fkFloat},
        {"decimal", fkString, fkFloat},
        {"Float", fkDatetime, fkFloat},
        {"REAL", fkInteger, fkFloat},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DataTypeOfColumnType(c.type, c.current), c.result) << c.type << " " << c.current;
}

TEST(FieldValues, DefinitionFileNamesItsColumns) {
    TTempFolder temp;
    temp.Write("def.csv", "EDGECROSS\r\nDATETIME,FLOAT,\"STR,ING\"\r\nTime,Temp,Name\r\nmore\r\n");
    TDefinitionColumns columns;
    ASSERT_TRUE(LoadDefinitionFile(temp.File("def.csv"), columns));
    EXPECT_EQ(columns.Names, (std::vector<std::string>{"Time", "Temp", "Name"}));
    EXPECT_EQ(columns.Types, (std::vector<std::string>{"DATETIME", "FLOAT", "STR,ING"}));
    // A file too short to have a names line still loads, but yields no columns. The same variable
    // is used again on purpose: it still holds the three columns from before, so the check also
    // shows that loading clears it.
    temp.Write("two.csv", "a\nb,c\n");
    EXPECT_TRUE(LoadDefinitionFile(temp.File("two.csv"), columns));
    EXPECT_TRUE(columns.Names.empty() && columns.Types.empty());
    EXPECT_FALSE(LoadDefinitionFile(temp.File("missing.csv"), columns));
    EXPECT_FALSE(LoadDefinitionFile("", columns));
}

TEST(FieldValues, CreateTableChecksNamesAndWords) {
    const TSqlTypeWords words;
    // The row M has column -1, which TakesPart would refuse, and still becomes a table column: the
    // table is built from names and types alone.
    EXPECT_EQ(CreateTableStatement("Data", {TimeFieldRow("T"), {"V", fkFloat, 1}, {"M", fkString, -1}}, words),
              "CREATE TABLE Data (T DATETIME,V FLOAT,M VARCHAR(255))");
    // With no named row left there is nothing to create, and the result is an empty statement
    // instead of an exception.
    EXPECT_EQ(CreateTableStatement("Data", {TimeFieldRow(" "), {"", fkFloat, 1}}, words), "");
    int row = -1;
    try {
        // Names are compared without regard to case, so TEMP repeats Temp. The reported row is the
        // position in the list as passed in, counting from 0 and including the row of type -1,
        // hence 2.
        CreateTableStatement("Data", {TimeFieldRow("Temp"), {"x", -1, 1}, {"TEMP", fkFloat, 2}}, words, &row);
        ADD_FAILURE();
    } catch (const EFieldDefinition &e) {
        EXPECT_STREQ(e.what(), "フィールド名 TEMP が重複しています");
        EXPECT_EQ(row, 2);
    }
    TSqlTypeWords bad = words;
    bad.Float = "FLOAT); DROP TABLE x; --";
    // Each case spoils one input and keeps the others valid, so a throw can be traced to the table
    // name, the field name or the type word. All three are placed in the statement as bare text.
    const struct {
        const char *table;
        const char *field;
        const TSqlTypeWords &words;
    } refused[] = {{"Data; DROP", "V", words}, {"Data", "V V", words}, {"Data", "V--", words}, {"Data", "V", bad}};
    for (const auto &c : refused)
        EXPECT_THROW(CreateTableStatement(c.table, {TimeFieldRow("T"), {c.field, fkFloat, 1}}, c.words),
                     EFieldDefinition)
            << c.table << " " << c.field;
    // One bracketed group of numbers may follow the word; a second group or a quote is refused.
    EXPECT_TRUE(IsPlainTypeWord("NUMERIC(10, 2)"));
    EXPECT_FALSE(IsPlainTypeWord("NUMERIC(10)(2)"));
    EXPECT_FALSE(IsPlainTypeWord("CHAR('x')"));
}

} // namespace
