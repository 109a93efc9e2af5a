// The binary formula codec: text -> tokens -> bytes -> tokens -> text over every function of the
// table and a corpus of operands; the bytes of the cases that the format pins down; the token
// kinds only the binary form carries (jumps, mem tokens, attributes); failures of both sides.
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/MemTokens.h"
#include "sheet/formula/tokens/Ref3dNTokens.h"
#include "sheet/formula/tokens/UserDefinedToken.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/values/Trace.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Checks the formula encoder and decoder against each other and against fixed bytes. RoundTrip
// drives the broad cases: text is parsed, encoded, decoded and encoded again, and text, tokens and
// bytes must agree. That alone would miss a mistake made the same way on both sides, so other
// tests compare with literal hex or build tokens by hand. The workbook is made anew for each test
// and supplies sheets, names and the function cache; where expected bytes hold a name index, the
// order in which names were added matters.
class Biff8Codec : public ::testing::Test {
protected:
    // Total is the first defined name, so its token carries index 1. The pinned bytes of =Total
    // and the second place of _xlfn.XLOOKUP rest on that.
    Biff8Codec() : Book(2) {
        Book.AddNamedFormula(u"Total", 0, u"=Sheet1!$A$1:$A$3");
        Book.RegisterUserFunction(u"MyFunc");
    }

    // text -> tokens -> bytes -> tokens: the text comes back, and the second encoding is the first.
    void RoundTrip(const std::u16string &text, int row = 0, int col = 0, bool relative = false) {
        // Names the formula when a check fails, since the callers loop over many texts.
        SCOPED_TRACE(Utf8(text));
        std::unique_ptr<TParsedTokenList> parsed = ParseCell(Book, text, row, col, relative);
        // The text to compare with is printed from the parsed tokens and not taken from the input,
        // so spelling that the parser settles does not count as a codec error.
        const std::u16string written = Text(Book, *parsed, row, col);
        int part = 0;
        // part receives the length of the token part, which the decoder needs to tell the tokens
        // from the extra data behind them.
        const TBytes bytes = Encode(Book, *parsed, TFormulaType::Cell, &part);
        TBookNames names(Book);
        TFormulaConvertBiff8ToInternal decoder;
        std::unique_ptr<TParsedTokenList> decoded =
            decoder.ConvertPlain(&names, row, col, bytes, 0, part, false, Book.FunctionCache());
        EXPECT_EQ(Utf8(Text(Book, *decoded, row, col)), Utf8(written));
        // Two different token lists can print alike, hence the comparison of the lists besides the
        // text.
        EXPECT_TRUE(parsed->SameTokens(decoded.get())) << DumpTokens(*parsed) << "\n" << DumpTokens(*decoded);
        EXPECT_EQ(Hex(Encode(Book, *decoded)), Hex(bytes));
    }

    TMemoryWorkbook Book;
};

// Picks an argument to suit the kind declared at the position: an area, a 2 by 2 array constant,
// or by turns a number and a text, with 2 at position 0 and "x" at position 1.
std::u16string ArgumentText(const TCellFunctionData &data, int position) {
    switch (ArgKindAt(data, position)) {
    case frReference:
        return u"A1:B2";
    case frArray:
        return u"{1,2;3,4}";
    default:
        return position % 2 ? u"\"x\"" : u"2";
    }
}

} // namespace

TEST_F(Biff8Codec, EveryFunctionOfTheTableRoundTrips) {
    int checked = 0;
    // Goes through the id slots instead of a list of names, so a function added to the table is
    // covered without a change here.
    for (int id = 0; id < FunctionIdSlots; ++id) {
        bool found = false;
        const TCellFunctionData *data = FindFunctionById(id, found);
        // Function 255 stands for a call through a name and has no text of its own to build.
        if (!found || !data || id == FnUserDefined)
            continue;
        // The fewest arguments, and one more where the function takes it.
        for (int count : {data->MinArgs, std::min(data->MinArgs + 1, EffectiveMaxArgs(*data))}) {
            // Where the smallest and largest argument counts are equal, both values of count are
            // the same and the text simply runs twice.
            std::u16string text = u"=" + data->FunctionName + u"(";
            for (int i = 0; i < count; ++i)
                text += (i ? u"," : u"") + ArgumentText(*data, i);
            RoundTrip(text + u")");
        }
        ++checked;
    }
    // Guards against a lookup that finds nothing, with which the loop would pass without testing a
    // single function.
    EXPECT_GT(checked, 400);
}

// The corpus aims at operand kinds and their edges: 65536 is one more than the two-byte integer
// operand holds, "" is a string of length zero, IF(A1,,2) has a missing argument, and SUM( A1 , B1
// ) has spaces that must survive.
TEST_F(Biff8Codec, OperandsAndOperatorsRoundTrip) {
    for (const char16_t *text : {u"=1+2-3*4/5^6&\"a\"",
                                 u"=-A1%",
                                 u"=+A1",
                                 u"=A1<B1",
                                 u"=A1<=B1",
                                 u"=A1=B1",
                                 u"=A1>=B1",
                                 u"=A1>B1",
                                 u"=A1<>B1",
                                 u"=$A$1+A$1+$A1",
                                 u"=SUM(A1:B2 B1:C3)",
                                 u"=SUM((A1,B2))",
                                 u"=SUM(A:A)",
                                 u"=SUM(1:3)",
                                 u"=Sheet2!A1+Sheet2!$B$2:C3",
                                 u"=SUM(Sheet1:Sheet2!A1)",
                                 u"=Total*2",
                                 u"=\"\"",
                                 u"=\"日本語のテキスト\"",
                                 u"=TRUE",
                                 u"=FALSE",
                                 u"=#N/A",
                                 u"=#DIV/0!",
                                 u"=#REF!",
                                 u"=1.5",
                                 u"=65536",
                                 u"=0.000123",
                                 u"=1E+100",
                                 u"={1,\"two\";TRUE,#N/A}",
                                 u"={\"\"}",
                                 u"=IF(A1,,2)",
                                 u"=MyFunc(A1,2)",
                                 u"=XLOOKUP(1,A1:A3,B1:B3)",
                                 u"=IFERROR(1/0,XLOOKUP(2,A:A,B:B))",
                                 u"=SUM( A1 , B1 )",
                                 u"=(1+2)*3",
                                 u"=Sheet2!#REF!",
                                 u"=CHOOSE(2,A1,A2)"})
        RoundTrip(text);
}

// Row 9 and column 3 make the formula's cell D10, so D10 points at itself while A1 lies nine rows
// up and three columns to the left.
TEST_F(Biff8Codec, RelativeFormsRoundTripFromAnotherCell) {
    for (const char16_t *text : {u"=A1+B$2+$C3", u"=SUM(A1:B2)", u"=D10*$A$1"})
        RoundTrip(text, 9, 3, true);
}

// Bytes the format fixes; the class bits of the first token are not part of the check.
TEST_F(Biff8Codec, BytesOfPinnedCases) {
    // Hex holds what follows the id byte. References store the row before the column, low byte
    // first, with C0 in the last byte when both are relative: A1048576 gives FFFF 00C0 and $A$1
    // four zeros. Sheet2!$B$3 puts its external-sheet entry, 0100, in front.
    struct TCase {
        const char16_t *Text;
        const char *Hex;
    } cases[] = {
        // The last row of the large grid is the last row of the old one; whole columns stay whole.
        {u"=A1048576", "ffff00c0"},    {u"=SUM($A:$A)", "0000ffff00000000"},
        {u"=$A$1", "00000000"},        {u"=Sheet2!$B$3", "010002000100"},
        {u"=\"ab\"", "02006162"},      {u"=\"é\x3042\"", "0201e9004230"},
        {u"=1.5", "000000000000f83f"}, {u"=TRUE", "01"},
        {u"=#DIV/0!", "07"},           {u"=Total", "01000000"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(Utf8(c.Text));
        TBytes bytes = Encode(Book, *ParseCell(Book, c.Text));
        ASSERT_FALSE(bytes.empty());
        bytes.erase(bytes.begin());
        if (bytes.size() > 4 && std::u16string(c.Text).find(u"SUM") != std::u16string::npos)
            bytes.resize(8); // the area before the SUM call
        EXPECT_EQ(Hex(bytes), c.Hex);
    }
}

TEST_F(Biff8Codec, RowsAndColumnsOutsideTheOldGridRaise) {
    // Code 0 marks a formula that must encode; 49 is raised for a row and 50 for a column. The
    // cases stand on both sides of each edge: row 65536 fits and 65537 does not, IV fits and IW
    // does not, and the large grid's last row and column pass while their neighbours A1048575 and
    // XFC1 raise.
    struct TCase {
        const char16_t *Text;
        int Code;
    } cases[] = {{u"=A70000", 49}, {u"=A65536", 0}, {u"=A65537", 49},        {u"=IV1", 0},
                 {u"=IW1", 50},    {u"=XFD1", 0},   {u"=SUM(A1:A70000)", 49}, {u"=A1048576", 0},
                 {u"=A1048575", 49}, {u"=XFC1", 50}, {u"=SUM(A:A)", 0}, {u"=SUM(1:1)", 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(Utf8(c.Text));
        std::unique_ptr<TParsedTokenList> tokens = ParseCell(Book, c.Text);
        if (c.Code == 0) {
            EXPECT_NO_THROW(Encode(Book, *tokens));
            continue;
        }
        try {
            Encode(Book, *tokens);
            // Reached only when nothing was thrown; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
        }
    }
    // A #REF! form never raises: its coordinates are lowered to the old grid.
    TParsedTokenList list({new TRefToken(0x2A, 70000, 300, true, true)});
    // Row 70000 and column 300 become 65535 and 255, stored as FFFF and FF00 without relative
    // bits.
    EXPECT_EQ(Hex(Encode(Book, list)), "2affffff00");
    // The smallest row and column that need lowering, so a limit that is off by one would show.
    TParsedTokenList justBeyond({new TRefToken(0x2A, 65536, 256, true, true)});
    EXPECT_EQ(Hex(Encode(Book, justBeyond)), "2affffff00");
}

TEST_F(Biff8Codec, StringConstantsUpTo255Characters) {
    std::u16string longest(255, u'x');
    TBytes bytes = Encode(Book, *ParseCell(Book, u"=\"" + longest + u"\""));
    // One id byte, a count and a flag byte, then one byte for each of the 255 plain characters.
    EXPECT_EQ(bytes.size(), 1u + 2u + 255u);
    EXPECT_EQ(bytes[1], 255);
    // Handed over as a token, which leaves the encoder's own limit as the one under test.
    TParsedTokenList tooLong({new TStrDataToken(longest + u"y")});
    try {
        Encode(Book, tooLong);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 167);
    }
}

TEST_F(Biff8Codec, ArrayConstantGoesToTheExtraData) {
    int part = 0;
    TBytes bytes = Encode(Book, *ParseCell(Book, u"={1,2;TRUE,#N/A}"), TFormulaType::Cell, &part);
    // The token part is the id and seven filler bytes; the values lie behind it.
    ASSERT_EQ(part, 8);
    EXPECT_EQ(Hex(TBytes(bytes.begin() + 1, bytes.begin() + 8)), "00000000000000");
    // Columns and rows come first, each stored less one (01 and 0100), then four values of nine
    // bytes, row by row. The first two pieces of the literal meet inside a byte: joined they read
    // 010100 01 000000000000F03F, the header and the number 1.
    EXPECT_EQ(Hex(TBytes(bytes.begin() + 8, bytes.end())), "0101000"
                                                           "1000000000000f03f"
                                                           "010000000000000040"
                                                           "040100000000000000"
                                                           "102a00000000000000");
}

TEST_F(Biff8Codec, ArrayLimitsRaiseCoreErrors) {
    // Builds a token around an array of the given shape; a text, when given, goes into its first
    // element.
    auto array = [](int rows, int cols, std::u16string text = u"") {
        TFormulaValueArray2 values = NewValueArray(rows, cols);
        if (!text.empty())
            (*values)[0][0] = TSingleFormulaValue::FromString(text);
        return new TArrayDataToken(0x60, values);
    };
    // One past each limit: 257 columns, 65537 rows and a text element of 256 characters.
    struct TCase {
        TArrayDataToken *Token;
        int Code;
    } cases[] = {{array(1, 257), 103}, {array(65537, 1), 104}, {array(1, 1, std::u16string(256, u'a')), 167}};
    for (const TCase &c : cases) {
        TParsedTokenList list({c.Token});
        try {
            Encode(Book, list);
            ADD_FAILURE() << "no error for code " << c.Code;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
        }
        // The list deletes its tokens unless they are detached, so without this line the delete
        // below would free the token a second time.
        list.DetachTokens();
        delete c.Token;
    }
    // The largest arrays and the longest text element are written.
    for (TArrayDataToken *token : {array(1, 256), array(65536, 1), array(1, 1, std::u16string(255, u'a'))}) {
        TParsedTokenList list({token});
        EXPECT_NO_THROW(Encode(Book, list));
        list.DetachTokens();
        delete token;
    }
}

TEST_F(Biff8Codec, RecordKindsReplaceWhatTheyCannotHold) {
    // Replaced means that the whole formula became 1C 2A, the error token with #N/A. The rule is
    // narrow: a conditional format loses Sheet2!A1 but keeps Sheet2!A1:B2, a data validation keeps
    // 3-D cells and areas, and a chart does not hold even the constant 1.
    struct TCase {
        const char16_t *Text;
        TFormulaType Type;
        bool Replaced;
    } cases[] = {
        {u"=A1", TFormulaType::Name, true},           {u"=Sheet1!$A$1", TFormulaType::Name, false},
        {u"=Sheet2!A1", TFormulaType::CondFmt, true}, {u"=Sheet2!A1:B2", TFormulaType::CondFmt, false},
        {u"=A1", TFormulaType::CondFmt, false},       {u"=Sheet2!A1:B2", TFormulaType::DataValidation, false},
        {u"=Sheet2!$A$1", TFormulaType::DataValidation, false},
        {u"=1", TFormulaType::Chart, true},           {u"=Sheet2!A1:B2", TFormulaType::Chart, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(Utf8(c.Text) + " type " + std::to_string(static_cast<int>(c.Type)));
        TBytes bytes = Encode(Book, *ParseCell(Book, c.Text), c.Type);
        // Comparing two booleans covers both directions: a token replaced without need fails as
        // well.
        EXPECT_EQ(Hex(bytes) == "1c2a", c.Replaced) << Hex(bytes);
    }
}

// A name's #REF! read from a package is a 2-D reference error, which a name record cannot hold.
TEST_F(Biff8Codec, AReferenceErrorARecordCannotHoldStaysRefError) {
    // The cell record keeps the reference token itself, 4A with row 0 and both relative bits; the
    // other two records fall back to the error constant 1C with code 17.
    const struct {
        const char16_t *Text;
        TFormulaType Type;
        const char *Bytes;
    } cases[] = {
        {u"=#REF!", TFormulaType::Name, "1c17"},
        {u"=#REF!", TFormulaType::Chart, "1c17"},
        {u"=#REF!", TFormulaType::Cell, "4a000000c0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Hex(Encode(Book, *ParseCell(Book, c.Text), c.Type)), c.Bytes) << Utf8(c.Text);
}

// The binary form has no tables: a reference is written as the area the workbook gives for it, as
// the error it evaluates to, or refused when the workbook gives nothing.
class TTableAreaNames : public TBookNames {
public:
    using TBookNames::TBookNames;
    // Answers with whatever the test put into Area and Known and notes the row it was asked for.
    // The area is filled even when Known is false, so the encoder has to go by the result.
    bool TableReferenceArea(TStructRefToken &, int formulaRow, TTableReferenceArea &area) const override {
        Row = formulaRow;
        area = Area;
        return Known;
    }
    TTableReferenceArea Area;
    bool Known = true;
    // Mutable because the override is const. It starts at -2, which cannot be mistaken for the -1
    // that stands for a formula of no cell.
    mutable int Row = -2;
};

TEST_F(Biff8Codec, TableReferenceIsWrittenAsTheCellsItStandsFor) {
    Book.AddTable(
        1, std::make_shared<TFormulaTable>(u"Sales", TXlsCellRange::Create(1, 1, 4, 2), true, false,
                                              std::vector<TFormulaTableColumn>{{u"Region", 1}, {u"Amount", 2}}));
    std::unique_ptr<TParsedTokenList> list = ParseCell(Book, u"=Sales[Amount]");
    TTableAreaNames names(Book);
    // Encodes the same list each time; only the answer held in names changes between the checks.
    const auto encode = [&] {
        TBytes bytes;
        int part = 0;
        TFormulaConvertInternalToBiff8::Convert(&names, *list, TFormulaType::Cell, bytes, part, 6);
        return Hex(bytes);
    };
    // The values are entry, first row, first column, last row, last column and error code, with
    // 255 for no error. The bytes put both rows ahead of both columns: 3B, then 0300 0100 0300
    // 0100 0100.
    names.Area = {3, 1, 1, 3, 1, 255};
    EXPECT_EQ(encode(), "3b03000100030001000100");
    // The row given to Convert must reach the workbook unchanged.
    EXPECT_EQ(names.Row, 6);
    // Equal corners select the shorter cell form 3A, with one row and one column.
    names.Area = {0, 2, 1, 2, 1, 255};
    EXPECT_EQ(encode(), "3a000002000100");
    // The area of the previous step is still set, which shows that the error wins over it.
    names.Area.ErrorCode = ErrValue;
    EXPECT_EQ(encode(), "1c0f");
    names.Known = false;
    EXPECT_THROW(encode(), EZoduVerCoreException);
}

// IF(A1>0, XLOOKUP(1,$B$1:$B$3,$C$1:$C$3), 0) as the binary form keeps it: the IF jump spans the
// call, so it grows by the five bytes of the name token inserted in front of the call's arguments.
TEST_F(Biff8Codec, NewerFunctionIsCalledThroughItsNameAndJumpsFollow) {
    Book.FindOrAddFunctionName(u"_xlfn.XLOOKUP", 1); // name 2
    const TCellFunctionData *xlookup = FindFunctionByName(u"XLOOKUP");
    const TCellFunctionData &ifData = FunctionById(FnIf);
    TFunctionCache *cache = Book.FunctionCache();
    // Jump targets are token indexes: the IF token aims at 9, the 0 of the last branch, and both
    // gotos at 12, one past the final token, which stands for the end of the formula. The name
    // token is not in the list; the encoder has to add it.
    TParsedTokenList list({new TRefToken(0x44, 0, 0, false, false), new TIntDataToken(0), OperatorToken(0x0D),
                           new TAttrOptIfToken(9), new TIntDataToken(1),
                           new TAreaToken(0x25, 0, 2, 1, 1, true, true, true, true),
                           new TAreaToken(0x25, 0, 2, 2, 2, true, true, true, true),
                           FunctionTokenFor(0x42, *xlookup, 3, cache), new TAttrGotoToken(12), new TIntDataToken(0),
                           new TAttrGotoToken(12), FunctionTokenFor(0x42, ifData, 3, cache)});
    int part = 0;
    TBytes bytes = Encode(Book, list, TFormulaType::Cell, &part);
    // The IF jump is 0x22, or 34 bytes: 5 for the name, 3 for the number, 9 for each area, 4 for
    // the call and 4 for the goto. A goto stores its distance less one, so 11 bytes give 0A and 4
    // give 03. XLOOKUP is called with 4 arguments, its own three and the name.
    EXPECT_EQ(Hex(bytes), Hex(FromHex("440000 00c0 1e0000 0d 19022200 2302000000 1e0100 250000020001000100 "
                                      "250000020002000200 4204ff00 19080a00 1e0000 19080300 42030100")));
    std::unique_ptr<TParsedTokenList> decoded = Decode(Book, bytes, part);
    // Decoding folds the name back into the function token, so the decoded list has no extra
    // entry.
    EXPECT_TRUE(list.SameTokens(decoded.get())) << DumpTokens(*decoded);
    EXPECT_EQ(Utf8(Text(Book, *decoded)), "=IF(A1>0,XLOOKUP(1,$B$1:$B$3,$C$1:$C$3),0)");
}

TEST_F(Biff8Codec, NewerFunctionWithoutItsNameRaises) {
    // A workbook of its own, without the name _xlfn.IFERROR that the call needs.
    TMemoryWorkbook bare(1);
    TParsedTokenList list({new TIntDataToken(1), new TIntDataToken(2),
                           FunctionTokenFor(0x42, *FindFunctionByName(u"IFERROR"), 2, bare.FunctionCache())});
    try {
        Encode(bare, list);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 52);
        // The message has to tell which name is missing.
        EXPECT_NE(Utf8(e.Message()).find("_xlfn.IFERROR"), std::string::npos);
    }
    // Without a name list the name token is written with index 0.
    TBytes bytes;
    int part = 0;
    TFormulaConvertInternalToBiff8::Convert(nullptr, list, TFormulaType::Cell, bytes, part);
    // The call states 3 arguments for two values because the name in front is one of them.
    EXPECT_EQ(Hex(bytes), "23000000001e01001e02004203ff00");
}

// CHOOSE(1,2,3) with its jump table: n = 2 takes 4 + 6 bytes and gives three targets.
TEST_F(Biff8Codec, ChooseJumpTable) {
    // Both gotos lead to byte 31, the end of the formula. The first ends at byte 20 and stores 10,
    // the second ends at byte 27 and stores 3, each one less than the distance.
    const TBytes bytes = FromHex("1e0100 1904020006000d001400 1e0200 19080a00 1e0300 19080300 42036400");
    std::unique_ptr<TParsedTokenList> list = Decode(Book, bytes);
    ASSERT_EQ(list->Count(), 7);
    auto *choose = dynamic_cast<TAttrOptChooseToken *>(list->GetItem(1));
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(*choose->ChooseTargets, (std::vector<int>{2, 4, 6}));
    // Index 7 equals the number of tokens, so the goto leads to the end.
    EXPECT_EQ(static_cast<TAttrGotoToken *>(list->GetItem(3))->JumpTarget, 7);
    EXPECT_EQ(Hex(Encode(Book, *list)), Hex(bytes));
    EXPECT_EQ(Utf8(Text(Book, *list)), "=CHOOSE(1,2,3)");

    // A flag byte of 0 reads as a goto; an attribute of an unknown kind (0x20) is dropped, and a
    // jump onto it lands on the token after it.
    list = Decode(Book, FromHex("1e0100 1904020006000d001000 1e0200 19000e00 1e0300 19200000 19080300 42036400"));
    // The bytes hold eight tokens. The unknown attribute goes, the later indexes move down by one,
    // and the end is again 7.
    ASSERT_EQ(list->Count(), 7);
    ASSERT_NE(dynamic_cast<TAttrGotoToken *>(list->GetItem(3)), nullptr);
    EXPECT_EQ(static_cast<TAttrGotoToken *>(list->GetItem(3))->JumpTarget, 7);
    // The third entry, 0x10, leads from byte 7 to byte 23, where the dropped attribute stood;
    // index 5 is now the goto that followed it.
    EXPECT_EQ(*dynamic_cast<TAttrOptChooseToken *>(list->GetItem(1))->ChooseTargets, (std::vector<int>{2, 4, 5}));
}

// =SUM(A1:B2) behind a mem area with its precomputed area, a volatile mark and spaces.
TEST_F(Biff8Codec, AttributesAndMemTokensSurviveALoadAndSave) {
    const TBytes bytes = FromHex("19010000 2600000000 0900 2500000100 00c001c0 19100000 19400002 1e0100 03");
    // The token lengths in order, with the first token counted as its id and three bytes, 32 in
    // all. The ten bytes appended to full are the mem area's ranges.
    const int part = 1 + 3 + 7 + 9 + 4 + 4 + 3 + 1;
    TBytes full = bytes;
    for (std::uint8_t b : FromHex("0100 0000 0100 0000 0100"))
        full.push_back(b);
    std::unique_ptr<TParsedTokenList> list = Decode(Book, full, part);
    EXPECT_EQ(list->GetItem(0), AttrVolatileToken());
    auto *mem = dynamic_cast<TMemAreaToken *>(list->GetItem(1));
    ASSERT_NE(mem, nullptr);
    // The stored length 9 covers exactly the nine bytes of the area token, so the mem area ends at
    // index 3, the SUM attribute.
    EXPECT_EQ(mem->MemEnd, 3);
    ASSERT_EQ(mem->Ranges->size(), 1u);
    EXPECT_EQ((*mem->Ranges)[0], (TRefRange{0, 0, 1, 1}));
    EXPECT_EQ(list->GetItem(3), AttrSumToken());
    EXPECT_EQ(Hex(Encode(Book, *list)), Hex(full));
    // The two spaces before the 1 come from the attribute 19 40 00 02, whose last byte is their
    // number.
    EXPECT_EQ(Utf8(Text(Book, *list)), "=SUM(A1:B2)+  1");
    // Two formulas share the one volatile mark.
    std::unique_ptr<TParsedTokenList> again = Decode(Book, full, part);
    // Compares addresses and not contents, because the encoder recognises the volatile mark by its
    // address.
    EXPECT_EQ(again->GetItem(0), list->GetItem(0));
}

TEST_F(Biff8Codec, MemLengthsFollowTheEncodedSize) {
    // A mem func over a 3-D area whose length the writer computes from the token indexes.
    TParsedTokenList list({new TMemFuncToken(0x29, 2), new TArea3dToken(0x3B, 1, 0, 1, 0, 1, true, true, true, true),
                           new TMemErrToken(0x27, 4, 0), new TRefToken(0x2A, 0, 0, true, true)});
    // The 3-D area takes 11 bytes, hence 0B, and the lost reference 5, hence 05. The ends were
    // given as token indexes 2 and 4, the second being the end of the list.
    EXPECT_EQ(Hex(Encode(Book, list)), Hex(FromHex("290b00 3b0100000001000000010027000000000500 2a00000000")));
    // The first of a mem error's four bytes is its error code; it is kept but written back as zero.
    std::unique_ptr<TParsedTokenList> read = Decode(Book, FromHex("27070000000500 2a00000000"));
    auto *error = dynamic_cast<TMemErrToken *>(read->GetItem(0));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->ErrorCode, 7);
    EXPECT_EQ(Hex(Encode(Book, *read)), Hex(FromHex("27000000000500 2a00000000")));
}

TEST_F(Biff8Codec, WholeColumnsAndRowsReadIntoTheLargeGridStayWholeAndCellsStayCells) {
    // Rows 0 to FFFF span the full height of the old grid, so the last row is widened to 1048575
    // on reading.
    std::unique_ptr<TParsedTokenList> list = Decode(Book, FromHex("250000ffff00c000c0"));
    auto *area = dynamic_cast<TAreaToken *>(list->GetItem(0));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Row2, 1048575);
    EXPECT_EQ(Utf8(Text(Book, *list)), "=A:A");
    // A cell or area on the old grid's last row or column is that cell, not the large grid's last.
    const std::pair<const char *, const char *> cases[] = {
        {"240100ff00", "=$IV$2"},         {"24ffff0000", "=$A$65536"},
        {"24ffffff00", "=$IV$65536"},     {"250400ffff0000ff00", "=$5:$65536"},
        {"25000000000000ff00", "=$1:$1"}, {"250000ffff0200ff00", "=$C:$IV"},
        {"24fefffe00", "=$IU$65535"},     {"250000feff0000fe00", "=$A$1:$IU$65535"},
    };
    // An area over the full width or height prints as whole rows or columns: rows 4 to 65535 over
    // columns 0 to 255 are $5:$65536, where the last row keeps its old number.
    for (const auto &[hex, text] : cases) {
        list = Decode(Book, FromHex(hex));
        // The text is the check that tells the two grids apart, since rows 65536 and 1048576
        // encode to the same bytes.
        EXPECT_EQ(Utf8(Text(Book, *list)), text) << hex;
        EXPECT_EQ(Hex(Encode(Book, *list)), Hex(FromHex(hex)));
    }
    // A cell past the old grid's end is saved on its last row or column, and read back as every
    // reader of the .xls reads it.
    for (const auto &[text, back] : {std::pair{u"=A1048576", "=A65536"}, std::pair{u"=XFD1", "=IV1"}})
        EXPECT_EQ(Utf8(Text(Book, *Decode(Book, Encode(Book, *ParseCell(Book, text, 0, 0, false))))), back);
}

TEST_F(Biff8Codec, CallThroughANameThatIsNoBuiltInFunctionStaysACall) {
    // FindOrAddFunctionName gives a 0-based index, while the name token in the bytes holds it
    // 1-based.
    const int name = Book.FindOrAddFunctionName(u"_xlfn.NOSUCHTHING", 1) + 1;
    bool subtotal = false, aggregate = false;
    TBookNames names(Book);
    TFormulaConvertBiff8ToInternal decoder;
    TBytes bytes = FromHex("2300000000 1e0100 4202ff00");
    // Sets the low byte of the name index, which is zero in the literal; the high byte stays zero.
    bytes[1] = static_cast<std::uint8_t>(name);
    std::unique_ptr<TParsedTokenList> list = decoder.Convert(&names, 0, 0, bytes, 0, static_cast<int>(bytes.size()),
                                                             false, subtotal, aggregate, false, Book.FunctionCache());
    // Name, argument and call stay three tokens, because there is no built-in function to fold the
    // name into.
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(static_cast<TBaseFunctionToken *>(list->GetItem(2))->FunctionData->FunctionId, FnUserDefined);
    EXPECT_EQ(Utf8(Text(Book, *list)), "=_xlfn.NOSUCHTHING(1)");
}

TEST_F(Biff8Codec, SubtotalAndAggregateAreReported) {
    const int name = Book.FindOrAddFunctionName(u"_xlfn.AGGREGATE", 1) + 1;
    TBookNames names(Book);
    TFormulaConvertBiff8ToInternal decoder;
    bool subtotal = false, aggregate = false;
    // The call is function 0x0158, which is 344, with two arguments: the number 9 and an area.
    TBytes bytes = FromHex("1e0900 250000020000000000 42025801");
    decoder.Convert(&names, 0, 0, bytes, 0, static_cast<int>(bytes.size()), false, subtotal, aggregate, false,
                    Book.FunctionCache());
    EXPECT_TRUE(subtotal);
    EXPECT_FALSE(aggregate);
    // Here the call is function 255 with 4 arguments: the name in front and the three values after
    // it.
    bytes = FromHex("2300000000 1e0900 1e0600 250000020000000000 4204ff00");
    bytes[1] = static_cast<std::uint8_t>(name);
    std::unique_ptr<TParsedTokenList> list = decoder.Convert(&names, 0, 0, bytes, 0, static_cast<int>(bytes.size()),
                                                             false, subtotal, aggregate, false, Book.FunctionCache());
    // The variable was true after the first conversion, so this also shows that Convert clears a
    // flag it has no reason to set.
    EXPECT_FALSE(subtotal);
    EXPECT_TRUE(aggregate);
    EXPECT_EQ(Utf8(Text(Book, *list)), "=AGGREGATE(9,6,$A$1:$A$3)");
}

TEST_F(Biff8Codec, UnknownFunctionNumbersShareOnePlaceholder) {
    // 0x02BC is 700, the number that appears in the placeholder's name.
    std::unique_ptr<TParsedTokenList> a = Decode(Book, FromHex("1e0100 4201bc02"));
    std::unique_ptr<TParsedTokenList> b = Decode(Book, FromHex("1e0200 4201bc02"));
    auto *fa = static_cast<TBaseFunctionToken *>(a->GetItem(1));
    auto *fb = static_cast<TBaseFunctionToken *>(b->GetItem(1));
    EXPECT_EQ(Utf8(fa->FunctionData->FunctionName), "Unknown700");
    // Compares pointers: two formulas decoded separately must refer to the same function data.
    EXPECT_EQ(fa->FunctionData, fb->FunctionData);
    // It computes to #N/A and is recorded as a function the engine does not implement.
    TWorkbookInfo info(&Book, 1, 0, 0, 1, 1, 0, 0, false);
    TCalcState state;
    TFormulaValue value;
    a->EvalFormula(&info, &state, value, 0);
    EXPECT_EQ(value.AsErrorCode(), ErrNA);
    ASSERT_EQ(Book.Unsupported.size(), 1u);
    EXPECT_EQ(Book.Unsupported[0].first, 1);
    EXPECT_EQ(Utf8(Book.Unsupported[0].second), "Unknown700");
    // A fixed-argument call of an unknown number cannot be read: the formula is unsupported.
    try {
        // Id 0x41 carries no argument count, so without a known function nothing tells how many
        // operands it takes.
        Decode(Book, FromHex("1e0100 41bc02"));
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 8);
    }
}

// A macro sheet's command call reads with its stored argument count and writes back the same bytes.
TEST_F(Biff8Codec, MacroCommandCallsReadAndWriteBackUnchanged) {
    // The bytes 01 80 are the function number 0x8001; its high bit must come back when the call is
    // written.
    const TBytes bytes = FromHex("1e0100 1e0200 22020180");
    std::unique_ptr<TParsedTokenList> list = Decode(Book, bytes);
    ASSERT_EQ(list->Count(), 3);
    auto *call = static_cast<TBaseFunctionToken *>(list->GetItem(2));
    EXPECT_EQ(Utf8(call->FunctionData->FunctionName), "OPEN");
    EXPECT_EQ(call->FunctionData->ParamKinds, u"V");
    EXPECT_EQ(Utf8(Text(Book, *list)), "=OPEN(1,2)");
    const std::string written = Hex(Encode(Book, *list));
    // Makes sure the string is long enough for substr. Its last eight digits are the four bytes of
    // the call.
    ASSERT_GE(written.size(), 8u);
    EXPECT_EQ(written.substr(written.size() - 8), "22020180");
}

TEST_F(Biff8Codec, UnsupportedTokenFailsOrLoadsEmptyInRecovery) {
    // The id 0x18 stands between a valid number and an operator, so the reader fails in the middle
    // of a formula.
    const TBytes bytes = FromHex("1e0100 18 03");
    TBookNames names(Book);
    TFormulaConvertBiff8ToInternal decoder;
    try {
        decoder.ConvertPlain(&names, 4, 2, bytes, 0, static_cast<int>(bytes.size()), false, Book.FunctionCache());
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 8);
        // Row 4 and column 2 are counted from 0 but named from 1 in the message.
        EXPECT_EQ(Utf8(e.Message()), "Error reading formula at row 5, column 3. Token Id: 0x18 is not supported");
    }
    names.Recover = true;
    std::vector<int> traced;
    // The hook is set through a static call and captures a local vector by reference, so it is
    // taken off again right after the conversion.
    TZoduVerTrace::SetOnError([&](const TZoduVerErrorInfo &info) { traced.push_back(info.ErrorKind); });
    std::unique_ptr<TParsedTokenList> list =
        decoder.ConvertPlain(&names, 4, 2, bytes, 0, static_cast<int>(bytes.size()), false, Book.FunctionCache());
    TZoduVerTrace::SetOnError(nullptr);
    // The number read before the unsupported token is dropped too: recovery gives an empty list
    // and not part of a formula.
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(traced, std::vector<int>{1537});
}

TEST_F(Biff8Codec, LocalThreeDReferencesReadAsPlainOnes) {
    struct TLocal : IExternSheetTable {
        // Only entry 0 counts as this workbook, so the second reference, through entry 1, must
        // stay 3-D.
        bool IsLocalBook(int index) const override { return index == 0; }
    } local;
    TBookNames names(Book);
    TFormulaConvertBiff8ToInternal decoder;
    decoder.SetLocalReferences(&local);
    const TBytes bytes = FromHex("5a000001000100 3d01000000000000000000");
    bool s = false, a = false;
    // The null function cache is enough here, as the formula has no function token or array
    // constant.
    std::unique_ptr<TParsedTokenList> list =
        decoder.Convert(&names, 0, 0, bytes, 0, static_cast<int>(bytes.size()), false, s, a, false, nullptr);
    // 0x5A is the value class of 0x3A, and the 2-D reference keeps that class: 0x24 becomes 0x44.
    EXPECT_EQ(list->GetItem(0)->GetId(), 0x44);
    EXPECT_EQ(list->GetItem(1)->GetId(), 0x3D);
}

TEST_F(Biff8Codec, RelativeThreeDFormsResolveAgainstTheCell) {
    // Sheet2!B2 seen from C3 in a shared formula: offsets -1, -1.
    const TBytes bytes = FromHex("5a0000ffffffc0");
    std::unique_ptr<TParsedTokenList> list = Decode(Book, bytes, -1, true);
    auto *ref = dynamic_cast<TRef3dNToken *>(list->GetItem(0));
    ASSERT_NE(ref, nullptr);
    // The token stores distances, so the same one gives row 1 seen from row 2 and row 9 seen from
    // row 10.
    EXPECT_EQ(ref->RowFrom(2), 1);
    EXPECT_EQ(ref->ColFrom(2), 1);
    EXPECT_EQ(ref->RowFrom(10), 9);
    // The literals carry entry 0. Before printing, the low byte of the entry is replaced with the
    // one the workbook gives for Sheet2.
    const auto sheet2 = static_cast<std::uint8_t>(Book.ResolveQualifier(u"Sheet2"));
    TBytes cell = bytes, area = FromHex("7b0000 ffff 0100 ffc0 00c0");
    cell[1] = area[1] = sheet2;
    EXPECT_EQ(Utf8(Text(Book, *Decode(Book, cell, -1, true), 2, 2)), "=Sheet2!B2");
    // Rows -1 to +1 and columns -1 to 0 around C3 give B2:C4.
    EXPECT_EQ(Utf8(Text(Book, *Decode(Book, area, -1, true), 2, 2)), "=Sheet2!B2:C4");
    EXPECT_EQ(Hex(Encode(Book, *list)), Hex(bytes));
}

namespace {

// Joins the kinds of its parameters, so a test sees what the decoded call handed over.
class TParameterKinds : public TUserDefinedFunction {
public:
    using TUserDefinedFunction::TUserDefinedFunction;
    // A space follows every parameter, so the result shows their number and order. Anything that
    // is neither an array nor a reference appears as its own text.
    TFormulaValue Compute(const TUdfEventArgs &, const std::vector<TFormulaValue> &parameters) override {
        std::u16string kinds;
        for (const TFormulaValue &p : parameters)
            kinds += p.IsArray() ? u"array " : p.IsCellRange() || p.IsCellAddress() ? u"ref " : p.ToString() + u" ";
        return TFormulaValue::FromString(kinds);
    }
};

// Error elements of an array constant keep their own codes.
TEST_F(Biff8Codec, ArrayConstantErrorsKeepTheirCodes) {
    // One text lays the errors out as a row and the other as a column; together they cover seven
    // error codes.
    for (const char16_t *text : {u"={#NULL!,#DIV/0!,#VALUE!,#REF!}", u"={#NAME?;#NUM!;#N/A}"})
        RoundTrip(text);
}

} // namespace

TEST_F(Biff8Codec, UserFunctionCallsRoundTripAndComputeAfterDecoding) {
    // The fixture registers MyFunc by name only; computing a result needs this implementation.
    Book.AddUserFunction(ufsWorkbook, 0, std::make_unique<TParameterKinds>(u"MyFunc"));
    // In the nested case the inner call gives "1 " and the outer one adds a space of its own,
    // hence the two before the exclamation mark. The case with 1+1 shows that an expression
    // arrives as its value.
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"=MyFunc()", ""},
        {u"=MyFunc(A1:B2,{1,2},\"t\")", "ref array t "},
        {u"=MyFunc(Sheet2!A1,Total,1+1)", "ref ref 2 "},
        {u"=MyFunc(MyFunc(1))&\"!\"", "1  !"},
        {u"=MyFunc(2)&MyFunc(3)", "2 3 "},
    };
    for (const auto &[text, expected] : cases) {
        RoundTrip(text);
        SCOPED_TRACE(Utf8(text));
        std::unique_ptr<TParsedTokenList> parsed = ParseCell(Book, text);
        int part = 0;
        const TBytes bytes = Encode(Book, *parsed, TFormulaType::Cell, &part);
        // Decoded once more because RoundTrip keeps its own lists to itself.
        std::unique_ptr<TParsedTokenList> decoded = Decode(Book, bytes, part);
        bool call = false;
        for (TBaseParsedToken *t : decoded->Tokens())
            call = call || dynamic_cast<TUserDefinedToken *>(t) != nullptr;
        // Makes sure that the value checked below comes from a decoded user function token.
        EXPECT_TRUE(call) << DumpTokens(*decoded);
        TWorkbookInfo info(&Book, 1, 0, 0, 1, 1, 0, 0, false);
        TCalcState state;
        TFormulaValue result;
        decoded->EvalFormula(&info, &state, result, 0);
        EXPECT_EQ(Utf8(result.ToString()), expected);
    }
    Book.ClearUserFunctions(ufsWorkbook);
}
