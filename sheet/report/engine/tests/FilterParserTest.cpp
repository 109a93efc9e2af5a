// The row filter language: each case compiles one filter over the fields of a record and checks
// its answer for that record, or the message it is refused with.
#include <gtest/gtest.h>

#include "platform/system/DateTime.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/FilterParser.h"

using namespace sheet;

namespace {

// The position of a name in this list is the field number that evaluation asks for, so Record()
// must give its values in the same order.
const std::vector<std::u16string> Fields = {u"Amount", u"Kind", u"Name", u"Date", u"Note"};

// Amount 150, Kind "A", Name "O'Brien", Date 2020-01-31, Note empty.
std::vector<TCellValue> Record() {
    return {TCellValue::FromNumber(150), TCellValue::FromText(u"A"), TCellValue::FromText(u"O'Brien"),
            TCellValue::FromDateTime(EncodeDate(2020, 1, 31)), TCellValue::Empty()};
}

// Parsing runs in the constructor, so a malformed filter throws from here, while a value of the
// wrong type is noticed only in Evaluate. "Orders" is the table name that the messages quote.
std::unique_ptr<TSimpleFilterParser> Compile(const std::u16string &filter) {
    return std::make_unique<TSimpleFilterParser>(filter, u"Orders",
                                                 std::make_unique<TArrayLinqFieldDefinitions>(Fields));
}

// The parser asks for values by field number through the callback. The number indexes the record
// directly, so a record needs a value for each field its filter names.
bool Keeps(const TSimpleFilterParser &parser, const std::vector<TCellValue> &record) {
    return parser.Evaluate([&](int field, TReportValue &value) { value = TReportValue::FromCellValue(record[field]); });
}

// Narrows text for the test output: a code unit from 0x80 up becomes a question mark. Comparing
// two results is therefore exact for ASCII text only, which is what the cases here use.
std::string Utf8(const std::u16string &text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct TAnswerCase {
    const char16_t *Filter;
    bool Keeps;
};

// Message is the complete expected text, including the filter quoted inside it, so changing a
// filter means changing its message too.
struct TErrorCase {
    const char16_t *Filter;
    const char16_t *Message;
};

} // namespace

// The record is the same for all cases, so an answer depends on the filter alone. NOT covers the
// whole comparison after it: in "NOT [Amount] < 100" it turns the false of 150 < 100 into true,
// whereas applied to the amount itself it would be refused for want of a boolean.
TEST(FilterParser, AnswersForOneRecord) {
    // Arithmetic has the usual precedence, unlike AND and OR: 150 * 2 - 100 / 4 is 300 - 25 = 275.
    // A leading minus takes just its operand, so -[Amount] + 150 is -150 + 150 = 0. COMPARE does
    // not convert: the number 150 and the text '150' differ.
    const TAnswerCase cases[] = {
        {u"[Amount] > 100 AND [Kind] = 'A'", true},
        {u"[Amount] > 200 AND [Kind] = 'A'", false},
        {u"[Amount] > 200 OR [Kind] = 'A'", true},
        // AND and OR share one level, left to right: (true OR true) AND false.
        {u"[Kind] = 'A' OR [Kind] = 'A' AND [Kind] = 'B'", false},
        {u"[Kind] = 'A' OR ([Kind] = 'A' AND [Kind] = 'B')", true},
        {u"[Name] = 'O''Brien'", true},
        {u"Name = 'O''Brien'", true},
        {u"[Date] = {d '2020-01-31'}", true},
        {u"[Date] = {ts '2020-01-31 00:00:00'}", true},
        {u"[Date] = DATE '2020-01-31'", true},
        {u"[Date] <> timestamp '2020-01-31 00:00:01'", true},
        {u"YEAR([Date]) = 2020 AND MONTH([Date]) = 1 AND DAY([Date]) = 31", true},
        {u"-[Amount] < 0", true},
        {u"-[Amount] + 150 = 0", true},
        {u"[Amount] * 2 - 100 / 4 = 275", true},
        {u"[Amount] >= 150 and [Amount] <= 150", true},
        {u"[Amount] > 150", false},
        {u"[Amount] >= 151", false},
        {u"[Amount] <= 149", false},
        {u"+[Amount] = 150", true},
        {u"NOT [Amount] < 100", true},
        {u"not ([Kind] = 'A')", false},
        {u"null = [Note]", true},
        {u"ISEMPTY([Note]) AND NOT ISEMPTY([Kind])", true},
        {u"COMPARE([Kind], 'a', IGNORECASE)", true},
        {u"COMPARE([Kind], 'a', EXACT)", false},
        {u"COMPARE([Amount], '150', EXACT)", false},
        {u"[Amount] = 150.0 AND [Amount] = 1.5e2", true},
        {u"true", true},
        {u"FALSE OR [Amount] = 150", true},
        // An injection attempt is a text value compared with the field, nothing more.
        {u"[Name] = 'x'' OR 1=1 --'", false},
        {u"[Name] = 'x''); DROP TABLE orders; --'", false},
    };
    for (const auto &c : cases) {
        // Adds the filter to a failure report; the cases share the same check lines and couldn't
        // be told apart otherwise.
        SCOPED_TRACE(Utf8(c.Filter));
        std::unique_ptr<TSimpleFilterParser> parser;
        try {
            parser = Compile(c.Filter);
        } catch (const Exception &e) {
            // FAIL returns from the test, so the check below never meets an empty parser.
            FAIL() << Utf8(e.Message());
        }
        EXPECT_EQ(Keeps(*parser, Record()), c.Keeps);
    }
}

TEST(FilterParser, TextStaysOneConstant) {
    auto parser = Compile(u"[Name] = 'x'' OR [Amount] > 0 OR ''1'");
    // One field compared with one text makes three entries, the text being entry 1. If a doubled
    // quote had ended the text, the OR parts behind it would have added entries of their own.
    ASSERT_EQ(parser->Expressions().size(), 3u);
    EXPECT_EQ(parser->Expressions()[1].Operation, foConstant);
    // The enclosing quotes are gone and each doubled quote has become a single one; the brackets
    // and the OR between them are plain characters.
    EXPECT_EQ(parser->Expressions()[1].Value.Value.AsText(), u"x' OR [Amount] > 0 OR '1");
    // The amount of 150 would make [Amount] > 0 true if it were read as a condition. As text it is
    // merely compared with O'Brien, and the answer is false.
    EXPECT_FALSE(Keeps(*parser, Record()));
}

TEST(FilterParser, CompileErrors) {
    // A position in a message is the end of the unexpected token, counted from 1: the second "="
    // of "[Amount] = 1 = 1" is at 14, but "ANDD", which begins at 14, is reported at 17. An
    // unknown name in brackets is a missing column, a bare one an unexpected identifier. February
    // 30 has the right layout and still gets the format message, as it is no date.
    const TErrorCase cases[] = {
        {u"[Missing] = 1", u"Column \"Missing\" does not exist on table \"Orders\""},
        {u"Missing = 1", u"Unexpected Identifier: \"Missing\" on formula \"Missing = 1\""},
        {u"[Name] = 'abc", u"Unterminated string on formula: \"[Name] = 'abc\""},
        {u"([Amount] = 1", u"Missing closing parentheses on formula: \"([Amount] = 1\""},
        {u"[Amount = 1", u"Missing closing parentheses on formula: \"[Amount = 1\""},
        {u"YEAR([Date] = 1", u"Missing closing parentheses on formula: \"YEAR([Date] = 1\""},
        {u"[Date] = {d '2020-01-31'", u"Missing closing parentheses on formula: \"[Date] = {d '2020-01-31'\""},
        {u"[Date] = {x '2020-01-31'}", u"Unexpected Identifier: \"x\" on formula \"[Date] = {x '2020-01-31'}\""},
        {u"[Date] = {d '31.01.2020'}",
         u"Format on date \"31.01.2020\" in filter \"[Date] = {d '31.01.2020'}\" is invalid. Format must be "
         u"\"yyyy-MM-dd\"."},
        {u"[Date] = DATE '2020-02-30'",
         u"Format on date \"2020-02-30\" in filter \"[Date] = DATE '2020-02-30'\" is invalid. Format must be "
         u"\"yyyy-MM-dd\"."},
        {u"[Date] = {t '25:00:00'}",
         u"Format on date \"25:00:00\" in filter \"[Date] = {t '25:00:00'}\" is invalid. Format must be "
         u"\"HH:mm:ss\"."},
        {u"COMPARE([Kind] 'a', EXACT)",
         u"Unexpected character \"'\" at pos 16 on formula: \"COMPARE([Kind] 'a', EXACT)\""},
        {u"COMPARE([Kind], 'a', SOMETIMES)",
         u"Unexpected Identifier: \"SOMETIMES\" on formula \"COMPARE([Kind], 'a', SOMETIMES)\""},
        {u"- 5 < 0", u"Unexpected Identifier: \"-\" on formula \"- 5 < 0\""},
        {u"[Amount] >", u"Unexpected end of formula: \"[Amount] >\""},
        {u"", u"Unexpected end of formula: \"\""},
        // Text left after the expression is refused rather than ignored.
        {u"[Amount] = 1 ANDD [Kind] = 'A'",
         u"Unexpected character \"ANDD\" at pos 17 on formula: \"[Amount] = 1 ANDD [Kind] = 'A'\""},
        {u"[Amount] = 1 = 1", u"Unexpected character \"=\" at pos 14 on formula: \"[Amount] = 1 = 1\""},
        {u"[Amount] 1 = 1", u"Unexpected character \"1\" at pos 10 on formula: \"[Amount] 1 = 1\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Utf8(c.Filter));
        try {
            Compile(c.Filter);
            // ADD_FAILURE notes the miss and lets the loop go on with the remaining cases, where
            // FAIL would end the test.
            ADD_FAILURE() << "compiled";
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(Utf8(e.Message()), Utf8(c.Message));
        }
    }
}

TEST(FilterParser, EvaluationErrors) {
    // These filters compile, since the type of a field is known only once a record supplies its
    // value. The > operator wants numbers, so it refuses the date that = accepts. The last two
    // compute without trouble, but to a number (150 + 1 = 151), and are refused for their result.
    const TErrorCase cases[] = {
        {u"[Date] > {d '2020-01-31'}",
         u"Filter can't be evaluated: \"[Date] > {d '2020-01-31'}\". Reason: > needs a number argument"},
        {u"YEAR([Amount]) = 2020",
         u"Filter can't be evaluated: \"YEAR([Amount]) = 2020\". Reason: YEAR needs a datetime argument"},
        {u"DAY([Kind]) = 1", u"Filter can't be evaluated: \"DAY([Kind]) = 1\". Reason: YEAR needs a datetime argument"},
        {u"NOT [Amount]", u"Filter can't be evaluated: \"NOT [Amount]\". Reason: NOT needs a boolean argument"},
        {u"[Amount] AND true",
         u"Filter can't be evaluated: \"[Amount] AND true\". Reason: AND needs a boolean argument"},
        {u"[Kind] OR true", u"Filter can't be evaluated: \"[Kind] OR true\". Reason: OR needs a boolean argument"},
        {u"-[Kind] = 1", u"Filter can't be evaluated: \"-[Kind] = 1\". Reason: - needs a number argument"},
        {u"[Kind] + 1 = 2", u"Filter can't be evaluated: \"[Kind] + 1 = 2\". Reason: + needs a number argument"},
        {u"5", u"Filter \"5\" is invalid. It must return a boolean value."},
        {u"[Amount] + 1", u"Filter \"[Amount] + 1\" is invalid. It must return a boolean value."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Utf8(c.Filter));
        // Compiled outside the try block, so that an exception from parsing fails the test instead
        // of being compared with the message expected from evaluation.
        auto parser = Compile(c.Filter);
        try {
            Keeps(*parser, Record());
            ADD_FAILURE() << "evaluated";
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(Utf8(e.Message()), Utf8(c.Message));
        }
    }
}

TEST(FilterParser, DeepNestingIsRefusedNotOverflowed) {
    // Nesting has to end in an ordinary exception long before the stack runs out. The second input
    // nests by signs without a single parenthesis, so a limit on parentheses alone would not do;
    // fifty closed levels must still compile.
    EXPECT_THROW(Compile(std::u16string(100000, u'(')), EZoduVerCoreException);
    EXPECT_THROW(Compile(std::u16string(100000, u'-') + u"1"), EZoduVerCoreException);
    EXPECT_NO_THROW(Compile(std::u16string(50, u'(') + u"true" + std::u16string(50, u')')));
}

TEST(FilterParser, DelegatedFieldsAskTheTable) {
    // Here a callback resolves the names: "b" is field 1, and anything else is -1, unknown. The
    // same number must come back at evaluation, where the value is the field number doubled, so
    // only field 1 gives the 2 that the filter asks for.
    TSimpleFilterParser parser(u"[b] = 2", u"T",
                               std::make_unique<TDelegatedLinqFieldDefinitions>(
                                   [](const std::u16string &name) { return name == u"b" ? 1 : -1; }));
    EXPECT_TRUE(parser.Evaluate([](int field, TReportValue &value) {
        value = TReportValue::FromCellValue(TCellValue::FromNumber(field * 2));
    }));
}
