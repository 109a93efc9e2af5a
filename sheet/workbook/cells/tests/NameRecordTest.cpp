// Defined names: NAME bodies read and written back byte for byte, the cache's lookups by text and
// scope, comments, definitions through the API with their errors, and names following deleted
// and inserted sheets.
#include <gtest/gtest.h>

#include <algorithm>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/workbook/cells/NameRecordList.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

namespace sheet {
namespace {

// Sits in the place of the workbook that owns the list. It counts how often the list asks for the
// country record to be cleared, and makes "Sales" the one text taken by a table, which the
// definition test needs to get its error 57.
class TOwner : public INameListOwner {
public:
    void ClearCountry() override { ++CountryCleared; }
    bool IsTableName(const std::u16string &text) override { return text == u"Sales"; }
    bool RecoverInvalidFormulas() const override { return false; }
    std::u16string WorkbookFileName() const override { return u"book.xls"; }
    int CountryCleared = 0;
};

// Plays the formulas that refer to names. A test lists in Used the indexes that count as
// referenced; they are not adjusted when names are removed, so a test that goes on after a removal
// needs indexes that have not moved.
class TUsage : public INameUsage {
public:
    std::vector<int> Used;
    std::vector<int> DeletedNames;
    int Renumbered = 0;
    bool IsReferenced(int index) override { return std::find(Used.begin(), Used.end(), index) != Used.end(); }
    void NameDeleted(int index) override { DeletedNames.push_back(index); }
    void RenumberFormulas() override { ++Renumbered; }
};

class NameRecords : public ::testing::Test {
protected:
    TMemoryWorkbook Book{3};
    // Declared before Names, which is given its address: members are destroyed in reverse order,
    // so the list goes before its owner.
    TOwner Owner;
    TNameRecordList Names{&Owner};

    // Appends through AddRecord rather than as a definition, so a test can have names without a
    // formula. Sheet is zero-based, with -1 for the whole workbook. Returns the index of the new
    // name.
    int Add(const std::u16string &text, int sheet, std::unique_ptr<TParsedTokenList> formula = nullptr) {
        return Names.AddRecord(TNameRecord::CreateFull(&Names, text, u"", u"", u"", u"", u"", sheet, u"", 0,
                                                       std::move(formula)));
    }
    // One absolute reference to a cell. The first number is an entry of the external-sheet table,
    // not a sheet index; row and column are zero-based, so (0, 1, 1) is $B$2.
    static std::unique_ptr<TParsedTokenList> Cell3d(int externSheet, int row, int col) {
        return std::make_unique<TParsedTokenList>(
            std::vector<TBaseParsedToken *>{new TRef3dToken(0x3A, externSheet, row, col, true, true)});
    }
    // The bytes include the four-byte record header, so offset n of the body is at 4 + n in the
    // result. Each call also checks that the size computed beforehand agrees with what was
    // written, comment record included.
    TBytes Written(TNameRecord &name) {
        TBiffBytesStream out;
        name.WriteBiff(out, nullptr, 0);
        EXPECT_EQ(name.FullSize(), static_cast<std::int64_t>(out.Bytes.size()));
        return out.Bytes;
    }
    // The loaded name is made for the list but not added to it; the caller holds it.
    std::unique_ptr<TNameRecord> Load(const TBytes &body) {
        return TNameRecord::LoadFromBytes(&Names, Book.FunctionCache(), body, NameRecordId);
    }
};

// Bodies as LibreOffice writes them: a name over a cell, the built-in print area of the first
// sheet over a range, a sheet-local name, and a name over a formula.
TEST_F(NameRecords, BodiesLoadAndWriteBackUnchanged) {
    // The sheet in a body is one-based with 0 for the workbook, while the record holds it
    // zero-based with -1. The bytes 0200 at offset 8 of the LocalTotal body therefore give Sheet
    // 1, and 0000 in Rate gives -1. The formula length is at offset 4: 0b00 in Doubled is 11
    // bytes, a 7-byte reference, a 3-byte integer and a 1-byte operator, hence 3 tokens.
    struct TCase {
        const char *Hex;
        const char16_t *Text;
        int Sheet;
        int Options;
        int Tokens;
    } cases[] = {
        {"000000040700000000000000000000526174653a000000000000", u"Rate", -1, 0, 1},
        {"200000010b00000001000000000000063b00000000050000000100", u"\x06", 0, 0x20, 1},
        {"0000000a07000000020000000000004c6f63616c546f74616c3a010000000000", u"LocalTotal", 1, 0, 1},
        {"000000070b00000000000000000000446f75626c65647a0000010000001e020005", u"Doubled", -1, 0, 3},
        // A text of wide characters, and a shortcut letter of a command.
        {"0c004b0207000000000000000000" "01b003b103" "3a000000000000", u"\u03b0\u03b1", -1, 0x0C, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Hex);
        const TBytes body = FromHex(c.Hex);
        auto name = Load(body);
        EXPECT_EQ(name->Text, c.Text);
        EXPECT_EQ(name->Sheet, c.Sheet);
        EXPECT_EQ(name->Options, c.Options);
        EXPECT_EQ(name->Formula->Count(), c.Tokens);
        EXPECT_EQ(name->BodySize(), static_cast<std::int64_t>(body.size()));
        // The expected record is the body behind a header of id and size, both little-endian.
        // Setting one size byte is enough because these bodies are all shorter than 256 bytes.
        TBytes record(4 + body.size());
        record[0] = 0x18;
        record[2] = static_cast<std::uint8_t>(body.size());
        std::copy(body.begin(), body.end(), record.begin() + 4);
        EXPECT_EQ(Hex(Written(*name)), Hex(record));
    }
}

// Menu and help texts are given while description and status stay empty, so a text read back into
// the wrong field, or a wrong length among the four, would show.
TEST_F(NameRecords, OptionalTextsAndShortcutsLoadAndWrite) {
    auto name = TNameRecord::CreateFull(&Names, u"Go", u"", u"Menu", u"", u"Help", u"", -1, u"g",
                                        TNameRecord::CommandOption, nullptr);
    const TBytes written = Written(*name);
    // Loading takes a body alone, so the four header bytes are cut off first.
    auto again = Load(TBytes(written.begin() + 4, written.end()));
    EXPECT_EQ(again->Shortcut, u"g");
    EXPECT_EQ(again->MenuText, u"Menu");
    EXPECT_EQ(again->HelpText, u"Help");
    EXPECT_TRUE(again->DescriptionText.empty());

    // A shortcut that is not a letter is stored as none.
    name->Shortcut = u"1";
    // The shortcut is the byte at offset 2 of the body, after the two option bytes.
    EXPECT_EQ(Written(*name)[4 + 2], 0);
    // The ends of both letter ranges and the characters next to them: @ and [ enclose A to Z, `
    // and { enclose a to z. A text of two letters or none also gives 0.
    const struct {
        std::u16string Shortcut;
        int Byte;
    } shortcuts[] = {{u"A", 'A'}, {u"Z", 'Z'}, {u"a", 'a'}, {u"z", 'z'}, {u"@", 0},
                     {u"[", 0},   {u"`", 0},   {u"{", 0},   {u"ab", 0}, {u"", 0}};
    for (const auto &s : shortcuts) {
        name->Shortcut = s.Shortcut;
        EXPECT_EQ(Written(*name)[4 + 2], s.Byte) << Utf8(s.Shortcut);
    }
}

// The body declares 5 formula bytes but stops right after the text. That loads as a name without
// formula instead of failing, unlike a formula that is cut part way.
TEST_F(NameRecords, ABodyEndingAfterItsTextHasNoFormula) {
    auto name = Load(FromHex("0000000505000000000000000000004461746121"));
    EXPECT_EQ(name->Text, u"Data!");
    EXPECT_FALSE(name->HasFormula());
}

// Three places to stop: inside the fixed 14 bytes, after one of four characters of the text, and
// after two of five formula bytes. The last differs from the body without any formula bytes, which
// is accepted.
TEST_F(NameRecords, ShortBodiesAreRefusedNamingTheRecord) {
    for (const char *hex : {"0000000a", "00000004050000000000000000000044", "000000040500000000000000000000446174612106"}) {
        SCOPED_TRACE(hex);
        std::u16string message;
        EXPECT_EQ(AdapterCode([&] { Load(FromHex(hex)); }, &message), 4);
        EXPECT_NE(message.find(u"NAME"), std::u16string::npos) << Utf8(message);
    }
}

// The length of each text is stored in one byte, so 255 characters is the most that fits. The
// limit is checked on writing, not when the record is created or its fields are set, and it holds
// for the status text as well as for the name.
TEST_F(NameRecords, TooLongTextsFailTheWrite) {
    auto name = TNameRecord::CreateFull(&Names, std::u16string(256, u'a'), u"", u"", u"", u"", u"", -1, u"", 0, nullptr);
    TBiffBytesStream out;
    EXPECT_EQ(CoreCode([&] { name->WriteBiff(out, nullptr, 0); }), 157);
    name->Text = std::u16string(255, u'a');
    EXPECT_EQ(CoreCode([&] { name->WriteBiff(out, nullptr, 0); }), -1); // the longest text
    name->Text = u"Fine";
    name->StatusText = std::u16string(300, u's');
    EXPECT_EQ(CoreCode([&] { name->WriteBiff(out, nullptr, 0); }), 157);
}

TEST_F(NameRecords, CommentsGoToTheirOwnRecordAndBack) {
    // A NAMECMT body: the future-record header, the two counts, and both texts 8-bit.
    const auto body = [](const std::string &text, const std::string &comment) {
        // Both counts are written as a low byte and a zero, so the texts given here must stay
        // below 256 characters. The last zero marks the name text as 8-bit, as the one pushed
        // below does for the comment.
        TBytes b{0x94, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(text.size()), 0,
                 static_cast<std::uint8_t>(comment.size()), 0, 0};
        b.insert(b.end(), text.begin(), text.end());
        b.push_back(0);
        b.insert(b.end(), comment.begin(), comment.end());
        return b;
    };
    // The three differ in scope and the last in case too. A comment record carries no scope, so it
    // can be matched by text alone, ignoring case.
    Add(u"Total", 0);
    Add(u"Total", -1);
    Add(u"total", 2);
    Names.ItemAt(0)->Comment = u"first";
    // The comment of a text held three times goes to the lowest index still without one.
    Names.AddComment(body("TOTAL", "second"));
    EXPECT_EQ(Names.ItemAt(0)->Comment, u"first");
    EXPECT_EQ(Names.ItemAt(1)->Comment, u"second");
    EXPECT_TRUE(Names.ItemAt(2)->Comment.empty());
    // Without a match the comment is dropped.
    Names.AddComment(body("Foo", "x"));

    // The comment record follows the name's own record in the same write. It carries the text as
    // the name holds it, "Total", not the "TOTAL" that the comment arrived with.
    const TBytes written = Written(*Names.ItemAt(1));
    TBytes note = body("Total", "second");
    note.insert(note.begin(), {0x94, 0x08, static_cast<std::uint8_t>(note.size()), 0});
    // Without this the subtraction below could step before the start of the buffer.
    ASSERT_GT(written.size(), note.size());
    EXPECT_EQ(Hex(TBytes(written.end() - static_cast<std::ptrdiff_t>(note.size()), written.end())), Hex(note));

    // The counts promise 5 and 7 characters but the body ends there; the error is the same 4 as
    // for a short NAME body.
    EXPECT_EQ(AdapterCode([&] { Names.AddComment(FromHex("94080000000000000000000005000700")); }), 4);
}

// FindName looks in exactly one scope, zero-based or -1, and ignores case. FindNameIndex takes a
// one-based sheet and falls back to the workbook's name when its last argument says so.
TEST_F(NameRecords, TheCacheFindsNamesByTextAndScope) {
    const int local = Add(u"Total", 0);
    const int global = Add(u"Total", -1);
    Add(u"Other", -1);
    EXPECT_EQ(Names.FindName(0, u"TOTAL"), local);
    EXPECT_EQ(Names.FindName(-1, u"total"), global);
    EXPECT_EQ(Names.FindName(1, u"Total"), -1);
    EXPECT_EQ(Names.FindNameIndex(u"Total", 2, true), global); // sheet 1 falls back to the workbook's
    EXPECT_EQ(Names.FindNameIndex(u"Total", 2, false), -1);
    EXPECT_TRUE(Names.NameExists(u"other"));
    EXPECT_FALSE(Names.NameExistsInScope(0, u"Other"));

    // Removing a name before others leaves stale indexes that the next lookup renumbers.
    Names.DeleteRecord(local);
    EXPECT_FALSE(Names.Cache().IndexesFresh);
    // "Total" of the workbook was at 1 and has moved down to 0 with the removal of the local one.
    EXPECT_EQ(Names.FindName(-1, u"Total"), 0);
    EXPECT_TRUE(Names.Cache().IndexesFresh);
    std::vector<int> seen;
    Names.ForEachNamed(u"TOTAL", [&](int i) {
        seen.push_back(i);
        return false;
    });
    EXPECT_EQ(seen, std::vector<int>{0});
}

// Japanese orders these kanji by reading, the invariant culture by code point: names added under one
// culture are still found under the other.
TEST_F(NameRecords, TheCacheFindsNamesAfterTheCultureChanges) {
    const std::u16string names[] = {u"\u6F22", u"\u5B57", u"\u6F22\u5B57", u"\u5B57\u6F22", u"Total", u"_x"};
    // Stops the test if the culture cannot be set, since the lookups below would then prove
    // nothing.
    ASSERT_TRUE(SetCurrentCulture(u"ja-JP"));
    std::vector<int> added;
    for (const std::u16string &n : names)
        added.push_back(Add(n, -1));
    // The switch must come between adding and looking up. An order kept from the first culture
    // would mislead a search that compares by the second.
    SetCurrentCulture(u"");
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(Names.FindName(-1, names[i]), added[i]) << i;
}

// A definition with the text and scope of an existing name takes over its index; another text is
// appended. The texts that are refused must leave the list as it was.
TEST_F(NameRecords, DefinitionsReplaceOrAppendAndRefuseBadTexts) {
    const TXlsNamedRange total(u"Total", 1, 1, 1, 2, 2, u"", 0);
    const int first = Names.AddOrReplaceName(total, Book);
    EXPECT_EQ(Names.AddOrReplaceName(total, Book), first);
    EXPECT_EQ(Names.Count(), 1);
    Names.AddOrReplaceName(TXlsNamedRange(u"Other", 1, 3, 3, 3, 3, u"", 0), Book);
    Names.AddOrReplaceName(TXlsNamedRange(u"Third", 2, 1, 1, 1, 1, u"", 0), Book);
    Names.AddOrReplaceName(TXlsNamedRange(u"Fourth", 2, 1, 1, 1, 1, u"", 0), Book);

    // Each case gives the error code and a piece of its message. Indexes in the message are
    // one-based: "Other" stands at 1 and is defined again at 3, which reads as "2" and "4". Index
    // 9 is beyond the four names. A text of 255 characters is refused here although a record of
    // that length can be written.
    struct TCase {
        std::function<void()> Action;
        int Code;
        const char16_t *Part;
    } cases[] = {
        {[&] { Names.AddOrReplaceName(TXlsNamedRange(u"1abc", 1, 1, 1, 1, 1, u"", 0), Book); }, 55, u"1abc"},
        {[&] { Names.AddOrReplaceName(TXlsNamedRange(u"A1", 1, 1, 1, 1, 1, u"", 0), Book); }, 55, u"A1"},
        {[&] { Names.AddOrReplaceName(TXlsNamedRange(std::u16string(255, u'n'), 1, 1, 1, 1, 1, u"", 0), Book); }, 55,
         u"nnnn"},
        {[&] { Names.AddOrReplaceName(TXlsNamedRange(u"Sales", 1, 1, 1, 1, 1, u"", 0), Book); }, 57, u"Sales"},
        {[&] { Names.ReplaceNameAt(3, TXlsNamedRange(u"Other", 1, 1, 1, 1, 1, u"", 0), Book); }, 56,
         u"at index \"2\" and you are trying to define it again at index \"4\""},
        {[&] { Names.ReplaceNameAt(9, TXlsNamedRange(u"New", 1, 1, 1, 1, 1, u"", 0), Book); }, 31, u"Index"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(Utf8(c.Part));
        std::u16string message;
        EXPECT_EQ(AdapterCode(c.Action, &message), c.Code);
        EXPECT_NE(message.find(c.Part), std::u16string::npos) << Utf8(message);
    }
    // None of the refused definitions has added or removed a name.
    EXPECT_EQ(Names.Count(), 4);
    Names.AddOrReplaceName(TXlsNamedRange(std::u16string(254, u'n'), 1, 1, 1, 1, 1, u"", 0), Book); // the longest
    EXPECT_EQ(Names.Count(), 5);
    // Macro names may have any text.
    Names.AddOrReplaceName(TXlsNamedRange(u"1abc", 0, TXlsNamedRange::MacroFlag, u""), Book);
    EXPECT_EQ(Names.Count(), 6);
}

// The text is the single character 6, the code of the print area. The definition passes 0 as its
// options, so the built-in bit comes from the list recognising the name. The last argument is a
// one-based sheet, which the record holds as 0.
TEST_F(NameRecords, ABuiltInNameDropsTheCountryRecord) {
    const int index = Names.AddOrReplaceName(TXlsNamedRange(std::u16string(1, u'\x06'), 1, 1, 1, 4, 2, u"", 0, 1), Book);
    EXPECT_EQ(Names.ItemAt(index)->Options & TNameRecord::BuiltInOption, TNameRecord::BuiltInOption);
    EXPECT_EQ(Names.ItemAt(index)->Sheet, 0);
    EXPECT_EQ(Owner.CountryCleared, 1);
    // The range covers several cells, so its formula starts with an area token, not a single-cell
    // reference.
    EXPECT_EQ(Names.ItemAt(index)->Formula->GetItem(0)->GetBaseId(), tkArea3d);
}

// An ordinary name of the same text does not count as the macro, so "Calc" is added a second time.
// The flag decides the options of a name being added, 0x000B or 0x000E. It does not take part in
// the search: "CALC" with false still finds the name added with true.
TEST_F(NameRecords, MacroNamesAreFoundIgnoringCaseOrAdded) {
    const int plain = Add(u"Calc", -1);
    const int macro = Names.FindOrAddMacroName(u"Calc", true);
    EXPECT_NE(macro, plain);
    EXPECT_EQ(Names.ItemAt(macro)->Options, 0x000B);
    EXPECT_EQ(Names.ItemAt(macro)->Formula->GetItem(0)->GetId(), tkErr);
    EXPECT_EQ(Names.FindOrAddMacroName(u"CALC", false), macro);
    EXPECT_EQ(Names.ItemAt(Names.FindOrAddMacroName(u"Other", false))->Options, 0x000E);
}

// Formulas refer to names by index. A used name therefore keeps its place and loses just its
// formula, and nothing needs renumbering. Removing an unused one moves the later names down, so
// the usage is told the index and then asked to renumber.
TEST_F(NameRecords, DeletedNamesStayWhileUsed) {
    Add(u"Used", -1, Cell3d(0, 0, 0));
    Add(u"Unused", -1, Cell3d(0, 1, 1));
    Add(u"Empty", -1);
    TUsage usage;
    usage.Used = {0};
    Names.DeleteName(0, usage);
    EXPECT_EQ(Names.Count(), 3);
    EXPECT_FALSE(Names.ItemAt(0)->HasFormula());
    EXPECT_EQ(Names.ItemAt(0)->Text, u"Used");
    EXPECT_EQ(usage.Renumbered, 0);
    Names.DeleteName(1, usage);
    EXPECT_EQ(Names.Count(), 2);
    EXPECT_EQ(usage.DeletedNames, std::vector<int>{1});
    EXPECT_EQ(usage.Renumbered, 1);
    // Two names are left, so index 2 is one past the end.
    EXPECT_EQ(AdapterCode([&] { Names.DeleteName(2, usage); }), 31);

    // Of the names without formula only the unused go.
    usage.DeletedNames.clear();
    // "Used" and "Empty" both lack a formula by now; index 0 is still listed as used and stays.
    Names.DeleteUnusedEmptyNames(usage);
    EXPECT_EQ(Names.Count(), 1);
    EXPECT_EQ(Names.ItemAt(0)->Text, u"Used");
}

// Sheets 1 and 2 go. A name local to them is removed if unused; a used one becomes a workbook name
// with a new text, since plain "Data" would clash with the workbook's own "Data" at index 1.
TEST_F(NameRecords, NamesFollowDeletedSheets) {
    Add(u"Data", 1, Cell3d(1, 0, 0));  // 0: used, its sheet goes
    Add(u"Data", -1, Cell3d(0, 0, 0)); // 1
    Add(u"Gone", 1, Cell3d(1, 0, 0));  // 2: unused, its sheet goes
    Add(u"Later", 3, Cell3d(2, 0, 0)); // 3
    TUsage usage;
    usage.Used = {0};
    Names.DeleteSheets(1, 2, usage);
    ASSERT_EQ(Names.Count(), 3);
    EXPECT_EQ(Names.ItemAt(0)->Text, u"ref?0_Data");
    EXPECT_EQ(Names.ItemAt(0)->Sheet, -1);
    // "Later" moves from index 3 to 2 because "Gone" was removed, and its sheet from 3 to 1
    // because two sheets before it went.
    EXPECT_EQ(Names.ItemAt(2)->Text, u"Later");
    EXPECT_EQ(Names.ItemAt(2)->Sheet, 1);
    // Lookups must already follow the new text, scopes and indexes.
    EXPECT_EQ(Names.FindName(-1, u"ref?0_data"), 0);
    EXPECT_EQ(Names.FindName(1, u"Later"), 2);
    // One renumbering serves the whole operation.
    EXPECT_EQ(usage.Renumbered, 1);
}

// Two sheets go in at 0, so scope 1 becomes 3, while -1 is no sheet and must not shift.
TEST_F(NameRecords, SheetScopesShiftWithInsertedSheetsUpToTheLimit) {
    Add(u"Book", -1);
    Add(u"Second", 1);
    TTokenSheetInfo info;
    Names.InsertSheets(-1, 0, true, nullptr, info, 2, nullptr, {});
    EXPECT_EQ(Names.ItemAt(0)->Sheet, -1);
    EXPECT_EQ(Names.ItemAt(1)->Sheet, 3);
    EXPECT_EQ(Names.FindName(3, u"Second"), 1);
    // Set directly to get near the limit without inserting thousands of sheets; 65530 + 2 gives
    // the 65532 that the message names.
    Names.ItemAt(1)->Sheet = 65530;
    std::u16string message;
    EXPECT_EQ(AdapterCode([&] { Names.ItemAt(1)->ShiftSheet(0, 2); }, &message), 51);
    EXPECT_NE(message.find(u"65532"), std::u16string::npos) << Utf8(message);
}

TEST_F(NameRecords, CopiedSheetsGetCopiesOfTheirNames) {
    Add(u"Local", 1);
    Add(u"OnSheet", -1);
    Add(u"Elsewhere", -1);
    Add(std::u16string(1, FilterDatabaseCode), 1);
    Names.FindOrAddMacroName(u"Fn", false);
    // The names to copy are read from a separate list, as when the sheet comes from another
    // workbook.
    TNameRecordList source;
    source.CopyRecordsFrom(&Names, nullptr);
    // These names have no formula to tell where they point, so the callback says it: "OnSheet"
    // lies on the copied sheet 1, any other on sheet 0.
    const auto rangeSheet = [](const TNameRecord &n) { return n.Text == u"OnSheet" ? 1 : 0; };
    TTokenSheetInfo info;
    Names.InsertSheets(1, 3, false, &source, info, 1, nullptr, rangeSheet);
    // The sheet's own names and the workbook's name over it; not the filter range of another book.
    ASSERT_EQ(Names.Count(), 7);
    EXPECT_EQ(Names.ItemAt(5)->Text, u"Local");
    EXPECT_EQ(Names.ItemAt(5)->Sheet, 3);
    EXPECT_EQ(Names.ItemAt(6)->Text, u"OnSheet");
    EXPECT_EQ(Names.ItemAt(6)->Sheet, 3);
}

} // namespace
} // namespace sheet
