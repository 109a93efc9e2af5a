// The codec against files LibreOffice writes: a workbook of formulas made here as flat ODF, saved
// as .xls by LibreOffice, its formula bytes listed by olefile and decompiled by xlrd. Every cell
// formula decodes to the text it was written from, xlrd's text of the same bytes agrees where
// xlrd has one, and the decoded tokens encode back to LibreOffice's bytes.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "platform/system/XmlText.h"
#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// The position of a case in the list fixes its cell: case 0 is A5, case 1 is A6, and the 23rd is
// A27. The test finds the expected text again by row alone, so cases may be added or reordered
// freely, but each must produce exactly one row.
struct TCase {
    const char *Odf;      // the cell's formula as flat ODF writes it
    const char *Expected; // our text of it
};

// Row 1 of Sheet1 holds the inputs 1, 2, 3 in A1:A3 and B1:B3; each case is a cell of row 5 on.
const TCase Cases[] = {
    {"of:=IF([.A1]>0;SUM([.A1:.A3]);\"no\")", "=IF(A1>0,SUM(A1:A3),\"no\")"},
    {"of:=CHOOSE(2;[.A1];[.A2];3)", "=CHOOSE(2,A1,A2,3)"},
    {"of:=SUM([Sheet2.A1:.B2])+[$Sheet2.$C$3]", "=SUM(Sheet2!A1:B2)+Sheet2!$C$3"},
    {"of:=SUM(Total)", "=SUM(Total)"},
    {"of:=SUM({1;2|3;4})", "=SUM({1,2;3,4})"},
    {"of:=IFERROR(1/0;2)", "=IFERROR(1/0,2)"},
    {"of:=ROUND(PI()*[.$A$2]^2;3)", "=ROUND(PI()*$A$2^2,3)"},
    {"of:=VLOOKUP(2;[.A1:.B3];2;0)", "=VLOOKUP(2,A1:B3,2,0)"},
    {"of:=-[.A1]%+(1-2)*3/4", "=-A1%+(1-2)*3/4"},
    {"of:=COUNTIF([.A1:.A1048576];\">1\")", "=COUNTIF(A:A,\">1\")"},
    {"of:=SUM([$Sheet1.A1:$Sheet2.A2])", "=SUM('Sheet1:Sheet2'!A1:A2)"},
    {"of:=[.A1]<>[.B$2]", "=A1<>B$2"},
    {"of:=\"日本\"&\"語\"&[.A1]", "=\"日本\"&\"語\"&A1"},
    {"of:=ISERROR(1/0)", "=ISERROR(1/0)"},
    {"of:=AND([.A1]>=1;[.A2]<=2;[.A3]=3)", "=AND(A1>=1,A2<=2,A3=3)"},
    {"of:=INDEX([.A1:.B3];2;1)", "=INDEX(A1:B3,2,1)"},
    {"of:=IF([.A1]=1;10;IF([.A2]=2;20;30))", "=IF(A1=1,10,IF(A2=2,20,30))"},
    {"of:=AVERAGE([.A1];[.B2];3.5)", "=AVERAGE(A1,B2,3.5)"},
    {"of:=SUMPRODUCT([.A1:.A3];[.B1:.B3])", "=SUMPRODUCT(A1:A3,B1:B3)"},
    {"of:=TEXT([.A1];\"0.00\")", "=TEXT(A1,\"0.00\")"},
    {"of:=NOW()", "=NOW()"},
    {"of:=MAX([.A1:.B3])-MIN([.A1:.B3])", "=MAX(A1:B3)-MIN(A1:B3)"},
    {"of:=CONCATENATE(\"a\";\"b\")", "=CONCATENATE(\"a\",\"b\")"},
};

// The formulas go into a double-quoted XML attribute, and they contain quotes, ampersands and
// angle brackets of their own, as in "no" or A1<>B$2.
std::string Escaped(const std::string &text) {
    std::string out;
    AppendXmlEscaped(out, text, true);
    return out;
}

// Row layout matters here, because the test maps rows back to cases: three input rows, one empty
// row, one row per case, then six rows of the column formula. A row inserted anywhere before the
// end of the cases shifts every expectation after it.
std::string FlatOds() {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body><office:spreadsheet>"
         "<table:named-expressions><table:named-range table:name=\"Total\" "
         "table:base-cell-address=\"$Sheet1.$A$1\" table:cell-range-address=\"$Sheet1.$A$1:.$A$3\"/>"
         "</table:named-expressions><table:table table:name=\"Sheet1\">";
    for (int r = 1; r <= 3; ++r)
        x << "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" << r
          << "\"/><table:table-cell office:value-type=\"float\" office:value=\"" << r * 10 << "\"/></table:table-row>";
    // This empty row 4 puts the first case on row 5, which is row 4 when counted from zero; the
    // test subtracts that same 4.
    x << "<table:table-row/>";
    for (const TCase &c : Cases)
        x << "<table:table-row><table:table-cell table:formula=\"" << Escaped(c.Odf) << "\"/></table:table-row>";
    // A column of one relative formula, which the file keeps as a shared formula.
    for (int r = 0; r < 6; ++r)
        x << "<table:table-row><table:table-cell/><table:table-cell table:formula=\"of:=[.A" << 5 + std::size(Cases) + r
          << "]*2+[.$A$1]\"/></table:table-row>";
    // Sheet2 has to exist, since some cases refer to it and one spans Sheet1 to Sheet2.
    x << "</table:table><table:table table:name=\"Sheet2\"><table:table-row><table:table-cell "
         "office:value-type=\"float\" office:value=\"5\"/></table:table-row></table:table>"
         "</office:spreadsheet></office:body></office:document>\n";
    return x.str();
}

// Splits on newlines, then on tabs. Empty fields are kept, so "N\t\tx" gives three fields and
// later fields keep their index. An empty line gives one empty field, which is why callers may
// read the first field without a check.
std::vector<std::vector<std::string>> Lines(const std::string &text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (;;) {
            std::size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        lines.push_back(std::move(fields));
    }
    return lines;
}

// The names and external sheets of the file, as the record layer would hand them over.
class TFileBook : public TMemoryWorkbook, public IFormulaNameList {
public:
    // Two sheets, to match the two tables that FlatOds writes.
    TFileBook() : TMemoryWorkbook(2) {}
    struct TName {
        std::u16string Text;
        int Options;
    };
    std::vector<TName> Names;
    // Maps an external sheet index to its first and last sheet, both counted from zero as the
    // listing gives them.
    std::map<int, std::pair<int, int>> ExternSheets;

    int NamedRangeCount() override { return static_cast<int>(Names.size()); }
    std::u16string NamedRangeName(int index) override { return Names.at(index).Text; }
    bool ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &first,
                          std::u16string &last) override {
        // An index the listing did not define returns false and leaves the output arguments
        // untouched. For a known one, SheetNameAt counts from one, so the pair {0, 1} asks for
        // sheets 1 and 2.
        auto it = ExternSheets.find(index);
        if (it == ExternSheets.end())
            return false;
        isExternal = false;
        fileName.clear();
        first = SheetNameAt(it->second.first + 1);
        last = SheetNameAt(it->second.second + 1);
        return true;
    }
    int NameCount() const override { return static_cast<int>(Names.size()); }
    std::u16string NameText(int index) const override { return Names.at(index).Text; }
    // Both bits of 0x0A must be set: options of 0x08 or 0x02 alone do not count.
    bool IsMacroFunction(int index) const override { return (Names.at(index).Options & 0x0A) == 0x0A; }
    bool RecoverInvalidFormulas() const override { return false; }
    std::u16string WorkbookFileName() const override { return u"peer.xls"; }
};

// xlrd's text in ours: numbers without ".0", whole columns as such, add-in calls as the function
// they name.
std::string FromXlrd(std::string text) {
    // The word boundary keeps longer decimals whole: "2.0" becomes "2", while the "0.00" inside a
    // TEXT format stays, because another digit follows its ".0".
    text = std::regex_replace(text, std::regex(R"((\d)\.0\b)"), "$1");
    // A BIFF8 sheet ends at row 65536, so A$1:A$65536 is the whole column and becomes A:A.
    text = std::regex_replace(text, std::regex(R"(\b([A-Z]+)\$1:([A-Z]+)\$65536\b)"), "$1:$2");
    // CALL_ADDIN(_xlfn.IFERROR,1/0,2) becomes IFERROR(1/0,2). The pattern takes in the comma after
    // the function name, so a call without arguments would not match.
    text = std::regex_replace(text, std::regex(R"(CALL_ADDIN\(_xlfn\.(\w+),)"), "$1(");
    return "=" + text;
}

// The conversion runs once for the suite and both tests read the same listing. Each test fills its
// own workbook from it, so they can run in either order.
class Biff8Peer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        Folder->Write("formulas.fods", FlatOds());
        // A profile inside the temporary folder keeps this run apart from the user's own
        // LibreOffice settings and from an instance already running.
        const std::string profile = "-env:UserInstallation=file://" + Folder->File("profile");
        ASSERT_EQ(RunProgram({"soffice", profile, "--headless", "--convert-to", "xls", "--outdir", Folder->Path(),
                              Folder->File("formulas.fods")}),
                  0);
        ASSERT_EQ(
            RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xlsformulas.py", Folder->File("formulas.xls")}, Listing), 0);
    }
    static void TearDownTestSuite() {
        delete Folder;
        delete Listing;
    }
    static TTempFolder *Folder;
    static std::string *Listing;
};

TTempFolder *Biff8Peer::Folder = nullptr;
std::string *Biff8Peer::Listing = new std::string;

} // namespace

TEST_F(Biff8Peer, LibreOfficeFormulasDecodeEncodeAndAgreeWithXlrd) {
    TFileBook book;
    struct TFormula {
        int Row, Col, Length;
        TBytes Bytes;
        std::string Xlrd;
    };
    // Formulas are collected first and decoded after the whole listing is read, so names, external
    // sheets and shared formulas may stand anywhere in it.
    std::vector<TFormula> formulas;
    std::map<std::pair<int, int>, TFormula> shared;
    for (const auto &f : Lines(*Listing)) {
        if (f[0] == "S")
            book.ExternSheets[std::stoi(f[1])] = {std::stoi(f[2]), std::stoi(f[3])};
        else if (f[0] == "N")
            book.Names.push_back({U16(f[1]), std::stoi(f[2])});
        else if (f[0] == "F")
            formulas.push_back({std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), FromHex(f[4]), f[5]});
        else if (f[0] == "H")
            shared[{std::stoi(f[1]), std::stoi(f[2])}] = {std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]),
                                                          FromHex(f[4]), "-"};
    }
    // Without this, an empty or short listing would leave the loop below with little to check and
    // the test would pass.
    ASSERT_GE(formulas.size(), std::size(Cases));

    int xlrdChecked = 0, sharedChecked = 0;
    for (const TFormula &f : formulas) {
        const bool inputs = f.Row < 4;
        if (inputs)
            continue;
        // Rows count from zero here: row 4 is case 0. With 23 cases, row 27 gives index 23, the
        // first cell past them, which must read =A28*2+$A$1.
        const int index = f.Row - 4;
        const bool column = index >= static_cast<int>(std::size(Cases));
        const std::string expected = column ? "=A" + std::to_string(f.Row + 1) + "*2+$A$1" : Cases[index].Expected;
        SCOPED_TRACE(expected + " at row " + std::to_string(f.Row + 1) + ": " + Hex(f.Bytes));
        TFormulaConvertBiff8ToInternal decoder;
        std::unique_ptr<TParsedTokenList> tokens =
            decoder.ConvertPlain(&book, f.Row, f.Col, f.Bytes, 0, f.Length, false, book.FunctionCache());
        if (tokens->Count() == 1 && tokens->GetItem(0)->GetBaseId() == tkExp) {
            // A cell of a shared formula: the formula is the one stored at its first cell.
            auto *exp = static_cast<TExp_Token *>(tokens->GetItem(0));
            auto it = shared.find({exp->MasterRow, exp->MasterCol});
            ASSERT_NE(it, shared.end());
            // The stored bytes are decoded for this cell's row and column, not for the master's,
            // so each of the six cells must show its own row number while encoding back to the
            // same shared bytes.
            tokens = decoder.ConvertPlain(&book, f.Row, f.Col, it->second.Bytes, 0, it->second.Length, true,
                                          book.FunctionCache());
            EXPECT_EQ(Utf8(Text(book, *tokens, f.Row, f.Col)), expected);
            EXPECT_EQ(Hex(Encode(book, *tokens)), Hex(it->second.Bytes));
            ++sharedChecked;
            continue;
        }
        EXPECT_EQ(Utf8(Text(book, *tokens, f.Row, f.Col)), expected);
        // Here "-" marks a formula without xlrd text, and a text starting with "SHARED FMLA" is
        // not a formula to compare.
        if (f.Xlrd != "-" && f.Xlrd.rfind("SHARED FMLA", 0) != 0) {
            EXPECT_EQ(FromXlrd(f.Xlrd), expected);
            ++xlrdChecked;
        }
        // Encoded again, the bytes are LibreOffice's; its array tokens repeat the array's size in
        // bytes the format leaves reserved, so those compare as tokens.
        TBytes bytes;
        int part = 0;
        TFormulaConvertInternalToBiff8::Convert(&book, *tokens, TFormulaType::Cell, bytes, part);
        bool hasArray = false;
        for (TBaseParsedToken *t : tokens->Tokens())
            hasArray = hasArray || t->GetBaseId() == tkArray;
        if (hasArray) {
            std::unique_ptr<TParsedTokenList> again = Decode(book, bytes, part);
            EXPECT_TRUE(tokens->SameTokens(again.get())) << DumpTokens(*again);
        } else {
            EXPECT_EQ(Hex(bytes), Hex(f.Bytes));
            // The token part is compared as well as the bytes, because equal bytes could still be
            // split differently between tokens and trailing data.
            EXPECT_EQ(part, f.Length);
        }
    }
    // These totals keep the skips above from hiding a lost check. The six is the number of column
    // rows in FlatOds and must change with it; were those cells written as plain formulas, the
    // count would be 0.
    EXPECT_GE(xlrdChecked, 10);
    EXPECT_EQ(sharedChecked, 6);
}

// The workbook is filled while the listing is walked, so the external sheets a name refers to must
// be listed before that name.
TEST_F(Biff8Peer, DefinedNamesDecodeAsXlrdReadsThem) {
    TFileBook book;
    int checked = 0;
    for (const auto &f : Lines(*Listing)) {
        if (f[0] == "S")
            book.ExternSheets[std::stoi(f[1])] = {std::stoi(f[2]), std::stoi(f[3])};
        if (f[0] != "N")
            continue;
        // The name is added before its formula is decoded, and its place in the list is its index,
        // so names without xlrd text are added too.
        book.Names.push_back({U16(f[1]), std::stoi(f[2])});
        TBytes bytes = FromHex(f[3]);
        TFormulaConvertBiff8ToInternal decoder;
        std::unique_ptr<TParsedTokenList> tokens =
            decoder.ConvertPlain(&book, 0, 0, bytes, 0, std::stoi(f[4]), false, book.FunctionCache());
        // The skip comes after decoding, so a name without xlrd text still has to decode without
        // an exception.
        if (f[5] == "-")
            continue;
        EXPECT_EQ(Utf8(Text(book, *tokens)), "=" + f[5]) << f[1];
        TBytes again;
        int part = 0;
        TFormulaConvertInternalToBiff8::Convert(&book, *tokens, TFormulaType::Name, again, part);
        EXPECT_EQ(Hex(again), Hex(bytes)) << f[1];
        ++checked;
    }
    // FlatOds defines the name Total, so at least one name must get through the comparison.
    EXPECT_GE(checked, 1);
}
