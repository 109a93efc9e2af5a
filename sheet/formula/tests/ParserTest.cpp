// Formula texts through the parser and converter: the token sequence of good texts, the core
// error of bad ones, and the text written back.
#include <gtest/gtest.h>

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/parser/BaseFormulaParser.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// A row pairs a formula text with its expected dump. In the dump, operands come before their
// operator, a trailing "v" marks a token of value class, and "SUM/2v" gives the argument count.
// Blanks are tokens too: "sp0:n" counts blanks, "sp1:n" line breaks and "sp4:n" blanks before a
// closing bracket. "x1!" is the number of a sheet reference.
struct TParseCase {
    const char *Text;
    const char *Tokens;
};

// The fixture is built anew for each test, so a test may switch the book to R1C1, accept unknown
// names or link other books without affecting the next one. Within a single test such changes do
// last, and several expectations depend on that.
class ParserTest : public ::testing::Test {
protected:
    TMemoryWorkbook Book{2};
    void SetUp() override {
        // The order of these two calls fixes the numbers the dumps show: Name1 is name1 and Name2
        // is name2. The first new name that a parse adds is therefore name3, and another name
        // added here would shift those expectations.
        Book.AddNamedFormula(u"Name1", 0, u"=Sheet1!$A$1");
        Book.AddNamedFormula(u"Name2", 0, u"=Sheet1!$B$2");
        // The table lets texts such as "=Sales[Amount]" resolve. An unknown table (Nope) and an
        // unknown column of this one (Sales[x]) are refused with different codes, 15 and 200.
        Book.AddTable(
            1, std::make_shared<TFormulaTable>(u"Sales", TXlsCellRange::Create(1, 1, 4, 2), true, false,
                                                  std::vector<TFormulaTableColumn>{{u"Region", 1}, {u"Amount", 2}}));
    }
    // Nothing is caught here: a text the parser refuses throws out of the calling test and fails
    // it. Texts expected to be refused go through ErrorOf.
    std::string Dump(const char *text) { return DumpTokens(*ParseFormulaText(&Book, 1, U16(text))); }
    // Gives the core error code of a refused text, or -1 when it parses. Exceptions of other types
    // pass through and fail the test. The parse works on the shared Book, so whatever an accepted
    // text adds to it stays.
    int ErrorOf(const std::u16string &text) {
        try {
            ParseFormulaText(&Book, 1, text);
        } catch (const EZoduVerCoreException &e) {
            return e.ErrorCode();
        }
        return -1;
    }
};

// Operators come out in order of binding. Unary minus binds tighter than "^", so "=-2^2" is
// (-2)^2, and "^" groups to the left, so "=2^3^2" is (2^3)^2 = 64 and not 512. A comma inside an
// argument list separates arguments, while one inside its own brackets is a union: SUM(A1,B1) has
// two arguments, SUM((A1,B1)) has one.
TEST_F(ParserTest, GoodTextsGiveTheirTokensInReversePolishOrder) {
    // Some blanks carry meaning and some vanish. Between two references a blank is the
    // intersection operator and leaves no space token. Before a comma it is dropped, as in
    // "=SUM(A1 ,B1)", but after the comma it is kept ahead of B1. "\r\n" counts as one line break.
    // COUNT(,) has two missing arguments, whereas COUNT( ) has none.
    const TParseCase cases[] = {
        {"=1+2*3", "1 2 3 * +"},
        {"=(1+2)*3", "1 2 + () 3 *"},
        {"=-2^2", "2 u- 2 ^"},
        {"=1--1", "1 1 u- -"},
        {"=A1%%", "A1v % %"},
        {"=2^3^2", "2 3 ^ 2 ^"},
        {"=SUM(A1:B2 B1:C3)", "A1:B2 B1:C3 isect SUM/1v"},
        {"=SUM((A1,B1))", "A1 B1 union () SUM/1v"},
        {"=SUM(A1,B1)", "A1 B1 SUM/2v"},
        {"=PI()", "PI/0v"},
        {"=COUNT(,)", "miss miss COUNT/2v"},
        {"=COUNT(1,)", "1 miss COUNT/2v"},
        {"=COUNT( )", "sp4:1 COUNT/0v"},
        {"= A1", "sp0:1 A1v"},
        {"=A1 + 2", "A1v sp0:1 2 sp0:1 +"},
        {"=A:A", "A$1:A$1048576v"},
        {"=1:1", "$A1:$XFD1v"},
        {"=$B$2", "$B$2v"},
        {"=#N/A", "err42"},
        {"=#REF!", "#REF!"},
        {"=A1<>B1", "A1v B1v <>"},
        {"=A1>=B1", "A1v B1v >="},
        {"=Name1:Name2", "name1 name2 range"},
        {"=SUM(1)*2", "1 SUM/1v 2 *"},
        {"=IF(1,2,3)", "1 2 3 IF/3v"},
        {"=Sheet2!B3", "x1!B3"},
        {"='Sheet2'!A1:B2", "x1!A1:B2"},
        {"=Sales[Amount]", "table(Sales)"},
        {"=\"a\"\"b\"", "\"a\"b\""},
        {"=1E+5", "100000"},
        {"=1.5", "1.5"},
        {"=TRUE", "TRUE"},
        {"={1,2;3,4}", "array2x2"},
        {"=CALL(\"lib\",\"fn\")", "\"lib\" \"fn\" CALL/2v"},
        {"=EXECUTE(\"app\",\"cmd\")", "\"app\" \"cmd\" EXECUTE/2v"},
        {"=XFD1", "XFD1v"},
        {"=1=2&3+4*5^6%", "1 2 3 4 5 6 % ^ * + & ="},
        {"=1*2+3<4", "1 2 * 3 + 4 <"},
        {"=1-2-3&4&5", "1 2 - 3 - 4 & 5 &"},
        {"=10/2*5^2^3", "10 2 / 5 2 ^ 3 ^ *"},
        {"=1<2>=3", "1 2 < 3 >="},
        {"=-A1%^2", "A1v u- % 2 ^"},
        {"={1, 2 ;3,4}", "array2x2"},
        {"=+1", "1 u+"},
        {"=-+-1", "1 u- u+ u-"},
        {"=#NULL!", "err0"},
        {"=#div/0!", "err7"},
        {"=#VALUE!", "err15"},
        {"=#NAME?", "err29"},
        {"=#NUM!", "err36"},
        {"=#GETTING_DATA", "err43"},
        {"=true", "TRUE"},
        {"=False", "FALSE"},
        {"=TRUE()", "TRUE/0v"},
        {"=.5", "0.5"},
        {"=1e3", "1000"},
        {"=2.5E-1", "0.25"},
        {"=a1", "A1v"},
        {"=$A:$B", "$A$1:$B$1048576v"},
        {"=$3:$4", "$A$3:$XFD$4v"},
        {"=SUM(A1 ,B1)", "A1 B1 SUM/2v"},
        {"=SUM(A1, B1)", "A1 sp0:1 B1 SUM/2v"},
        {"=SUM(A1 )", "A1 sp4:1 SUM/1v"},
        {"=A1:B2 B1:C3:D4", "A1:B2 B1:C3 isect D4 range"},
        {"=(A1:B2) (B1:C3)", "A1:B2 () B1:C3 () isect"},
        {"=1\r\n+2", "1 2 sp1:1 +"},
        {"=SUM(Name1)", "name1 SUM/1v"},
        {"=Sheet1:Sheet2!A1", "x2!A1"},
        {"={-1,\"a\"\"b\";TRUE,#N/A}", "array2x2"},
        {"=\"\"", "\"\""},
        {"=IF(1,,)", "1 miss miss IF/3v"},
    };
    for (const TParseCase &c : cases)
        EXPECT_EQ(Dump(c.Text), c.Tokens) << c.Text;
}

// The code tells how the text went wrong. Text that ends too early gives 20, as in "=1+", and an
// unexpected character gives 14, as in "=1)". An unclosed quote gives 12, a wrong argument count
// 19 and an unknown function 24. A text without its leading "=" gives 21.
TEST_F(ParserTest, BadTextsRaiseTheirCoreError) {
    // Grid limits show up as code 13: XFE is one column past XFD, and 1048577 is one row past the
    // last. Array rows must be equally long, so both {1,2;3} and {1;2,3} give 102. The "_xlfn."
    // prefix is not accepted in display text, hence code 24 for it here.
    const std::pair<const char *, int> cases[] = {
        {"=", 20},          {"A1", 21},
        {"=A1 ", 14},       {"=XFE1", 13},
        {"=#FOO", 13},      {"={1,2;3}", 102},
        {"={1,,2}", 207},   {"={\"a,b\"}", 12},
        {"=A1=>B1", 14},    {"=ROUND(1)", 19},
        {"=FOO(1)", 24},    {"=SUM(1", 20},
        {"=(1", 17},        {"=\"abc", 12},
        {"={1,x}", 208},    {"={#BAD}", 105},
        {"=Nope[x]", 15},   {"=Sales[x]", 200},
        {"=Sales[[a]", 14}, {"=1+", 20},
        {"=Sheet9!A1", 9},  {"=ROUND(1,2,3)", 19},
        {"=A1048577", 13},  {"=XFD1048577", 13},
        {"=Sales[[Region]][Amount]", 14},
        {"=A1==B1", 14},    {"=1)", 14},
        {"=(1))", 14},      {"=1 2", 14},
        {"=1E", 13},        {"=_xlfn.STDEV.S(1,2)", 24},
        {"=SUM(1,", 20},    {"=SUM(1;2)", 14},
        {"={1,2", 17},      {"={\"a\"b\"}", 12},
        {"={1;2,3}", 102},  {"={#N/A!}", 105},
        {"=#NUL", 13},      {"=#", 13},
        {"='Sheet2!A1", 12}, {"=[Book", 12},
        {"={=1}", 208},      {"{=1", 20},
        {"=SUM(A1:)", 14},  {"=A1:", 20},
    };
    for (const auto &[text, code] : cases)
        EXPECT_EQ(ErrorOf(U16(text)), code) << text;
}

// The two limits are tested apart. The deeply nested text is only 1 + 300 + 1 + 300 = 602
// characters long, so it can fail on depth but not on length; the long sum has no brackets at all.
TEST_F(ParserTest, NestingAndLengthAreLimited) {
    std::u16string deep = u"=" + std::u16string(300, u'(') + u"1" + std::u16string(300, u')');
    EXPECT_EQ(ErrorOf(deep), 22);
    std::u16string ok = u"=" + std::u16string(100, u'(') + u"1" + std::u16string(100, u')');
    EXPECT_EQ(ErrorOf(ok), -1);
    std::u16string sum = u"=";
    // The text starts at one character and grows by two, so the loop ends at 8201. The closing "1"
    // makes it 8202, which is over the length limit and still a well-formed sum.
    while (sum.size() < 8200)
        sum += u"1+";
    sum += u"1";
    EXPECT_EQ(ErrorOf(sum), 10);
}

// The refusal has to be checked before the flag is set, because an accepted name is added to the
// book and is then known. The two dumps depend on their order as well: NewName takes number 3 and
// MyUdf number 4.
TEST_F(ParserTest, UnknownNamesAreAcceptedOnlyWhenTheWorkbookAllows) {
    EXPECT_EQ(ErrorOf(u"=NewName"), 13);
    Book.AcceptUnrecognisedIdentifiers = true;
    EXPECT_EQ(Dump("=NewName"), "name3");
    // A call to an unknown function becomes USER.DEFINED with the function's name as its first
    // operand. The count of 2 is therefore the name plus the single typed argument.
    EXPECT_EQ(Dump("=MyUdf(1)"), "name4 1 USER.DEFINED/2v");
}

TEST_F(ParserTest, FileTextRefusesWhatDisplayTextRefusesWhenItCouldNotBeWrittenBack) {
    // An empty or unquotable name, a sheet-qualified built-in function, and an unknown name on a
    // sheet the workbook does not have (its qualifier would be lost).
    for (const char16_t *text : {u"=Sheet2!", u"=''", u"=''''", u"=Sheet2!IF()", u"=Sheet2!''", u"=Missing!Later",
                                 u"=Sheet1:Sheet2!Later"}) {
        // Starting from -1 shows whether file text mode refused the text at all. Comparing the
        // codes alone would not be enough, since two accepted texts would both give -1 and count
        // as equal.
        int fileCode = -1;
        try {
            // The list is declared before the converter that receives its address, so it is
            // destroyed after it. Keep this order.
            TPendingStructRefList pending;
            TFormulaConvertTextToInternal c(&Book, 1, text);
            c.UseFileTextMode(&pending);
            c.Parse();
        } catch (const EZoduVerCoreException &e) {
            fileCode = e.ErrorCode();
        }
        EXPECT_NE(fileCode, -1) << Utf8(text);
        EXPECT_EQ(fileCode, ErrorOf(text)) << Utf8(text);
    }
    // Names the workbook does not know yet still load from a file.
    TPendingStructRefList pending;
    // The book does not accept unknown names here, so display text with Later or Unknown would be
    // refused. File text mode alone makes the difference.
    TFormulaConvertTextToInternal c(&Book, 1, u"=Sheet2!Later+Unknown(1)");
    c.UseFileTextMode(&pending);
    EXPECT_NO_THROW(c.Parse());
}

// Rows and columns of the base cell count from 0, so (4, 2) is C5. From there R[1]C is C6 and
// RC[-1] is B5, while R1C1 is fixed at $A$1 and R2 is the whole second row. Both the book's R1C1
// mode and the base cell must be set before Parse, which resolves the offsets.
TEST_F(ParserTest, R1C1TextsAreReadRelativeToTheFormulaCell) {
    Book.SetR1C1(true);
    TFormulaConvertTextToInternal c(&Book, 1, u"=R1C1+R[1]C+RC[-1]+R2");
    c.SetBaseCell(4, 2);
    c.Parse();
    EXPECT_EQ(DumpTokens(*c.DetachResult()), "$A$1v C6v + B5v + $A$2:$XFD$2v +");
    // From the first cell: offsets before the first row or column wrap round to the last ones.
    const TParseCase fromA1[] = {
        {"=R[-1]C", "A1048576v"},
        {"=RC[-1]", "XFD1v"},
        {"=RC", "A1v"},
        {"=r1c1", "$A$1v"},
        {"=C3", "$C$1:$C$1048576v"},
        {"=R[1]C[1]:R[2]C[2]", "B2:C3v"},
        {"=SUM(R1C1:R2C1)", "$A$1:$A$2 SUM/1v"},
    };
    for (const TParseCase &t : fromA1) {
        TFormulaConvertTextToInternal a(&Book, 1, U16(t.Text));
        // From row 0, R[-1] leads to row -1, which wraps by the 1048576 rows of the grid to the
        // last one. In the same way C[-1] from column A gives XFD.
        a.SetBaseCell(0, 0);
        a.Parse();
        EXPECT_EQ(DumpTokens(*a.DetachResult()), t.Tokens) << t.Text;
    }
}

TEST_F(ParserTest, AReferenceEndsWhereANameCouldNotGoOn) {
    // Each text's tokens, the text they are written back as, and the same tokens from that text. A
    // whole row R:R is written R, but as an operand of ":" it keeps both ends, so that the text
    // stays the same on every rewrite; names are new ones, in turn.
    struct TCase {
        // Selects the notation for reading and for writing alike. The two have to agree, because
        // the written text is parsed again.
        bool R1C1;
        const char16_t *Text;
        const char *Tokens;
        const char16_t *Written;
    };
    // The order of these rows matters. A name accepted in one row stays in the book, so a later
    // row with the same name shows its earlier number: "R.x" is name6 in two rows and "B2.x" is
    // name8 in two. Removing or moving a row changes the numbers after it.
    const TCase cases[] = {
        {true, u"=R:R:R\uFFFD\uFFFD", "$A5:$XFD5 name3 range", u"=R:R:R\uFFFD\uFFFD"},
        {true, u"=R:R\uFFFD", "$A5:$XFD5 name4 range", u"=R:R:R\uFFFD"},
        {true, u"=R:Rx", "$A5:$XFD5 name5 range", u"=R:R:Rx"},
        {true, u"=R[1]:R.x", "$A6:$XFD6 name6 range", u"=R[1]:R[1]:R.x"},
        {true, u"=R1C1:R.x", "$A$1 name6 range", u"=R1C1:R.x"},
        {true, u"=Sheet2!R:R\uFFFD", "x1!$A5:$XFD5 name4 range", u"=Sheet2!R:R:R\uFFFD"},
        {true, u"=R:R:R:R:R", "$A5:$XFD5 $A5:$XFD5 range $A5:$XFD5 range", u"=R:R:R:R:R:R"},
        {true, u"=R:R+R2:R3", "$A5:$XFD5v $A$2:$XFD$3v +", u"=R+R2:R3"},
        {false, u"=A1:A1\uFFFD", "A1 name7 range", u"=A1:A1\uFFFD"},
        {false, u"=A1:B2.x", "A1 name8 range", u"=A1:B2.x"},
        {false, u"=A1:B2?", "A1 name9 range", u"=A1:B2?"},
        {false, u"=Sheet2!A1:B2.x", "x1!A1 name8 range", u"=Sheet2!A1:B2.x"},
        {false, u"=A1.x", "name10", u"=A1.x"},
    };
    Book.AcceptUnrecognisedIdentifiers = true;
    for (const TCase &c : cases) {
        Book.SetR1C1(c.R1C1);
        // A bare R means the row of the base cell. With row 4 counted from 0, that is row 5, which
        // explains $A5:$XFD5 in the expected tokens.
        auto parse = [&](const std::u16string &text) {
            TFormulaConvertTextToInternal converter(&Book, 1, text);
            converter.SetBaseCell(4, 2);
            converter.Parse();
            return converter.DetachResult();
        };
        TFormulaTextOptions o;
        o.Workbook = &Book;
        // The writer needs the same cell as the parse. With another one, relative references would
        // be written with different offsets and the second parse would not give the same tokens.
        o.CellRow = 4;
        o.CellCol = 2;
        o.R1C1 = c.R1C1;
        auto tokens = parse(c.Text);
        const std::u16string written = FormulaToText(*tokens, o);
        // By now the first parse has added the new names, so this one finds them under the same
        // numbers. That is why both token lists can be compared with one expected dump.
        auto again = parse(written);
        EXPECT_EQ(DumpTokens(*tokens), c.Tokens) << Utf8(c.Text);
        EXPECT_EQ(Utf8(written), Utf8(c.Written)) << Utf8(c.Text);
        EXPECT_EQ(DumpTokens(*again), c.Tokens) << Utf8(c.Text);
        EXPECT_EQ(Utf8(FormulaToText(*again, o)), Utf8(c.Written)) << Utf8(c.Text);
    }
}

// The id of an array token holds its class: 0x40 is the value class and 0x60 the array class. At
// the top level or as an operand of "+" the constant takes the value class, and as an argument of
// SUM or SUMPRODUCT the array class.
TEST_F(ParserTest, ArrayConstantsTakeTheClassTheirPlaceAsks) {
    const std::pair<const char *, int> cases[] = {
        {"={1,2}", 0x40},
        {"=1+{1,2}", 0x40},
        {"=SUMPRODUCT({1,2})", 0x60},
        {"=SUM({1,2})", 0x60},
    };
    for (const auto &[text, id] : cases) {
        auto tokens = ParseFormulaText(&Book, 1, U16(text));
        // Points into the token list, so it is valid only while that list lives. Should a formula
        // hold several array constants, the last one would be checked.
        const TBaseParsedToken *array = nullptr;
        for (const TBaseParsedToken *t : tokens->Tokens())
            if (dynamic_cast<const TArrayDataToken *>(t))
                array = t;
        // An ASSERT rather than an EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(array, nullptr) << text;
        EXPECT_EQ(array->GetId(), id) << text;
    }
    // A parse that fails after its array constant leaves no token behind.
    EXPECT_EQ(ErrorOf(u"=1+{1,2}+"), 20);
    EXPECT_EQ(ErrorOf(u"=SUM({1,2},"), 20);
}

// Compares token addresses, not contents. SUM with two arguments is one object in both formulas,
// while a different argument count or class gives another object. Changing a function token in
// place would therefore change other formulas of the workbook too.
TEST_F(ParserTest, FunctionTokensAreSharedPerWorkbook) {
    auto a = ParseFormulaText(&Book, 1, u"=SUM(A1,B1)");
    auto b = ParseFormulaText(&Book, 1, u"=SUM(C1,D1)");
    auto c = ParseFormulaText(&Book, 1, u"=SUM(C1)");
    EXPECT_EQ(a->GetItem(2), b->GetItem(2));
    EXPECT_NE(a->GetItem(2), c->GetItem(1));
    // The inner SUM is at index 2, after A1 and B1, and SUMPRODUCT follows it. Being an argument
    // of SUMPRODUCT gives it the array class, so its id is 0x62 instead of 0x42.
    auto arr = ParseFormulaText(&Book, 1, u"=SUMPRODUCT(SUM(A1,B1))");
    EXPECT_NE(arr->GetItem(2), a->GetItem(2)); // array class: another shared token
    EXPECT_EQ(arr->GetItem(2)->GetId(), 0x62);
    EXPECT_EQ(a->GetItem(2)->GetId(), 0x42);
}

// These texts survive unchanged because the tokens keep blanks, line breaks, brackets and the
// typed form of table references. Texts that the writer normalises do not belong in this list:
// "=1E+5", for instance, is held as 100000.
TEST_F(ParserTest, TextsAreWrittenBackAsTyped) {
    const char *texts[] = {"=1+2*3",
                           "=(1+2)*3",
                           "=-2^2",
                           "=A1 + 2",
                           "=SUM(A1:B2 B1:C3)",
                           "=SUM((A1,B1))",
                           "=COUNT( )",
                           "=A:A",
                           "=1:1",
                           "=$B$2",
                           "=#N/A",
                           "=Sheet2!B3",
                           "=\"a\"\"b\"",
                           "=1.5",
                           "={1,2;3,4}",
                           "=Sales[Amount]",
                           "=Sales[]",
                           "=Sales[#All]",
                           "=Sales[[#Headers],[Region]]",
                           "=Sales[[#Headers], [Region]]",
                           "=Sales[ [#Data],[Amount] ]",
                           "=Sales[[Region]:[Amount]]",
                           "=Sales[[#Headers],[#Data],[Region]:[Amount]]",
                           "=Sales[@Amount]",
                           "=Sales[@[Region]:[Amount]]",
                           "=SUM(Sales[#Totals])",
                           "=Name1:Name2",
                           "=CALL(\"lib\",\"fn\")",
                           "=1E+20",
                           "=TRUE",
                           "=IF(1, 2, 3)",
                           "=SUM(A1:B2 \n\nB1:C3)",
                           "=(((((((((((((((((((( 1 ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) )+ 2"};
    for (const char *text : texts) {
        auto tokens = ParseFormulaText(&Book, 1, U16(text));
        TFormulaTextOptions o;
        // The writer needs the workbook because tokens refer to names, sheets and tables by number
        // or key, not by the text that was typed.
        o.Workbook = &Book;
        EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), text);
    }
}

// One token list is written in three ways. Relative references are kept as offsets from the base
// cell C5: A1 is four rows up and two columns left, hence R[-4]C[-2], while the absolute $B$2
// becomes R2C2 wherever the cell is.
TEST_F(ParserTest, WriterKnowsR1C1FileTextAndRelativeTokens) {
    TFormulaConvertTextToInternal c(&Book, 1, u"=A1+$B$2+STDEV.S(1)", true, true);
    c.SetBaseCell(4, 2);
    c.Parse();
    auto tokens = c.DetachResult();
    TFormulaTextOptions o;
    o.Workbook = &Book;
    o.CellRow = 4;
    o.CellCol = 2;
    EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), "=A1+$B$2+STDEV.S(1)");
    // File text has no leading "=" and writes STDEV.S with the "_xlfn." prefix. The flag is
    // switched off again below so that the R1C1 check sees display text.
    o.FileText = true;
    EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), "A1+$B$2+_xlfn.STDEV.S(1)");
    o.FileText = false;
    o.R1C1 = true;
    EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), "=R[-4]C[-2]+R2C2+STDEV.S(1)");
    // A list without tokens gives an empty text, without even the "=".
    TParsedTokenList empty;
    EXPECT_EQ(Utf8(FormulaToText(empty, o)), "");
}

// A token the writer has no text for is named by its id in hexadecimal.
TEST_F(ParserTest, TheWriterRefusesATokenItCannotShowByItsId) {
    // An ordinary name token is given an id that the writer does not handle, which reaches the
    // error path without needing a formula text that produces such a token.
    auto *stray = new TNameToken(tkName, 1);
    stray->SetId(0x18);
    TParsedTokenList list({stray});
    TFormulaTextOptions o;
    o.Workbook = &Book;
    try {
        FormulaToText(list, o);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 10);
        EXPECT_EQ(Utf8(e.Message()), "Error reading formula, Token Id: 0x18 is not supported");
    }
}

// A string constant of 256 characters is refused only where the caller asks for the check; the
// writer refuses one longer than its limit the same way.
TEST_F(ParserTest, LongStringConstantsAreRefusedOnlyWhenChecked) {
    const std::u16string longest(255, u'x'), tooLong(256, u'x');
    // The check is set on the converter before Parse. Passing false yields a token longer than 255
    // characters, which the writer checks below need.
    auto parse = [&](const std::u16string &text, bool check) {
        TFormulaConvertTextToInternal c(&Book, 1, u"=\"" + text + u"\"", true, true);
        c.SetCheckStringLength(check);
        c.Parse();
        return c.DetachResult();
    };
    EXPECT_NE(parse(longest, true), nullptr);
    auto unchecked = parse(tooLong, false);
    try {
        parse(tooLong, true);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 167);
    }
    // The writer's limit is inclusive. With the default setting and with 256, the 256 characters
    // are written, giving 256 + 3 = 259 in total; with 255 they are refused under the same code as
    // in the parser.
    TFormulaTextOptions o;
    o.Workbook = &Book;
    EXPECT_EQ(FormulaToText(*unchecked, o).size(), 259u); // "=" and the quotes
    o.MaxStringLength = 256;
    EXPECT_EQ(FormulaToText(*unchecked, o).size(), 259u); // "=" and the quotes
    o.MaxStringLength = 255;
    try {
        FormulaToText(*unchecked, o);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 167);
    }
}

// Shown, a number has the 15 digits of the formula bar; in a file, or evaluated again, it keeps the
// digits that read back as the same double.
TEST_F(ParserTest, NumbersInFilesReadBackAsTheSameDouble) {
    // Collects the doubles in token order, from number tokens and from array constants, so that
    // two parses can be compared value by value and not by their text.
    auto numbers = [](const TParsedTokenList &list) {
        std::vector<double> found;
        for (int i = 0; i < list.Count(); ++i) {
            if (auto *n = dynamic_cast<TNumDataToken *>(list.GetItem(i)))
                found.push_back(n->Value);
            else if (auto *a = dynamic_cast<TArrayDataToken *>(list.GetItem(i)))
                for (const auto &row : *a->ArrayData)
                    for (const TSingleFormulaValue &v : row)
                        found.push_back(v.Number);
        }
        return found;
    };
    // The columns are the typed text, the shown text and the file text. 0.7083333333333334 is
    // shown with 15 digits, ending in 333, but filed as 0.70833333333333337, which reads back as
    // the same double. 0.1 is filed as it stands, since its short form already does so.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"=0.7083333333333334*1", "=0.708333333333333*1", "=0.70833333333333337*1"},
        {"=0.1+2.5", "=0.1+2.5", "=0.1+2.5"},
        {"=123456789.12345678", "=123456789.123457", "=123456789.12345678"},
        {"=1.2345678901234567E-05", "=1.23456789012346E-05", "=1.2345678901234568E-05"},
        {"=1E+20", "=1E+20", "=1E+20"},
        {"={0.7083333333333334,1}", "={0.708333333333333,1}", "={0.70833333333333337,1}"},
    };
    for (const auto &[text, shown, filed] : cases) {
        SCOPED_TRACE(text);
        auto tokens = ParseFormulaText(&Book, 1, U16(text));
        TFormulaTextOptions o;
        o.Workbook = &Book;
        EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), shown);
        o.ExactNumbers = true;
        EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), filed);
        // FileText on its own also implies the exact digits, which is why ExactNumbers is cleared
        // first. The "=" is added in the comparison because file text leaves it out.
        o.ExactNumbers = false;
        o.FileText = true;
        EXPECT_EQ("=" + Utf8(FormulaToText(*tokens, o)), filed);
        EXPECT_EQ(numbers(*ParseFormulaText(&Book, 1, U16(filed))), numbers(*tokens));
    }
}

TEST_F(ParserTest, ForcedSheetReferencesAndRelativeThreeDReferences) {
    // With a forced sheet, references typed without a sheet are read as references to Sheet2, even
    // #REF!. One that names its own sheet keeps it, so Sheet1!$A$1 stays x0.
    TFormulaConvertTextToInternal forced(&Book, 1, u"=A1+B2:C3+#REF!+Sheet1!$A$1", true, false, 0, true, u"Sheet2");
    forced.Parse();
    EXPECT_EQ(DumpTokens(*forced.DetachResult()), "x1!A1 x1!B2:C3 + x1!#REF! + x0!$A$1 +");

    // Relative 3-D references follow the cell they are computed for, like plain ones.
    TFormulaConvertTextToInternal relative(&Book, 1, u"=Sheet2!C6+SUM(Sheet2!$A1:B2)", true, true);
    relative.SetBaseCell(4, 2);
    relative.Parse();
    auto tokens = relative.DetachResult();
    EXPECT_TRUE(static_cast<TBaseRefToken *>(tokens->GetItem(0))->IsRelativeForm());
    TFormulaTextOptions o;
    o.Workbook = &Book;
    o.CellRow = 4;
    o.CellCol = 2;
    EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), "=Sheet2!C6+SUM(Sheet2!$A1:B2)");
    // Moving the cell down one row moves the relative rows along: C6 becomes C7 and $A1:B2 becomes
    // $A2:B3. The columns stay because CellCol is unchanged.
    o.CellRow = 5;
    EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), "=Sheet2!C7+SUM(Sheet2!$A2:B3)");
}

// A relative area meets the grid's edges only as seen from one cell: it is written as whole columns
// or rows only where those ends are absolute; a plain area from the first to the last line is one.
TEST_F(ParserTest, RelativeAreasAreWholeLinesOnlyWithAbsoluteEnds) {
    const struct {
        const char16_t *Text;
        bool Relative;
        const char *Written;
    } cases[] = {
        {u"=SUM(Sheet2!$B$1:$B1048576)", true, "=SUM(Sheet2!$B$1:$B1048576)"},
        {u"=SUM(Sheet2!$A1:XFD1)", true, "=SUM(Sheet2!$A1:XFD1)"},
        {u"=SUM(Sheet2!$B:$B)", true, "=SUM(Sheet2!$B:$B)"},
        {u"=SUM(Sheet2!B:C)", true, "=SUM(Sheet2!B:C)"},
        {u"=SUM(Sheet2!2:3)", true, "=SUM(Sheet2!2:3)"},
        {u"=SUM(Sheet2!$B$1:$B1048576)", false, "=SUM(Sheet2!$B:$B)"},
        {u"=SUM(A1:XFD1)", false, "=SUM(1:1)"},
    };
    TFormulaTextOptions o;
    o.Workbook = &Book;
    for (const auto &c : cases) {
        TFormulaConvertTextToInternal converter(&Book, 1, c.Text, true, c.Relative);
        converter.Parse();
        EXPECT_EQ(Utf8(FormulaToText(*converter.DetachResult(), o)), c.Written) << Utf8(c.Text);
    }
}

// Each case sets parser modes through option bits, then checks either the tokens and the text
// written back or the error. The same text can change meaning with the mode: Rates.xlsx!Rate
// without brackets is refused with 27 unless bare book names are allowed, and is then written back
// with brackets.
TEST_F(ParserTest, NamesOfLinkedBooksAndBookPrefixes) {
    // The book is handed the address of this workbook, so it has to stay alive for as long as
    // formulas are parsed against the link.
    TMemoryWorkbook rates{1};
    rates.AddNamedFormula(u"Rate", 0, u"=Sheet1!$A$1");
    rates.AddNamedFormula(u"Local", 1, u"=Sheet1!$B$1");
    Book.LinkWorkbook(u"Rates.xlsx", &rates);
    // The reference numbers are asked for and not written as constants. Asking also creates the
    // entries, and the file text cases rely on this: [1] can name Rates.xlsx only because the book
    // has been registered here.
    const std::string book = std::to_string(Book.ResolveQualifier(u"[Rates.xlsx]"));
    const std::string sheet = std::to_string(Book.ResolveQualifier(u"[Rates.xlsx]Sheet1"));
    const std::string own = std::to_string(Book.ResolveQualifier(u"Sheet1"));
    const std::string self = std::to_string(Book.AddLocalSheetReference(0xFFFF));
    // The values are separate bits and can be combined, as in asExternal | bare.
    enum { plain = 0, fileText = 1, bookNames = 2, bare = 4, asExternal = 8 };
    struct TCase {
        int Options;
        const char16_t *Text;
        std::string Tokens; // or the core error's number
        // Null marks a text that must be refused; Tokens then holds the error code as text.
        const char16_t *Back;
    };
    const TCase cases[] = {
        {plain, u"=[Rates.xlsx]!Rate", "x" + book + "!name1", u"=[Rates.xlsx]!Rate"},
        {plain, u"=[Rates.xlsx]Sheet1!Local", "x" + sheet + "!name2", u"=[Rates.xlsx]Sheet1!Local"},
        {plain, u"=[Rates.xlsx]Sheet1!Rate", "x" + sheet + "!name1", u"=[Rates.xlsx]Sheet1!Rate"},
        {plain, u"=[Rates.xlsx]!Missing", "27", nullptr},
        {plain, u"=[Other.xlsx]!Rate", "27", nullptr},
        {plain, u"=Rates.xlsx!Rate", "27", nullptr},
        {bare, u"=Rates.xlsx!Rate*2", "x" + book + "!name1 2 *", u"=[Rates.xlsx]!Rate*2"},
        // A sheet of this book wins over a linked book of the same name; the workbook's name reached
        // through it keeps the sheet.
        {bare, u"=Sheet1!Name1", "x" + own + "!name1", u"=Sheet1!Name1"},
        {asExternal, u"=Name2+1", "x" + self + "!name2 1 +", u"=Name2+1"},
        {asExternal | bare, u"=Rates.xlsx!Rate", "x" + book + "!name1", u"=[Rates.xlsx]!Rate"},
        // File text names linked books by their index in brackets, unless it names them by file.
        {fileText, u"=[1]Sheet1!B2", "x" + sheet + "!B2", u"=[Rates.xlsx]Sheet1!B2"},
        {fileText, u"=[1]!Rate", "x" + book + "!name1", u"=[Rates.xlsx]!Rate"},
        {fileText, u"=[9]Sheet1!B2", "26", nullptr},
        {fileText, u"=[0]Sheet1!B2", "26", nullptr},
        {fileText | bookNames, u"=[Rates.xlsx]Sheet1!B2", "x" + sheet + "!B2", u"=[Rates.xlsx]Sheet1!B2"},
        {fileText | bookNames, u"=!B2+1", "x" + own + "!B2 1 +", u"=Sheet1!B2+1"},
        {fileText, u"=!B2", "14", nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(Utf8(c.Text));
        TFormulaConvertTextToInternal converter(&Book, 1, c.Text);
        // Modes have to be chosen before Parse. UseBookNamesInFileMode is applied on top of file
        // text mode and changes how it reads book names; it also makes "=!B2" a reference to the
        // formula's own sheet, which plain file text refuses with 14.
        if (c.Options & fileText)
            converter.UseFileTextMode(nullptr);
        if (c.Options & bookNames)
            converter.UseBookNamesInFileMode();
        if (c.Options & bare)
            converter.AllowBareBookNames();
        if (c.Options & asExternal)
            converter.ResolveNamesAsExternal();
        if (!c.Back) {
            try {
                converter.Parse();
                ADD_FAILURE() << "parsed as " << DumpTokens(*converter.DetachResult());
            } catch (const EZoduVerCoreException &e) {
                EXPECT_EQ(std::to_string(e.ErrorCode()), c.Tokens);
            }
            // A refused text has no tokens to write back, so the rest of the loop body is skipped.
            continue;
        }
        converter.Parse();
        auto tokens = converter.DetachResult();
        EXPECT_EQ(DumpTokens(*tokens), c.Tokens);
        TFormulaTextOptions o;
        o.Workbook = &Book;
        EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), Utf8(c.Back));
    }
    // A name of another book is kept to be written back; the engine cannot follow the link.
    TFormulaConvertTextToInternal converter(&Book, 1, u"=[Rates.xlsx]!Rate");
    converter.Parse();
    EXPECT_FALSE(converter.HadUnsupported());
    // The id of a name token varies with its class, so it is reduced to the base id before the
    // comparison.
    EXPECT_EQ(BaseIdOf(converter.DetachResult()->GetItem(0)->GetId()), tkNameX);
}

// New names: 1 to 254 characters, a first character not below "A" that is neither U+061F nor a
// digit, none of the forbidden characters, no cell reference; one character 0..13 is built in.
TEST(NewNameTest, ValidNewNamesAndBuiltInCodes) {
    struct TCase {
        std::u16string Text;
        bool Valid, BuiltIn;
    };
    // XFD1 is the last cell of the first row and so cannot be a name, while XFE1 lies outside the
    // grid and can. The one-character texts are built with a count because a literal holding
    // character 0 would end there and give an empty string.
    const TCase cases[] = {
        {std::u16string(254, u'N'), true, false},
        {std::u16string(255, u'N'), false, false},
        {u"", false, false},
        {std::u16string(1, char16_t(0)), true, true},
        {std::u16string(1, char16_t(13)), true, true},
        {std::u16string(1, char16_t(14)), false, false},
        {u"\u061Fa", false, false},
        {u"a\u061F", true, false},
        {u"A", true, false},
        {u"@a", false, false},
        {u"9a", false, false},
        {u"a b", false, false},
        {u"a.b", true, false},
        {u"_x", true, false},
        {u"B12", false, false},
        {u"XFD1", false, false},
        {u"XFE1", true, false},
    };
    for (const TCase &c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if IsValidNewName
        // sets the flag itself, for refused names as well.
        bool builtIn = !c.BuiltIn;
        EXPECT_EQ(IsValidNewName(c.Text, builtIn), c.Valid) << Utf8(c.Text);
        EXPECT_EQ(builtIn, c.BuiltIn) << Utf8(c.Text);
    }
}

// A formula of exactly the maximum length fails, one character less parses; the limit is the
// old one while the old-format limits are active.
TEST_F(ParserTest, TheMaximumLengthItselfIsTooLong) {
    // Builds a valid sum of exactly n characters. For 8192 the loop stops at 8191 and a final "1"
    // fills the gap. For 8191 it stops at 8191 with a trailing "+", which is overwritten, so the
    // text ends in "+11".
    auto ofLength = [](std::size_t n) {
        std::u16string text = u"=";
        while (text.size() + 2 <= n)
            text += u"1+";
        if (text.size() < n)
            text += u"1";
        if (text.back() == u'+')
            text.back() = u'1';
        return text;
    };
    for (std::size_t n : {std::size_t{8191}, std::size_t{8192}}) {
        std::u16string text = ofLength(n);
        ASSERT_EQ(text.size(), n);
        EXPECT_EQ(ErrorOf(text), n == 8192 ? 10 : -1) << n;
    }
    // The mode is global and would affect other tests, so it is set just for these two parses and
    // put back before the results are checked.
    OldFormatLimitsMode = 1;
    const int oldShort = ErrorOf(ofLength(1023)), oldFull = ErrorOf(ofLength(1024));
    OldFormatLimitsMode = 0;
    EXPECT_EQ(oldShort, -1);
    EXPECT_EQ(oldFull, 10);
}

// Runs of line breaks and of blanks are each counted up to 255; only the blanks after the last
// line break count.
TEST_F(ParserTest, WhitespaceCountsStopAt255) {
    auto dump = [&](const std::u16string &text) { return DumpTokens(*ParseFormulaText(&Book, 1, text)); };
    EXPECT_EQ(dump(u"=" + std::u16string(300, u' ') + u"1"), "sp0:255 1");
    // Exactly 255 blanks and 300 blanks give the same token: the count stops at 255, and the
    // excess is dropped without an error or a second space token.
    EXPECT_EQ(dump(u"=" + std::u16string(255, u' ') + u"1"), "sp0:255 1");
    EXPECT_EQ(dump(u"=" + std::u16string(300, u'\n') + u"1"), "sp1:255 1");
    // The two blanks before the first line break are dropped, each "\r\n" counts once, and the
    // three blanks after the last one are kept as a token of their own.
    EXPECT_EQ(dump(u"=  \r\n\r\n   1"), "sp1:2 sp0:3 1");
}

// The deepest nesting accepted, and one level more.
TEST_F(ParserTest, NestingStopsAtItsLimit) {
    auto nested = [](int n) { return u"=" + std::u16string(n, u'(') + u"1" + std::u16string(n, u')'); };
    int deepest = 0;
    // Raises the depth one level at a time until a text is refused. The bound of 1000 ends the
    // search even if no depth is refused, and the comparison below then fails.
    while (deepest < 1000 && ErrorOf(nested(deepest + 1)) == -1)
        ++deepest;
    // A text with MaxParseNesting opening brackets is already refused, so the deepest accepted one
    // has one fewer. The test follows the constant if the limit changes.
    EXPECT_EQ(deepest, MaxParseNesting - 1);
    EXPECT_EQ(ErrorOf(nested(deepest + 1)), 22);
}

// Whole numbers from 0 to 65535 become integer tokens; others keep the number token.
TEST_F(ParserTest, WholeNumbersUpTo65535AreIntegerTokens) {
    const std::pair<const char *, int> cases[] = {
        {"=0", tkInt}, {"=65535", tkInt}, {"=65536", tkNum}, {"=65535.5", tkNum}, {"=1E+3", tkInt},
    };
    for (const auto &[text, id] : cases)
        EXPECT_EQ(ParseFormulaText(&Book, 1, U16(text))->GetItem(0)->GetId(), id) << text;
}

// A formula that fails after naming another book, or sheets of one already known, leaves neither
// the book nor the entry behind; what was there before stays.
TEST_F(ParserTest, ARefusedFormulaTakesItsNewReferencesAlong) {
    // Asking for this reference registers Kept.xlsx as the one external book, so the count must be
    // 1 after each refused formula.
    const std::string known = std::to_string(Book.ResolveQualifier(u"[Kept.xlsx]Sheet1"));
    for (const char16_t *refused :
         {u"=[Other.xlsx]Sheet1!A1+)", u"=SUM([Kept.xlsx]Rates!A1,", u"=[Other.xlsx]Sheet1!A1+[Kept.xlsx]Sheet2!B2+"}) {
        SCOPED_TRACE(Utf8(refused));
        TFormulaConvertTextToInternal converter(&Book, 1, refused);
        EXPECT_THROW(converter.Parse(), EZoduVerCoreException);
        EXPECT_EQ(Book.ExternalBookCount(), 1);
        bool external = false;
        std::u16string file, first, last;
        // A new entry would get the number after the known one, so that number must stay unknown.
        // The book count alone would not reveal a leftover sheet entry of Kept.xlsx, because that
        // book is already counted.
        EXPECT_FALSE(Book.ExternalBookInfo(std::stoi(known) + 1, external, file, first, last));
    }
    // The earlier entry must still work under its old number after the refusals.
    TFormulaConvertTextToInternal converter(&Book, 1, u"=[Kept.xlsx]Sheet1!A1*2");
    converter.Parse();
    EXPECT_EQ(DumpTokens(*converter.DetachResult()), "x" + known + "!A1 2 *");
}

// In file text a book index counts the book's external books from 1: with one linked book only [1]
// names one, and an index past them is refused rather than made a new entry. A refused name of
// another book leaves no external book behind for a later index to name.
TEST_F(ParserTest, BookIndexesOfFileTextNameOnlyTheExternalBooks) {
    TMemoryWorkbook rates{1};
    rates.AddNamedFormula(u"Rate", 0, u"=Sheet1!$A$1");
    Book.LinkWorkbook(u"Rates.xlsx", &rates);
    for (const char16_t *refused : {u"=[Other.xlsx]!Rate", u"=[Other.xlsx]Sheet1!Rate", u"=[Rates.xlsx]!Missing",
                                    u"=[Rates.xlsx]Sheet1!Missing"}) {
        SCOPED_TRACE(Utf8(refused));
        TFormulaConvertTextToInternal converter(&Book, 1, refused);
        try {
            converter.Parse();
            ADD_FAILURE() << "parsed as " << DumpTokens(*converter.DetachResult());
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 27);
        }
        // Linking a workbook does not yet count as an external book; an entry appears when a
        // reference to it is resolved. The count must still be 0 here, or Rates.xlsx would not
        // become book 1 below.
        EXPECT_EQ(Book.ExternalBookCount(), 0);
    }
    const std::string sheet = std::to_string(Book.ResolveQualifier(u"[Rates.xlsx]Sheet1"));
    ASSERT_EQ(Book.ExternalBookCount(), 1);
    for (const char16_t *text : {u"=[1]Sheet1!B2", u"=[0]Sheet1!B2", u"=[2]Sheet1!B2", u"=[2]!Rate"}) {
        SCOPED_TRACE(Utf8(text));
        TFormulaConvertTextToInternal converter(&Book, 1, text);
        converter.UseFileTextMode(nullptr);
        // Character 2 is the digit after "=[". Index 1 is the only one that names a book here; 0
        // and 2 must both be refused with 26.
        if (text[2] == u'1') {
            converter.Parse();
            EXPECT_EQ(DumpTokens(*converter.DetachResult()), "x" + sheet + "!B2");
            continue;
        }
        try {
            converter.Parse();
            ADD_FAILURE() << "parsed as " << DumpTokens(*converter.DetachResult());
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 26);
        }
    }
    // The refused indexes 0 and 2 have not added a book either.
    EXPECT_EQ(Book.ExternalBookCount(), 1);
}

} // namespace
