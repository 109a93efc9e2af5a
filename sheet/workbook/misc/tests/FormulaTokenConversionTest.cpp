// Formulas given as presentation tokens: each kind of token, the failures, and openpyxl's formula
// texts taken to presentation tokens and back without a change.
#include <gtest/gtest.h>

#include <sstream>

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/expressions/TokensToExpression.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/misc/FormulaTokenConversion.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::string Utf8(const std::u16string &text) {
    const TBytes bytes = TUTF8Encoding().GetBytes(text);
    return std::string(bytes.begin(), bytes.end());
}

// The span only views the string's bytes, so the text has to outlive the call; the result is a new
// string.
std::u16string Utf16(const std::string &text) {
    return TUTF8Encoding().GetString(std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
}

// Fixture with a main book and a second one linked to it as Other.xlsx. GoogleTest builds it anew
// for each test, so names and external references that one test adds to the book do not reach the
// next.
class TokenConversion : public ::testing::Test {
protected:
    TokenConversion() : book(2), other(1) {
        // Comes first so that the function names used in the tests can be found.
        RegisterWorksheetFunctions();
        other.AddTable(1, std::make_shared<TFormulaTable>(u"Rates", TXlsCellRange::Create(1, 1, 3, 1), true, false,
                                                          std::vector<TFormulaTableColumn>{{u"Rate", 1}}));
        other.AddNamedFormula(u"Rate", 0, u"=Sheet1!$A$2");
        book.LinkWorkbook(u"Other.xlsx", &other);
        book.AddTable(
            1, std::make_shared<TFormulaTable>(u"Sales", TXlsCellRange::Create(1, 1, 4, 2), true, false,
                                               std::vector<TFormulaTableColumn>{{u"Region", 1}, {u"Amount", 2}}));
        book.AddNamedFormula(u"Total", 0, u"=Sheet1!$B$2");
        // The second argument is the scope: 0 is the whole workbook and 2 is Sheet2. Total and
        // Local differ in this, which the name look-up test relies on.
        book.AddNamedFormula(u"Local", 2, u"=Sheet2!$A$1");
        book.RegisterUserFunction(u"MyFunc");
        // A user function's call carries the function's name as its first operand, so MyFunc needs
        // an entry among the names as well as its registration.
        book.FindOrAddFunctionName(u"MyFunc", 0);
    }
    // Tokens are created with new by the callers, handed to the list and not deleted here. The 4
    // is no upper limit, since some tests pass six tokens.
    std::unique_ptr<TParsedTokenList> Convert(std::initializer_list<TToken *> items) {
        TTokenList list(4);
        for (TToken *t : items)
            list.Add(t);
        return ConvertTokensToParsed(book, list);
    }
    // Full token numbers, with the operand class in them: a cell reference is 0x24 as a reference
    // and 0x44 as a value. Use this where the class is what is being tested.
    std::vector<int> Ids(const TParsedTokenList &tokens) {
        std::vector<int> ids;
        for (int i = 0; i < tokens.Count(); ++i)
            ids.push_back(tokens.GetItem(i)->GetId());
        return ids;
    }
    // Numbers without the operand class, so 0x24 and 0x44 compare equal. Use this where only the
    // kind and order of the tokens matter.
    std::vector<int> BaseIds(const TParsedTokenList &tokens) {
        std::vector<int> ids;
        for (int i = 0; i < tokens.Count(); ++i)
            ids.push_back(tokens.GetItem(i)->GetBaseId());
        return ids;
    }
    // Gives 0 when the conversion succeeds. The message is written only on a core error, so a
    // string reused between calls keeps its old text if the next call does not throw; any other
    // exception leaves the helper.
    int CoreErrorOf(std::initializer_list<TToken *> items, std::u16string *message = nullptr) {
        try {
            Convert(items);
        } catch (const EZoduVerCoreException &e) {
            if (message)
                *message = e.Message();
            return e.ErrorCode();
        }
        return 0;
    }
    std::u16string Text(const TParsedTokenList &tokens) {
        TFormulaTextOptions options;
        options.Workbook = &book;
        // Row 9 and column 4 are also what the tests pass to ParseFormulaText. The two have to
        // agree, or relative references would come out shifted in the text.
        options.CellRow = 9;
        options.CellCol = 4;
        return FormulaToText(tokens, options);
    }
    TMemoryWorkbook book, other;
};

TEST_F(TokenConversion, ReferencesCountFromZero) {
    // The flags come in the order row, column: here the row is relative and the column absolute,
    // that is $A1. Row 1 and column 1 become 0 and 0.
    auto tokens = Convert({new TTokenCellAddress(u"", TCellAddress(1, 1, false, true))});
    ASSERT_EQ(Ids(*tokens), std::vector<int>{tkRef});
    auto *ref = static_cast<TRefToken *>(tokens->GetItem(0));
    EXPECT_EQ(ref->Row, 0);
    EXPECT_EQ(ref->Col, 0);
    EXPECT_FALSE(ref->RowAbsolute);
    EXPECT_TRUE(ref->ColAbsolute);
    // The numbers are top row 2, left column 3, bottom row 4 and right column 5, and the flags
    // follow the same order. Both rows are absolute and both columns relative, hence C$2:E$4.
    tokens = Convert({new TTokenCellRange(u"", u"Sheet1", u"Sheet2", {2, 3, 4, 5}, {true, false, true, false})});
    EXPECT_EQ(Utf8(Text(*tokens)), "='Sheet1:Sheet2'!C$2:E$4") << "rows and columns with their own flags";
}

TEST_F(TokenConversion, ConstantsTakeTheSmallestToken) {
    // The integer token holds an unsigned 16-bit number, so 65535 is the last value that fits.
    // 65536, 2.5 and -1 each need the token with a full double.
    struct {
        TFormulaValue Value;
        int Id;
    } const cases[] = {
        {TFormulaValue::FromNumber(0), tkInt},      {TFormulaValue::FromNumber(65535), tkInt},
        {TFormulaValue::FromNumber(65536), tkNum},  {TFormulaValue::FromNumber(2.5), tkNum},
        {TFormulaValue::FromNumber(-1), tkNum},     {TFormulaValue::FromError(7), tkErr},
        {TFormulaValue::FromBoolean(true), tkBool}, {TFormulaValue::FromString(u"x"), tkStr},
        {TFormulaValue::FromString(u""), tkStr},
    };
    for (const auto &c : cases) {
        auto tokens = Convert({new TTokenData(c.Value)});
        EXPECT_EQ(Ids(*tokens), std::vector<int>{c.Id}) << Utf8(c.Value.ToString());
    }
}

TEST_F(TokenConversion, FunctionsGetTheirClassedNumber) {
    // 0x41 is a call with a fixed number of arguments and 0x42 one that stores its count, both
    // returning a value. INDEX can return a reference, so it gets the reference class of the same
    // call, 0x22.
    struct {
        const char16_t *Name;
        int Arguments;
        int Id;
    } const cases[] = {
        {u"ABS", 1, 0x41}, {u"SUM", 3, 0x42}, {u"SUM", 254, 0x42}, {u"INDEX", 2, 0x22}, {u"PI", 0, 0x41}};
    for (const auto &c : cases) {
        auto tokens = Convert({new TTokenFunction(c.Name, c.Arguments)});
        ASSERT_EQ(tokens->Count(), 1);
        EXPECT_EQ(tokens->GetItem(0)->GetId(), c.Id) << Utf8(c.Name);
        EXPECT_EQ(tokens->GetItem(0)->ArgCount, c.Arguments);
    }
    std::u16string message;
    // 254 arguments pass in the table above, so 255 is the first count refused.
    EXPECT_EQ(CoreErrorOf({new TTokenFunction(u"SUM", 255)}, &message), 32);
    EXPECT_NE(message.find(u"\"SUM\""), std::u16string::npos);
    // The empty function name marks a call whose function is the name operand before it. The
    // presented count leaves that name out and the parsed one includes it: 254 becomes 255 and is
    // refused, while 253 becomes 254 and passes.
    EXPECT_EQ(CoreErrorOf({new TTokenName(u"MyFunc", u"", u""), new TTokenFunction(u"", 254)}), 32)
        << "a user function counts its name";
    auto tokens = Convert({new TTokenName(u"MyFunc", u"", u""), new TTokenFunction(u"", 253)});
    EXPECT_EQ(tokens->GetItem(1)->ArgCount, 254);
}

// An add-in function's call presents its name operand as a bare name, which converts back to the
// add-in book's name; a bare name that is neither a name nor an add-in function stays an error.
TEST_F(TokenConversion, AddInFunctionCallsKeepTheirName) {
    const auto number = [](double n) { return new TTokenData(TFormulaValue::FromNumber(n)); };
    // In reverse Polish order: 1, the name, 45000 and 1, then a call taking two arguments plus the
    // name, then the plus sign joining the first 1 to the result. The name must be recognised as
    // the call's operand although two arguments stand between them.
    auto tokens = Convert({number(1), new TTokenName(u"EDATE", u"", u""), number(45000), number(1),
                           new TTokenFunction(u"", 2), new TTokenOperator(3)});
    EXPECT_EQ(BaseIds(*tokens), (std::vector<int>{tkInt, tkNameX, tkInt, tkInt, tkFuncVar, 3}));
    // Two arguments and the name operand.
    EXPECT_EQ(tokens->GetItem(4)->ArgCount, 3);
    EXPECT_EQ(Utf8(Text(*tokens)), "=1+EDATE(45000,1)");
    // EDATE is the first add-in function this fresh book meets, so its name has index 1 in the
    // add-in book.
    EXPECT_EQ(Utf8(book.AddInFunctionName(tokens->GetItem(1)->GetExternSheet(), 1)), "EDATE");
    EXPECT_EQ(CoreErrorOf({new TTokenName(u"NOSUCHFUNCTION", u"", u""), number(1), new TTokenFunction(u"", 1)}), 52);

    // The second text nests one add-in call in another and the third puts one inside a user
    // function's call, so each name has to be paired with its own call.
    for (const char16_t *text :
         {u"=1+EDATE(45000,1)", u"=EDATE(EDATE(45000,1),YEARFRAC(1,2))", u"=MyFunc(EDATE(1,2))"}) {
        std::unique_ptr<TParsedTokenList> parsed = ParseFormulaText(&book, 1, text, 9, 4);
        std::shared_ptr<ITokenList> presented = TokensToExpression(&book, *parsed);
        std::unique_ptr<TParsedTokenList> converted = ConvertTokensToParsed(book, *presented);
        EXPECT_EQ(BaseIds(*converted), BaseIds(*parsed)) << Utf8(text);
        EXPECT_EQ(Utf8(Text(*converted)), Utf8(text));
    }
}

TEST_F(TokenConversion, OperatorsTurnTheirOperandsIntoValues) {
    // Parentheses and blanks are not operands. Unary minus (19) has to look back past both to
    // reach the reference, which then changes from 0x24 to 0x44.
    auto tokens = Convert({new TTokenCellAddress(u"", TCellAddress(1, 1, false, false)), new TTokenParenthesis(),
                           new TTokenWhitespace(1, 0, 0), new TTokenOperator(19)});
    EXPECT_EQ(Ids(*tokens), (std::vector<int>{0x44, tkParen, tkAttr, tkUMinus}));
    // A binary operator changes both operands, not just the nearest one.
    tokens = Convert({new TTokenCellAddress(u"", TCellAddress(1, 1, false, false)),
                      new TTokenCellAddress(u"", TCellAddress(2, 1, false, false)), new TTokenOperator(3)});
    EXPECT_EQ(Ids(*tokens), (std::vector<int>{0x44, 0x44, 3}));
    // A name plus INDEX(A1:B2,1,2): the name is the other operand, not the function's last argument.
    tokens = Convert({new TTokenName(u"Total", u"", u""),
                      new TTokenCellRange(u"", u"", u"", {1, 1, 2, 2}, {false, false, false, false}),
                      new TTokenData(TFormulaValue::FromNumber(1)), new TTokenData(TFormulaValue::FromNumber(2)),
                      new TTokenFunction(u"INDEX", 3), new TTokenOperator(3)});
    // Finding the left operand means stepping back over the whole INDEX call, its three arguments
    // included. Total becomes a value (0x43) and so does the call (0x42 instead of 0x22), while
    // the area inside the call keeps its reference class.
    EXPECT_EQ(Ids(*tokens), (std::vector<int>{0x43, tkArea, tkInt, tkInt, 0x42, 3}));
    std::u16string message;
    // Multiplication (5) finds its right operand but nothing to the left of it.
    EXPECT_EQ(CoreErrorOf({new TTokenData(TFormulaValue::FromNumber(1)), new TTokenOperator(5)}, &message), 22);
    EXPECT_NE(message.find(u"Token formula"), std::u16string::npos);
    // A parenthesis alone does not count as the operand that percent (20) needs.
    EXPECT_EQ(CoreErrorOf({new TTokenParenthesis(), new TTokenOperator(20)}), 22);
}

TEST_F(TokenConversion, WhitespaceKinds) {
    // Kind is 2 * position + line break while the line break is 0 or 1 and the position 0 to 2: a
    // line break at position 2 gives 2 * 2 + 1 = 5. The last two rows lie outside those ranges and
    // fall back to kind 0.
    struct {
        int LineBreak, Position, Kind;
    } const cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}, {0, 2, 4}, {1, 2, 5}, {2, 0, 0}, {0, 3, 0}};
    for (const auto &c : cases) {
        auto tokens = Convert({new TTokenWhitespace(3, c.LineBreak, c.Position)});
        auto *space = dynamic_cast<TAttrSpaceToken *>(tokens->GetItem(0));
        ASSERT_TRUE(space);
        EXPECT_EQ(space->SpaceKind, c.Kind) << c.LineBreak << "," << c.Position;
        EXPECT_EQ(space->SpaceCount, 3);
    }
}

TEST_F(TokenConversion, NamesAreLookedUpInTheirScope) {
    auto tokens = Convert({new TTokenName(u"Total", u"", u""), new TTokenName(u"Local", u"Sheet2", u"")});
    ASSERT_EQ(Ids(*tokens), (std::vector<int>{tkName, tkName}));
    // The token counts names from 1 and the book's look-up from 0, hence the + 1.
    EXPECT_EQ(static_cast<TNameToken *>(tokens->GetItem(0))->NameIndex, book.FindNameIndexForSheet(u"Total", 0) + 1);
    EXPECT_EQ(static_cast<TNameToken *>(tokens->GetItem(1))->NameIndex, book.FindNameIndexForSheet(u"Local", 2) + 1);
    std::u16string message;
    EXPECT_EQ(CoreErrorOf({new TTokenName(u"Missing", u"", u"")}, &message), 52);
    EXPECT_NE(message.find(u"\"Missing\""), std::u16string::npos);
    EXPECT_EQ(CoreErrorOf({new TTokenName(u"Local", u"", u"")}), 52) << "a sheet's name is not the workbook's";
    // The workbook's name through a sheet without one of its own keeps the sheet, both ways.
    tokens = Convert({new TTokenName(u"Total", u"Sheet2", u"")});
    // A plain name token has no room for a sheet, so the name goes through an external sheet
    // reference and Sheet2 survives into the text.
    ASSERT_EQ(BaseIds(*tokens), (std::vector<int>{tkNameX}));
    EXPECT_EQ(Utf8(Text(*tokens)), "=Sheet2!Total");
    std::shared_ptr<ITokenList> presented = TokensToExpression(&book, *tokens);
    ASSERT_EQ(presented->Count(), 1);
    std::unique_ptr<TParsedTokenList> back = ConvertTokensToParsed(book, *presented);
    ASSERT_TRUE(back);
    EXPECT_EQ(Utf8(Text(*back)), "=Sheet2!Total");

    // A linked book's name is an external name; one the book does not define is no name at all.
    tokens = Convert({new TTokenName(u"Rate", u"", u"Other.xlsx"), new TTokenData(TFormulaValue::FromNumber(2)),
                      new TTokenOperator(5)});
    // The base numbers are compared because the multiplication turns the name into a value, which
    // changes its full number.
    ASSERT_EQ(BaseIds(*tokens), (std::vector<int>{tkNameX, tkInt, 5}));
    EXPECT_EQ(Utf8(Text(*tokens)), "=[Other.xlsx]!Rate*2");
    // The message gives the name with its book in brackets, so it can be told from a missing name
    // of this workbook.
    EXPECT_EQ(CoreErrorOf({new TTokenName(u"Elsewhere", u"", u"Other.xlsx")}, &message), 52);
    EXPECT_NE(message.find(u"\"[Other.xlsx]Elsewhere\""), std::u16string::npos);
    // A book that was never linked, and below it a sheet the linked book does not have, end in the
    // same error as an undefined name.
    EXPECT_EQ(CoreErrorOf({new TTokenName(u"Rate", u"", u"Unlinked.xlsx")}), 52);
    EXPECT_EQ(CoreErrorOf({new TTokenName(u"Rate", u"NoSheet", u"Other.xlsx")}), 52);
}

TEST_F(TokenConversion, TokensThatSayNothingAddNothing) {
    // Five tokens go in and three come out. Range operator 3 lies beyond the known codes 0 to 2
    // and the unsupported token has no counterpart, so both vanish without an error. The two
    // reference errors differ in their arguments and give a 3-D area error and a plain one.
    auto tokens = Convert({new TTokenRangeOp(3), new TTokenUnsupported(), new TTokenMissingArgument(),
                           new TTokenReferenceError(1, 1, 0), new TTokenReferenceError(0, 0, 0)});
    EXPECT_EQ(Ids(*tokens), (std::vector<int>{tkMissArg, tkAreaErr3d, tkRefErr}));
}

TEST_F(TokenConversion, StructuredReferencesOfAnotherBookUseItsTableSheet) {
    // The token names a book and a table but no sheet. The conversion has to find Rates in the
    // linked book to learn that it is on Sheet1.
    auto tokens = Convert({new TTokenStructuredReference(u"Other.xlsx", u"Rates", u"Rate", u"Rate", u"", 0, 0, 0)});
    auto *ref = dynamic_cast<TStructRefToken *>(tokens->GetItem(0));
    ASSERT_TRUE(ref);
    bool external = false;
    std::u16string file, first, last;
    // ReferenceIndex is only a number in the main book's table of external references, so the book
    // is asked which file and sheets it stands for.
    ASSERT_TRUE(book.ExternalBookInfo(ref->ReferenceIndex, external, file, first, last));
    EXPECT_TRUE(external);
    EXPECT_EQ(file, u"Other.xlsx");
    EXPECT_EQ(first, u"Sheet1");
    // With a structured reference, an unlinked book is a look-up error of the workbook (27) and
    // not the unknown name error 52.
    EXPECT_EQ(CoreErrorOf({new TTokenStructuredReference(u"Missing.xlsx", u"T", u"", u"", u"", 0, 0, 0)}), 27);
}

// openpyxl's formula texts, parsed, presented as tokens and converted back: the same tokens and text.
TEST_F(TokenConversion, PeerFormulasSurviveTheirPresentation) {
    TTempFolder folder;
    std::string out;
    // The script prints one formula a line, without the leading equals sign, which is put back
    // before parsing.
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", KV_TEST_DATA "/formulas_workbook.py", "formulas", folder.File("formulas.xlsx")},
                   &out),
        0);
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        SCOPED_TRACE(line);
        const std::u16string text = u"=" + Utf16(line);
        std::unique_ptr<TParsedTokenList> parsed = ParseFormulaText(&book, 1, text, 9, 4);
        std::shared_ptr<ITokenList> presented = TokensToExpression(&book, *parsed);
        std::unique_ptr<TParsedTokenList> converted = ConvertTokensToParsed(book, *presented);
        // Function arguments keep the class the function's own return class gives them.
        EXPECT_EQ(BaseIds(*converted), BaseIds(*parsed));
        // Compared with the text of the parsed tokens and not with openpyxl's line, so a
        // difference in spelling that comes from writing the text does not count as a conversion
        // failure.
        EXPECT_EQ(Utf8(Text(*converted)), Utf8(Text(*parsed)));
    }
    // Guards against a script that prints little or nothing, in which case the loop would pass
    // without checking much.
    EXPECT_GT(count, 10);
}

TEST_F(TokenConversion, RangeOperatorsAndNewerFunctionsTakeTheirTokens) {
    // Presentation codes 0, 1 and 2 stand for union, intersection and range.
    const std::pair<int, int> operators[] = {{0, tkUnion}, {1, tkIsect}, {2, tkRange}};
    for (const auto &[code, id] : operators) {
        auto tokens = Convert({new TTokenRangeOp(code)});
        EXPECT_EQ(Ids(*tokens), std::vector<int>{id}) << code;
    }
    // IFNA has two arguments, fixed, but is newer than the 97-2003 format: a variable-count call.
    auto tokens = Convert({new TTokenData(TFormulaValue::FromNumber(1)), new TTokenData(TFormulaValue::FromNumber(2)),
                           new TTokenFunction(u"IFNA", 2)});
    ASSERT_EQ(tokens->Count(), 3);
    EXPECT_EQ(tokens->GetItem(2)->GetId(), 0x42);
    EXPECT_EQ(tokens->GetItem(2)->ArgCount, 2);
}

} // namespace
} // namespace sheet
