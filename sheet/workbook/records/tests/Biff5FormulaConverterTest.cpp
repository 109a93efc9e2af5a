// Old-format formulas to BIFF8 tokens, and the extern sheet lists they fill.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "sheet/workbook/records/Biff5FormulaConverter.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Runs both phases of the converter: ConvertToBiff8 builds the result inside it, then ResultSize
// gives the exact buffer that WriteResult fills. A formula followed by array values passes
// tokenLength to mark where its tokens stop; the negative default takes the whole byte array as
// tokens.
TBytes Convert(const TBytes &formula, int version, TExternSheetList &sheets, int tokenLength = -1,
               const TExternSheetInFileList *inFile = nullptr, bool allow3D = false, bool eightBit = false,
               int *newTokenLength = nullptr) {
    TBiff5FormulaConverter converter;
    const int end = tokenLength < 0 ? static_cast<int>(formula.size()) : tokenLength;
    converter.ConvertToBiff8(formula, 0, allow3D, version, nullptr, eightBit, inFile, sheets, end);
    TBytes out(static_cast<std::size_t>(converter.ResultSize()));
    converter.WriteResult(out, 0);
    // ResultSize covers tokens and array values together, so subtracting ExtraSize leaves the
    // length of the tokens alone.
    if (newTokenLength)
        *newTokenLength = converter.ResultSize() - converter.ExtraSize();
    return out;
}

} // namespace

// BIFF5 packs the two relative flags into the top bits of the row word and gives the column one
// byte; BIFF8 keeps the row whole and moves the flags into a column word. In the SUM case the row
// words 0xC000 and 0xC001 with columns 0 and 1 become rows 0 and 1 with columns 0xC000 and 0xC001.
TEST(Biff5FormulaConverter, TokensWidenedDroppedOrKept) {
    // Function numbers take one byte in BIFF2 and BIFF3 and two from BIFF4 on, so the same token
    // grows or stays by Version. Name tokens shrink to an index and two zero bytes from 7 operand
    // bytes in BIFF2, 10 in BIFF3 and BIFF4, and 14 in BIFF5. The last row 0x3FFF turns into
    // 0xFFFF, so a whole column remains a whole column on the taller grid.
    struct Case {
        const char *Name;
        int Version;
        TBytes In, Out;
    } cases[] = {
        {"SUM(A1:B2) in BIFF5",
         5,
         {0x25, 0, 0xC0, 1, 0xC0, 0, 1, 0x42, 1, 4, 0},
         {0x25, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0, 0x42, 1, 4, 0}},
        {"a BIFF2 function number widens", 2, {0x1E, 5, 0, 0x41, 0x18}, {0x1E, 5, 0, 0x41, 0x18, 0}},
        {"a BIFF3 variable function widens", 3, {0x1E, 5, 0, 0x42, 1, 0x18}, {0x1E, 5, 0, 0x42, 1, 0x18, 0}},
        {"a BIFF3 fixed function widens", 3, {0x1E, 5, 0, 0x41, 0x18}, {0x1E, 5, 0, 0x41, 0x18, 0}},
        {"a BIFF2 variable function widens", 2, {0x1E, 5, 0, 0x42, 1, 0x18}, {0x1E, 5, 0, 0x42, 1, 0x18, 0}},
        {"a BIFF4 function stays", 4, {0x1E, 5, 0, 0x41, 0x18, 0}, {0x1E, 5, 0, 0x41, 0x18, 0}},
        {"a BIFF3 function number widens", 3, {0x1E, 5, 0, 0x21, 0x18}, {0x1E, 5, 0, 0x21, 0x18, 0}},
        {"a BIFF3 array function widens", 3, {0x1E, 5, 0, 0x61, 0x18}, {0x1E, 5, 0, 0x61, 0x18, 0}},
        {"a BIFF2 variable reference-class function widens", 2, {0x1E, 5, 0, 0x22, 1, 0x18}, {0x1E, 5, 0, 0x22, 1, 0x18, 0}},
        {"a BIFF5 function stays", 5, {0x1E, 5, 0, 0x41, 0x18, 0}, {0x1E, 5, 0, 0x41, 0x18, 0}},
        {"a BIFF4 variable function stays", 4, {0x1E, 5, 0, 0x42, 1, 0x18, 0}, {0x1E, 5, 0, 0x42, 1, 0x18, 0}},
        {"IF attributes go, the branches stay",
         5,
         {0x1D, 1, 0x19, 0x02, 7, 0, 0x1E, 1, 0, 0x19, 0x08, 7, 0, 0x1E, 2, 0, 0x42, 3, 1, 0},
         {0x1D, 1, 0x1E, 1, 0, 0x1E, 2, 0, 0x42, 3, 1, 0}},
        {"a sum attribute stays", 5, {0x24, 2, 0xC0, 1, 0x19, 0x10, 0, 0}, {0x24, 2, 0, 1, 0xC0, 0x19, 0x10, 0, 0}},
        {"a whole-column area", 5, {0x25, 0, 0, 0xFF, 0x3F, 2, 2}, {0x25, 0, 0, 0xFF, 0xFF, 2, 0, 2, 0}},
        {"memory tokens go", 5, {0x26, 0, 0, 0, 0, 6, 0, 0x24, 0, 0, 0}, {0x24, 0, 0, 0, 0}},
        {"a BIFF5 name", 5, {0x23, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x23, 3, 0, 0, 0}},
        {"a BIFF2 name", 2, {0x43, 3, 0, 0, 0, 0, 0, 0}, {0x43, 3, 0, 0, 0}},
        {"a BIFF3 name", 3, {0x23, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x23, 3, 0, 0, 0}},
        {"a BIFF4 name", 4, {0x23, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x23, 3, 0, 0, 0}},
        {"a deleted area", 5, {0x2B, 1, 2, 3, 4, 5, 6}, {0x2B, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a number", 5, {0x1F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {0x1F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TExternSheetList sheets;
        EXPECT_EQ(Convert(c.In, c.Version, sheets), c.Out);
        // None of these formulas names another sheet, so a conversion that added an entry here
        // would be filling the list without need.
        EXPECT_EQ(sheets.Count(), 0);
    }
}

// Array constants keep their values behind the tokens, and both parts change form: the 8-byte
// token must come out as 8 bytes while the values are rewritten after it.
TEST(Biff5FormulaConverter, ArrayValuesAndStrings) {
    // {"ab",1;2,3;4,5}: two columns, three rows.
    TBytes formula{0x60, 0, 0, 0, 0, 0, 0, 0};
    // Taken before the values are appended, because the converter needs to know where tokens end
    // and array values begin.
    const int tokens = static_cast<int>(formula.size());
    // The value block starts with the column count in one byte and the row count in a word, here 2
    // and 3. Then comes a text: type 2, length 2 and its characters.
    TBytes values{2, 3, 0, 2, 2, 'a', 'b'};
    // Five numbers fill the remaining cells of the six, each a type byte 1 and the eight bytes of
    // the double 1.0.
    for (int i = 0; i < 5; ++i)
        values.insert(values.end(), {1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    formula.insert(formula.end(), values.begin(), values.end());
    TExternSheetList sheets;
    int tokenLength = 0;
    const TBytes out = Convert(formula, 5, sheets, tokens, nullptr, false, false, &tokenLength);
    EXPECT_EQ(tokenLength, 8);
    // BIFF8 stores both counts less one, so 2 and 3 become 1 and 2. The text gains a second length
    // byte and an option byte, which makes it 6 bytes instead of 4.
    const TBytes head(out.begin() + 8, out.begin() + 8 + 3 + 6);
    EXPECT_EQ(head, (TBytes{1, 2, 0, 2, 2, 0, 0, 'a', 'b'}));
    // 8 token bytes, 3 for the counts, 6 for the text and five numbers of 9 bytes give 62.
    EXPECT_EQ(out.size(), 8u + 3 + 6 + 5 * 9);

    // An 8-bit string constant becomes a BIFF8 string.
    EXPECT_EQ(Convert({0x17, 2, 'h', 'i'}, 4, sheets, -1, nullptr, false, true), (TBytes{0x17, 2, 0, 'h', 'i'}));
    // With eightBit off the string is taken to carry its option byte already, so the same bytes
    // come back.
    EXPECT_EQ(Convert({0x17, 2, 0, 'h', 'i'}, 5, sheets), (TBytes{0x17, 2, 0, 'h', 'i'}));

    // One column and one row, then a value of the unknown type 7, which is refused with code 10.
    TBytes badType{0x60, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 7};
    EXPECT_EQ(AdapterCode([&] { Convert(badType, 5, sheets, 8); }), 10);
    // A row count of zero gives code 4, the code that the damaged formulas below get when their
    // bytes run out.
    TBytes noRows{0x60, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(AdapterCode([&] { Convert(noRows, 5, sheets, 8); }), 4);
}

TEST(Biff5FormulaConverter, ReferencesToOtherSheetsAndBooks) {
    // Builds an 18-byte BIFF5 3-D reference: the token id, the book word, eight zero bytes, the
    // first and last sheet as words, then the row word 0xC004 and column 2. The book word 0xFFFF
    // stands for the workbook itself.
    const auto ref3d = [](int id, int book, int first, int last) {
        TBytes t{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(book >> 8)};
        t.resize(t.size() + 8, 0);
        t.insert(t.end(), {static_cast<std::uint8_t>(first), 0, static_cast<std::uint8_t>(last), 0, 4, 0xC0, 2});
        return t;
    };
    TExternSheetList sheets;
    TBytes two = ref3d(0x3A, 0xFFFF, 2, 2);
    const TBytes again = ref3d(0x5A, 0xFFFF, 2, 2);
    two.insert(two.end(), again.begin(), again.end());
    // An addition operator after the two references shows that the converter steps over exactly 18
    // bytes for each of them.
    two.push_back(0x03);
    EXPECT_EQ(Convert(two, 5, sheets), (TBytes{0x3A, 0, 0, 4, 0, 2, 0xC0, 0x5A, 0, 0, 4, 0, 2, 0xC0, 0x03}));
    ASSERT_EQ(sheets.Count(), 1); // both reuse one entry
    // A cast to a reference throws when the entry is of another kind, so this line also checks
    // that the reference was stored as one to the own book.
    const auto &local = dynamic_cast<const TExternSheetLocalEntry &>(sheets.ItemAt(0));
    EXPECT_EQ(std::tuple(local.FirstSheet, local.LastSheet), std::tuple(2, 2));
    // Sheets 2 to 3 begin at the same sheet but are another range: a second entry.
    EXPECT_EQ(Convert(ref3d(0x3A, 0xFFFF, 2, 3), 5, sheets)[1], 1);
    EXPECT_EQ(sheets.Count(), 2);

    // Another book: a deleted 3-D reference.
    EXPECT_EQ(Convert(ref3d(0x3A, 1, 0, 0), 5, sheets)[0], 0x3C);

    // BIFF2-4 sheet references through the file's EXTERNSHEET texts.
    TExternSheetInFileList inFile;
    inFile.Add(std::u16string(1, u'\x02'));
    // The literal is split after the escape because C is a hexadecimal digit and would otherwise
    // be read as part of it.
    inFile.Add(u"\x01" u"C:\\data\\book.xls" );
    // The 0x1A token opens the sheet reference and 0x1B closes it; both vanish and the plain
    // reference between them becomes a 3-D one. Its index 2 counts from one and so picks the
    // second text added above.
    TBytes sheetRef{0x1A, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x24, 1, 0, 3, 0x1B, 0, 0, 0, 0};
    TExternSheetList fromFile;
    const TBytes out = Convert(sheetRef, 4, fromFile, -1, &inFile);
    EXPECT_EQ(out, (TBytes{0x3A, 0, 0, 1, 0, 3, 0}));
    ASSERT_EQ(fromFile.Count(), 1);
    const auto &book = dynamic_cast<const TExternSheetExternEntry &>(fromFile.ItemAt(0));
    // The text names no sheet, so the file name without folder and extension serves as the sheet
    // name.
    EXPECT_EQ(book.SheetA, u"book");
    // The lookup ignores case in the path and in the sheet names: it returns the existing entry 0
    // and adds no second one.
    EXPECT_EQ(fromFile.FindOrAddExternal(u"C:\\DATA\\BOOK.XLS", u"BOOK", u"Book"), 0);

    // A plain reference with 3-D allowed refers to this book.
    TExternSheetList allowed;
    // The token class survives the change: the value reference 0x44 becomes the value 3-D
    // reference 0x5A, just as 0x24 corresponds to 0x3A.
    EXPECT_EQ(Convert({0x44, 1, 0, 3}, 5, allowed, -1, nullptr, true), (TBytes{0x5A, 0, 0, 1, 0, 3, 0}));
}

// Damage has to end in an adapter error and not in a read past the bytes. Code 10 marks a token
// that cannot be converted, code 4 data that runs out and code 0 an unsupported version. The
// choose case claims 9 entries but has no byte of its table.
TEST(Biff5FormulaConverter, DamagedFormulasAreRefused) {
    struct Case {
        TBytes In;
        int Version, Code;
    } cases[] = {
        {{0x18, 0}, 5, 10},           // a token the old formats do not have
        {{0x24, 1}, 5, 4},            // cut inside a reference
        {{0x1F, 0, 0}, 5, 4},         // cut inside a number
        {{0x17, 9, 0, 'a'}, 5, 4},    // a string longer than the bytes
        {{0x19, 0x04, 9, 0}, 5, 4},   // a choose table past the end
        {{0x3B, 0xFF, 0xFF}, 5, 4},   // a 3-D area cut short
        {{0x41, 4}, 6, 0},            // no such version
    };
    for (const Case &c : cases) {
        TExternSheetList sheets;
        // The cast to int prints the token as a number; a plain byte would be printed as a
        // character.
        EXPECT_EQ(AdapterCode([&] { Convert(c.In, c.Version, sheets); }), c.Code) << int(c.In[0]);
    }
    // The conversion itself succeeds with 3 bytes. The 2-byte target then has to make WriteResult
    // throw, since the caller is the one who sizes the buffer.
    TBiff5FormulaConverter converter;
    TExternSheetList sheets;
    converter.ConvertToBiff8(TBytes{0x1E, 1, 0}, 0, false, 5, nullptr, false, nullptr, sheets, 3);
    TBytes small(2);
    EXPECT_THROW(converter.WriteResult(small, 0), Exception);
}

// The first character of a text decides its meaning: 0 and 2 mark the own book, and 1 introduces
// an encoded path. Positions count from zero here, unlike the index inside a BIFF4 sheet token.
TEST(ExternSheetInFileList, TextsOfTheOldFile) {
    TExternSheetInFileList list;
    // Built by count, because a literal holding just a null character would convert to an empty
    // string.
    list.Add(std::u16string(1, u'\0'));
    list.Add(std::u16string(1, u'\x02'));
    list.Add(u"\x01:\x03" u"Book.xls");
    list.Add(u"Sheet2");
    list.Add(u"\x03" u"folder/other.xlw");
    // SheetText drops the leading control character, whereas BookName takes what follows the last
    // separator, either character 3 or a slash, and cuts the extension. Index 9 lies past the five
    // texts and yields false and empty strings instead of an error.
    struct Case {
        int Index;
        bool Own, Volume;
        std::u16string Sheet, Book;
    } cases[] = {
        {0, true, false, std::u16string(), u""},
        {1, true, false, std::u16string(), u""},
        {2, false, true, u":\x03" u"Book.xls", u"Book"},
        {3, false, false, u"Sheet2", u"Sheet2"},
        {4, false, false, u"folder/other.xlw", u"other"},
        {9, false, false, u"", u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(list.IsOwnBook(c.Index), c.Own);
        EXPECT_EQ(list.IsEncodedVolume(c.Index), c.Volume);
        EXPECT_EQ(list.SheetText(c.Index), c.Sheet);
        EXPECT_EQ(list.BookName(c.Index), c.Book);
    }
}

namespace {

struct TPocketCase {
    const char *Name;
    TBytes Biff8;
    TBytes Pocket; // empty: not convertible
    // Compared only when Pocket is empty, so rows that convert leave it at zero.
    int FailingToken = 0;
};

} // namespace

// BIFF8 tokens as Pocket Excel holds them: narrower references, names and external names in the
// BIFF5 layout, strings as they are, jumps and memory areas dropped; the grid's last row and
// column on both sides; what the format cannot hold names its token.
TEST(Biff5FormulaConverter, TokensForPocketExcel) {
    // The flags move back from the column word to the row word: row 0x3FFF with column 0xC0FF
    // gives the row word 0xFFFF and column 0xFF. Row 0x4000 and column 0x0100 are the first ones
    // outside the grid. A BIFF8 whole column ends at row 0xFFFF and is refused, not shortened, so
    // this is no exact mirror of the widening above.
    const std::vector<TPocketCase> cases = {
        {"operators and constants kept",
         {0x1E, 2, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x03, 0x1D, 1, 0x1C, 7},
         {0x1E, 2, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x03, 0x1D, 1, 0x1C, 7}},
        {"relative cell on the last row and column", {0x44, 0xFF, 0x3F, 0xFF, 0xC0}, {0x44, 0xFF, 0xFF, 0xFF}},
        {"a row past the last one", {0x44, 0x00, 0x40, 0x00, 0xC0}, {}, 0x44},
        {"a column past the last one", {0x24, 0x00, 0x00, 0x00, 0x01}, {}, 0x24},
        {"area with mixed references", {0x25, 1, 0, 9, 0, 2, 0x80, 3, 0x40}, {0x25, 1, 0x80, 9, 0x40, 2, 3}},
        {"a whole column past the last row", {0x25, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, {}, 0x25},
        {"defined name", {0x23, 3, 0, 0, 0}, {0x23, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"external name", {0x39, 0, 0, 2, 0, 0, 0}, {0x39, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0,
                                                     0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"deleted references",
         {0x2A, 0, 0, 0, 0, 0x2B, 0, 0, 0, 0, 0, 0, 0, 0},
         {0x2A, 0, 0, 0, 0x2B, 0, 0, 0, 0, 0, 0}},
        {"a string kept in its BIFF8 form", {0x17, 2, 1, 'a', 0, 'b', 0}, {0x17, 2, 1, 'a', 0, 'b', 0}},
        {"if jumps dropped, the sum attribute kept",
         {0x1D, 1, 0x19, 0x02, 4, 0, 0x1E, 1, 0, 0x19, 0x08, 3, 0, 0x19, 0x10, 0, 0, 0x42, 2, 1, 0},
         {0x1D, 1, 0x1E, 1, 0, 0x19, 0x10, 0, 0, 0x42, 2, 1, 0}},
        {"choose and its jump table dropped",
         {0x1E, 1, 0, 0x19, 0x04, 1, 0, 4, 0, 8, 0, 0x1E, 5, 0},
         {0x1E, 1, 0, 0x1E, 5, 0}},
        {"memory area dropped", {0x26, 0, 0, 0, 0, 5, 0, 0x44, 0, 0, 0, 0xC0}, {0x44, 0, 0xC0, 0}},
        {"functions kept", {0x21, 1, 0, 0x22, 2, 4, 0}, {0x21, 1, 0, 0x22, 2, 4, 0}},
        {"a shared formula pointer", {0x01, 0, 0, 0, 0}, {}, 0x01},
        {"an array constant", {0x60, 0, 0, 0, 0, 0, 0, 0}, {}, 0x60},
        {"a 3-D reference without the workbook's references", {0x3A, 0, 0, 0, 0, 0, 0}, {}, 0x3A},
        {"a token cut short", {0x44, 0, 0}, {}, 0x44},
    };
    for (const TPocketCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBiff5FormulaConverter converter;
        // Failure is returned as a value here, while ConvertToBiff8 throws. The null last argument
        // means that no workbook references are at hand, which is why the 3-D case has to fail.
        const std::optional<TFormulaErrorValue> error = converter.ConvertToPocket(c.Biff8, 0, nullptr);
        if (c.Pocket.empty()) {
            // Must come before the error is read, since an empty optional has no token to compare.
            // A failed ASSERT leaves the whole test, so later cases do not run.
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->TokenId, c.FailingToken);
            continue;
        }
        // The streamed TokenId is evaluated only if the assertion fails, and then the optional
        // does hold an error.
        ASSERT_FALSE(error.has_value()) << error->TokenId;
        TBytes out(static_cast<std::size_t>(converter.ResultSize()));
        converter.WriteResult(out, 0);
        EXPECT_EQ(out, c.Pocket);
    }
}
