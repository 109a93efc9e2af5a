// The reference table: book paths encoded both ways, external books and their sheet names found
// before they are added, entries following inserted and deleted sheets, EXTERNSHEET split at the
// record size, and damaged or out-of-range references refused.
#include <gtest/gtest.h>

#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/References.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/values/Trace.h"

namespace sheet {
namespace {

// Keeps a control character in a literal of its own. A hex escape takes as many hex digits as
// follow it, so writing the mark 1 straight before "Cdata" in one literal would swallow the C, the
// d and the a.
std::u16string C(char16_t c) { return std::u16string(1, c); }

struct TPathCase {
    std::u16string Path;
    std::u16string Encoded;
};

TEST(BookPaths, EncodeAndReadBack) {
    // An encoded path opens with 1. After it, 1 introduces a drive letter or, with @, a server; 2
    // stands for the root of the current drive, 3 ends a folder and 4 goes up one. So
    // C:\data\book.xls becomes 1, 1, C, data, 3, book.xls, with the colon and the backslashes
    // gone.
    const TPathCase cases[] = {
        {u"C:\\data\\book.xls", C(1) + C(1) + u"Cdata" + C(3) + u"book.xls"},
        {u"\\\\server\\share\\b.xls", C(1) + C(1) + u"@server" + C(3) + u"share" + C(3) + u"b.xls"},
        {u"..\\b.xls", C(1) + C(4) + u"b.xls"},
        {u"b.xls", C(1) + u"b.xls"},
        {u"\\root\\b.xls", C(1) + C(2) + u"root" + C(3) + u"b.xls"},
        {u"C:/data/b.xls", C(1) + C(1) + u"Cdata" + C(3) + u"b.xls"},
    };
    for (const TPathCase &c : cases) {
        // Copying char by char narrows the text, which works because the paths in the table are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.Path.begin(), c.Path.end()));
        EXPECT_EQ(EncodeBookPath(c.Path), c.Encoded);
        std::u16string expected = c.Path;
        // The encoded form has no trace of which slash was typed, so C:/data/b.xls is expected
        // back as C:\data\b.xls.
        for (char16_t &ch : expected)
            if (ch == u'/')
                ch = u'\\';
        EXPECT_EQ(TSupBookRecord::CreateExternalBook(c.Path, u"")->BookFileName(), expected);
    }
    // An error text in place of a path is kept without the leading 1, and a path of blanks becomes
    // empty.
    EXPECT_EQ(EncodeBookPath(u"#REF!"), u"#REF!");
    EXPECT_EQ(EncodeBookPath(u"  "), u"");
    // A path marked as this workbook's own names no file.
    TSupBookRecord own(SupBookRecordId, {0, 0, 1, 0, 0, 2});
    // The six bytes are a sheet count of 0, a path length of 1, a zero flag byte for one-byte
    // characters and the single character 2.
    EXPECT_EQ(own.BookFileName(), u"");
}

TEST(SupBooks, KindsLinksAndPaths) {
    EXPECT_TRUE(TSupBookRecord::CreateLocal(3)->IsLocal());
    EXPECT_EQ(TSupBookRecord::CreateLocal(3)->SheetNameCount(), 3);
    EXPECT_TRUE(TSupBookRecord::CreateAddIn()->IsAddIn());
    EXPECT_FALSE(TSupBookRecord::CreateLocal(1)->HasLink());
    EXPECT_EQ(TSupBookRecord::CreateLink(u"Excel", u"C:\\x\\a.xls")->LinkTarget(),
              u"Excel" + C(3) + u"file:///C:\\x\\a.xls");
    EXPECT_EQ(TSupBookRecord::CreateLink(u"ddeserv", u"topic")->LinkTarget(), u"ddeserv" + C(3) + u"topic");
    EXPECT_TRUE(TSupBookRecord::CreateLink(u"ddeserv", u"topic")->HasLink());

    auto book = TSupBookRecord::CreateExternalBook(u"C:\\a\\b.xls", u"Data");
    // A missing path and one that is too long have their own codes, 63 and 62, so a caller can
    // tell them apart.
    EXPECT_EQ(AdapterCode([&] { book->SetBookFileName(nullptr); }), 63);
    const std::u16string tooLong(300, u'x');
    EXPECT_EQ(AdapterCode([&] { book->SetBookFileName(&tooLong); }), 62);
    const std::u16string moved = u"D:\\new\\c.xls";
    book->SetBookFileName(&moved);
    EXPECT_EQ(book->BookFileName(), moved);
    // The sheet names are stored behind the path in the same record. Replacing the path with one
    // of another length must carry them along unharmed.
    EXPECT_EQ(book->SheetName(0, {}), u"Data");
    // An index one past the end and a negative one both read as #REF! rather than raising an
    // error.
    EXPECT_EQ(book->SheetName(1, {}), u"#REF!");
    EXPECT_EQ(book->SheetName(-1, {}), u"#REF!");
    // Names are made valid and compared ignoring case.
    EXPECT_EQ(book->FindOrAddSheetName(u"DATA"), 0);
    // The slash is not allowed in a sheet name, so the new entry at index 1 is stored as a_b.
    EXPECT_EQ(book->FindOrAddSheetName(u"a/b"), 1);
    EXPECT_EQ(book->SheetName(1, {}), u"a_b");
    // An empty name adds nothing and gives the value that marks a reference to the book as a
    // whole.
    EXPECT_EQ(book->FindOrAddSheetName(u""), NoSheetRef);
    // The fields are the sheet count, the sheet name lookup, the count of defined names, and the
    // lookups for their texts and scopes. Without names the last two can stay empty.
    const TLocalSheets local{
        2, [](int n) { return n == 0 ? std::u16string(u"One") : std::u16string(u"Two"); }, 0, {}, {}};
    // A local book holds a count but no names, so the text comes from the workbook's lookup. The
    // lookup here answers Two for 2 as well, so #REF! in the next check shows that the index is
    // tested before the lookup is called.
    EXPECT_EQ(TSupBookRecord::CreateLocal(2)->SheetName(1, local), u"Two");
    EXPECT_EQ(TSupBookRecord::CreateLocal(2)->SheetName(2, local), u"#REF!");
}

TEST(SupBooks, ASheetNameThatCannotBeReadIsInvalidOnlyInRecoveryMode) {
    // The count promises two sheet names; the record ends after the first.
    auto book = TSupBookRecord::CreateExternalBook(u"C:\\a\\b.xls", u"Data");
    // The record starts with the sheet count in little-endian order, so changing the first byte
    // raises it from 1 to 2 while the name data stays the same.
    book->Data[0] = 2;
    EXPECT_EQ(book->SheetName(0, {}), u"Data");
    // Default-made sheets have recovery off, and then the missing second name is an error for the
    // caller.
    EXPECT_THROW(book->SheetName(1, {}), Exception);

    TLocalSheets recovering;
    recovering.Recover = true;
    recovering.FileName = u"damaged.xls";
    EXPECT_EQ(book->SheetName(1, recovering), u"INVALID") << "no listener: nothing traced";
    std::vector<std::u16string> notices;
    // The listener is shared by the whole process and holds references to locals of this test. It
    // has to be removed before they go out of scope.
    TZoduVerTrace::SetOnError([&](const TZoduVerErrorInfo &info) {
        const auto *name = dynamic_cast<const TRecoveryInvalidNameError *>(&info);
        // A failed assertion here leaves just the lambda; the comparison of the notices below then
        // fails too, since nothing was pushed.
        ASSERT_NE(name, nullptr);
        // The reported index counts from 1: asking for sheet 1 yields the digit 2.
        notices.push_back(info.Message + u"|" + name->FileName + u"|" + C(u'0' + name->NameIndex));
        EXPECT_FALSE(name->ErrorText.empty());
    });
    const std::u16string name = book->SheetName(1, recovering);
    TZoduVerTrace::SetOnError(nullptr);
    EXPECT_EQ(name, u"INVALID");
    EXPECT_EQ(notices, (std::vector<std::u16string>{u"The file has an invalid name.|damaged.xls|2"}));
    // Index 2 lies beyond the promised count of two, so it is a bad reference and not a damaged
    // name. Recovery covers names that were promised but cannot be read.
    EXPECT_EQ(book->SheetName(2, recovering), u"#REF!");
}

TEST(References, ExternalBooksAndNamesAreSharedWhenEqual) {
    TReferences refs;
    // A range adds just its two end sheets to the book. Sheet3 therefore gets index 1, its place
    // in the book's own list of names, and says nothing about where it stands in the real file.
    const int r = refs.ExternalBookRef(u"Book.xls", u"Sheet1", u"Sheet3");
    ASSERT_EQ(refs.SupBooks().Count(), 1);
    const TSupBookRecord &book = *refs.SupBooks()[0];
    EXPECT_EQ(book.SheetNameCount(), 2);
    EXPECT_EQ(book.SheetName(1, {}), u"Sheet3");
    EXPECT_EQ(refs.Ref(r).FirstSheet, 0);
    EXPECT_EQ(refs.Ref(r).LastSheet, 1);
    // Book and sheet names are matched ignoring case, so a different spelling finds the entry made
    // above and adds neither a book nor a sheet.
    EXPECT_EQ(refs.ExternalBookRef(u"BOOK.xls", u"sheet1", u"SHEET3"), r);
    EXPECT_EQ(refs.SupBooks().Count(), 1);
    EXPECT_FALSE(refs.IsLocalRef(r));
    // A sheet number of this workbook does not exist for an entry into another book, which is
    // answered with -1.
    EXPECT_EQ(refs.LocalSheetOfRef(r), -1);
    EXPECT_EQ(refs.SupBookFileName(0), u"Book.xls");
    EXPECT_EQ(refs.SupBookFileName(5), u"");

    // The same book with other end sheets is a second entry, 0 to 0. Names are added through it
    // because a single sheet can be their scope.
    const int one = refs.ExternalBookRef(u"Book.xls", u"Sheet1", u"Sheet1");
    EXPECT_EQ(refs.FindOrAddExternalName(one, u"Rate"), 0);
    // The index returned counts from 0, while ExternNameInfo below takes one that counts from 1.
    // The name first added is thus 0 here and 1 there.
    EXPECT_EQ(refs.FindOrAddExternalName(one, u"RATE"), 0);
    std::u16string file, name;
    int scope = -1;
    refs.ExternNameInfo(one, 1, file, scope, name);
    EXPECT_EQ(file, u"Book.xls");
    // The scope counts from 1 too: Sheet1 has index 0 in the book and is reported as 1.
    EXPECT_EQ(scope, 1);
    // The text comes back in capitals although it was first added as Rate.
    EXPECT_EQ(name, u"RATE");
    // One name is stored, so 2 is the first index past the end.
    EXPECT_EQ(AdapterCode([&] { refs.ExternNameInfo(one, 2, file, scope, name); }), 31);

    // The pair holds the entry for the add-in book and the index of the function's name in it. A
    // second request in lower case must give the same pair, or each use of a function would store
    // it again.
    const auto [fn, nameIndex] = refs.AddInFunctionRef(u"EDATE");
    EXPECT_EQ(refs.AddInFunctionRef(u"edate"), std::make_pair(fn, nameIndex));
    EXPECT_TRUE(refs.IsAddInRef(fn));
    EXPECT_EQ(refs.Ref(fn).FirstSheet, NoSheetRef);

    // The first argument is the sheet count of this workbook, which goes into its SUPBOOK; the
    // second is the sheet referred to, counted from 0.
    const int local = refs.LocalSheetRef(4, 2);
    EXPECT_TRUE(refs.IsLocalRef(local));
    EXPECT_TRUE(refs.IsLocalBook(local));
    EXPECT_FALSE(refs.IsLocalBook(r));
    EXPECT_EQ(refs.LocalSheetOfRef(local), 2);
    EXPECT_EQ(refs.LocalSheetRef(4, 2), local);
    std::u16string message;
    // The entry count is the lowest number that is no longer valid. The message has to name the
    // argument, since code 31 is shared with other range errors such as that of a name index.
    EXPECT_EQ(AdapterCode([&] { refs.IsLocalRef(refs.RefCount()); }, &message), 31);
    EXPECT_NE(message.find(u"Sheet Reference"), std::u16string::npos);
}

// A positive Count inserts that many sheets at At, a negative one deletes that many from At on.
struct TShiftCase {
    const char *Name;
    int At, Count;
    TExternRef Before, After;
};

TEST(References, EntriesFollowInsertedAndDeletedSheets) {
    // With At 2 and Count -2, sheets 2 and 3 go. The range 0 to 5 loses two inner sheets and ends
    // at 3, sheet 4 becomes 2, and sheet 1 stands before the gap and keeps its number. The two
    // marker values are no sheet numbers and must not be shifted.
    const TShiftCase cases[] = {
        {"range loses inner sheets", 2, -2, {0, 0, 5}, {0, 0, 3}},
        {"deleted sheet", 2, -2, {0, 2, 2}, {0, DeletedSheetRef, DeletedSheetRef}},
        {"sheet behind", 2, -2, {0, 4, 4}, {0, 2, 2}},
        {"sheet before", 2, -2, {0, 1, 1}, {0, 1, 1}},
        {"insert at front", 0, 1, {0, 0, 3}, {0, 1, 4}},
        {"book level", 0, 1, {0, NoSheetRef, NoSheetRef}, {0, NoSheetRef, NoSheetRef}},
        {"deleted stays deleted", 0, 1, {0, DeletedSheetRef, DeletedSheetRef}, {0, DeletedSheetRef, DeletedSheetRef}},
        {"other book", 0, 1, {1, 0, 0}, {1, 0, 0}},
    };
    for (const TShiftCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TReferences refs;
        // The local book is added first and the external one second, so their indexes match the 0
        // and 1 used as SupBook in the table.
        refs.AddSupBook(TSupBookRecord::CreateLocal(6));
        refs.AddSupBook(TSupBookRecord::CreateExternalBook(u"x.xls", u"S"));
        const int i = c.Before.SupBook == 0 ? refs.LocalSheetRangeRef(6, c.Before.FirstSheet, c.Before.LastSheet)
                                            : refs.ExternalBookRef(u"x.xls", u"S", u"S");
        refs.ShiftSheets(c.At, c.Count);
        EXPECT_EQ(refs.Ref(i).FirstSheet, c.After.FirstSheet);
        EXPECT_EQ(refs.Ref(i).LastSheet, c.After.LastSheet);
        // The local book's sheet count follows the shift even if the entry under test belongs to
        // another book: 6 with one inserted sheet gives 7.
        EXPECT_EQ(refs.SupBooks()[0]->SheetNameCount(), 6 + c.Count);
    }
    TReferences full;
    // The entry that can move is added before the one that cannot. A shift that changed entries
    // while still checking would already have turned this 3 into 4 when the error came.
    const int low = full.LocalSheetRef(MaxSheetRef, 3);
    const int high = full.LocalSheetRef(MaxSheetRef, MaxSheetRef);
    EXPECT_EQ(AdapterCode([&] { full.ShiftSheets(0, 1); }), 51);
    EXPECT_EQ(full.Ref(low).FirstSheet, 3) << "a failed shift moves no entry";
    EXPECT_EQ(full.Ref(high).FirstSheet, MaxSheetRef);
}

TEST(References, ShiftedSheetNumbersAndCountsStopAt65530) {
    // The largest number allowed is 65530, for a sheet counted from 0 and for the stored count.
    // Sheet 65529 plus 1 just fits; sheet 65530 plus 1 gives 65531, which the message reports
    // counted from 1 as 65532. In the last case the sheet would fit but the count does not.
    const struct {
        int Sheets, Sheet, Count;
        const char16_t *Message; // none when the number moves
    } cases[] = {
        {65529, 65529, 1, nullptr},
        {65529, 0, 1, nullptr},
        {65530, 65530, -65530, nullptr},
        {100, 65530, 1, u"Too many sheets in the file (65532): Maximum is 65531."},
        {100, 65529, 2, u"Too many sheets in the file (65532): Maximum is 65531."},
        {65530, 0, 1, u"Too many sheets in the file (65532): Maximum is 65531."},
    };
    for (const auto &c : cases) {
        TReferences refs;
        const int i = refs.LocalSheetRef(c.Sheets, c.Sheet);
        std::u16string message;
        // AdapterCode gives -1 if nothing was raised, so one line checks both the accepted and the
        // refused cases.
        EXPECT_EQ(AdapterCode([&] { refs.ShiftSheets(0, c.Count); }, &message), c.Message ? 51 : -1) << c.Sheet;
        if (c.Message) {
            EXPECT_EQ(message, c.Message);
            // The count must be unchanged after a refusal, or it would no longer agree with the
            // entries, which did not move.
            EXPECT_EQ(refs.SupBooks()[0]->SheetNameCount(), c.Sheets) << "not stored";
        } else {
            EXPECT_EQ(refs.Ref(i).FirstSheet, c.Sheet + c.Count);
            EXPECT_EQ(refs.SupBooks()[0]->SheetNameCount(), c.Sheets + c.Count);
        }
    }
}

struct TWriteCase {
    const char *Name;
    bool SupBook;
    int Entries;
    std::vector<int> Lengths; // of the records after the SUPBOOK
};

TEST(References, WrittenRecordsAndTheirSize) {
    // A record body holds at most 8224 bytes. Two bytes of count and 1370 entries of 6 make 8222;
    // one more entry would make 8228, so it goes whole into a CONTINUE record of 6 bytes. Without
    // entries or without a book no EXTERNSHEET is written.
    const TWriteCase cases[] = {
        {"one record", true, 1370, {8222}},
        {"continued", true, 1371, {8222, 6}},
        {"no entries", true, 0, {}},
        {"no book", false, 3, {}},
    };
    for (const TWriteCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TReferences refs;
        if (c.SupBook)
            refs.AddSupBook(TSupBookRecord::CreateLocal(1));
        // The body starts with the entry count, low byte first; 1371 is written as 0x5B, 0x05. The
        // bytes added by resize are zero and give entries that are all alike.
        TBytes body{static_cast<std::uint8_t>(c.Entries), static_cast<std::uint8_t>(c.Entries >> 8)};
        body.resize(2 + 6 * static_cast<std::size_t>(c.Entries));
        // Loading keeps equal entries apart, so it can fill the table with identical ones. Asking
        // for them through LocalSheetRef would give the same entry again and again.
        refs.LoadExternSheet(TxBaseRecord(ExternSheetRecordId, body));
        MemOle2 out;
        refs.WriteRecords(out);
        const TBytes bytes = out.GetBytes();
        // The size is worked out without writing, so it has to count the headers of the continued
        // parts as well.
        EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), refs.StoredSize());
        // The SUPBOOK of the local book takes 8 bytes, 4 of header and 4 of body, and is stepped
        // over.
        std::size_t at = c.SupBook ? 8 : 0;
        std::vector<int> lengths;
        // Walks from header to header: two bytes of id, two of length, then the body.
        while (at + 4 <= bytes.size()) {
            const int length = bytes[at + 2] | bytes[at + 3] << 8;
            lengths.push_back(length);
            at += 4 + static_cast<std::size_t>(length);
        }
        EXPECT_EQ(lengths, c.Lengths);
        if (lengths.size() == 2) {
            // The second header follows the first one's 4 header bytes and 8222 body bytes. 0x3C
            // is the low byte of the CONTINUE id.
            EXPECT_EQ(bytes[8 + 4 + 8222], 0x3C);
        }
    }
}

TEST(References, LoadingReadsEntriesAcrossContinueRecords) {
    TReferences refs;
    // An external name belongs to the book read before it. With no book in the table there is
    // nothing to attach it to.
    EXPECT_EQ(AdapterCode([&] { refs.AddExternName(TExternNameRecord::CreateAddInName(u"F")); }), 4);
    std::unique_ptr<TContinueRecord> chain =
        std::make_unique<TContinueRecord>(0x003C, TBytes{0, 7, 0, 1, 0});
    // The cut falls inside a number: the last byte here is the low half of the second entry's
    // book, and the first byte of the CONTINUE record is its high half. Then 7 and 1 follow as its
    // sheets.
    TxBaseRecord split(ExternSheetRecordId, {2, 0, 0, 0, 3, 0, 3, 0, 0}, chain);
    refs.LoadExternSheet(split);
    ASSERT_EQ(refs.RefCount(), 2);
    EXPECT_EQ(refs.Ref(1).SupBook, 0);
    EXPECT_EQ(refs.Ref(1).FirstSheet, 7);
    // The last sheet is smaller than the first, and loading keeps the pair as read.
    EXPECT_EQ(refs.Ref(1).LastSheet, 1);
    std::u16string message;
    // The count promises two entries, 12 bytes, but 4 bytes follow it.
    EXPECT_EQ(AdapterCode([&] { refs.LoadExternSheet(TxBaseRecord(ExternSheetRecordId, {2, 0, 0, 0, 1, 0})); },
                          &message),
              4);
    EXPECT_NE(message.find(u"EXTERNSHEET"), std::u16string::npos);
    refs.AddSupBook(TSupBookRecord::CreateLocal(2));
    refs.AddSupBook(TSupBookRecord::CreateLocal(2));
    // If a file has two local books, the one read last is used.
    EXPECT_EQ(refs.LocalSupBook(), 1);
}

// A workbook with sheets Data and Calc and the names Rate (workbook) and Local (Calc).
TLocalSheets Workbook() {
    // Static data lets the lambdas work without captures and stay valid after this function has
    // returned.
    static const std::u16string sheets[] = {u"Data", u"Calc"};
    // The last name is the one-character code of a built-in name, which NameText turns into words.
    // The scopes below are sheet numbers, with -1 for the whole workbook.
    static const std::u16string names[] = {u"Rate", u"Local", u"My Name", std::u16string(1, u'\x06')};
    static const int scopes[] = {-1, 1, -1, 0};
    return {2, [](int n) { return sheets[n]; }, 4, [](int n) { return names[n]; }, [](int n) { return scopes[n]; }};
}

TEST(References, TextsOfEntriesAndNames) {
    TReferences refs;
    const TLocalSheets sheets = Workbook();
    // The local book is created here and gets index 0, so the two external books made next become
    // 1 and 2. These are the numbers in the [1] and [2] texts below.
    const int data = refs.LocalSheetRef(2, 0), both = refs.LocalSheetRangeRef(2, 0, 1);
    const int other = refs.ExternalBookRef(u"C:\\dir\\Book.xls", u"Sheet1", u"Sheet3");
    const int book = refs.ExternalBookRef(u"Whole.xls", u"", u"");
    const int addIn = refs.AddInFunctionRef(u"MYFUNC").first;
    // The range above and this single sheet share one book but are two entries. The names need an
    // entry whose scope is one sheet or the whole book.
    const int otherOne = refs.ExternalBookRef(u"C:\\dir\\Book.xls", u"Sheet1", u"Sheet1");
    refs.FindOrAddExternalName(otherOne, u"Total");
    refs.FindOrAddExternalName(book, u"Price");
    // IndexStyle puts the book's number in brackets in place of its path, FileNameStyle brings the
    // path back even then, and Bang reduces a whole-book reference in index style to a bare
    // exclamation mark. Quotes go around path, book and sheets together.
    struct TCase {
        int Ref;
        bool IndexStyle, FileNameStyle, Bang;
        const char16_t *Text;
    } const cases[] = {
        {data, false, false, false, u"Data!"},
        {both, false, false, false, u"Data:Calc!"},
        {other, false, false, false, u"'C:\\dir\\[Book.xls]Sheet1:Sheet3'!"},
        {other, true, false, false, u"[1]Sheet1:Sheet3!"},
        {other, true, true, false, u"'C:\\dir\\[Book.xls]Sheet1:Sheet3'!"},
        {book, false, false, false, u"Whole.xls!"},
        {book, true, false, false, u"[2]!"},
        {book, true, false, true, u"!"},
        {addIn, true, false, false, u""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)));
        EXPECT_EQ(refs.RefText(c.Ref, sheets, c.IndexStyle, c.FileNameStyle, c.Bang), c.Text);
    }
    // This workbook without a sheet part, in index style.
    EXPECT_EQ(refs.BookPrefixText(refs.LocalSupBook(), u"", true), u"[0]!");
    // Outside index style this workbook needs no prefix when no sheet is given.
    EXPECT_EQ(refs.BookPrefixText(refs.LocalSupBook(), u"", false), u"");

    // An entry of -1 means the names of this workbook; a local entry, as in the next check,
    // reaches the same list. The name index counts from 0.
    EXPECT_EQ(refs.NameText(-1, 0, false, sheets), u"Rate");
    EXPECT_EQ(refs.NameText(data, 2, false, sheets), u"'My Name'");
    EXPECT_EQ(refs.NameText(-1, 3, true, sheets), u"_xlnm.Print_Area");
    // An external entry looks in its own book's names, so index 0 is the name added as Total and
    // not Rate.
    EXPECT_EQ(refs.NameText(otherOne, 0, false, sheets), u"TOTAL");
    EXPECT_EQ(refs.NameScopeSheetText(-1, 1, sheets), u"Calc");
    EXPECT_EQ(refs.NameScopeSheetText(-1, 0, sheets), u"");
    // The scope of an external name is the sheet of its entry. The whole-book entry in the next
    // check has no sheet, hence an empty text.
    EXPECT_EQ(refs.NameScopeSheetText(otherOne, 0, sheets), u"Sheet1");
    EXPECT_EQ(refs.NameScopeSheetText(book, 0, sheets), u"");
    std::u16string message;
    EXPECT_EQ(AdapterCode([&] { refs.NameText(-1, 4, false, sheets); }, &message), 31);
    EXPECT_NE(message.find(u"NameIndex"), std::u16string::npos);
    // The two external books each hold one name and are counted separately, so index 1 is already
    // out of range here.
    EXPECT_EQ(AdapterCode([&] { refs.NameText(otherOne, 1, false, sheets); }), 31);
    EXPECT_EQ(AdapterCode([&] { refs.RefText(99, sheets, false, false, false); }, &message), 31);
    EXPECT_NE(message.find(u"Sheet Reference"), std::u16string::npos);
}

TEST(References, BooksKnownByIndexTakeTheirSheets) {
    TReferences refs;
    const int entry = refs.ExternalBookRef(u"b.xls", u"One", u"One");
    const int supBook = refs.SupBookOfRef(entry);
    // The book is given by its index in place of its name. The sheet "one" matches the stored One
    // at 0, and Two is unknown and gets added at 1, which makes a new range entry.
    const int range = refs.ExternalBookRefByIndex(false, supBook, u"one", u"Two");
    EXPECT_EQ(refs.Ref(range).FirstSheet, 0);
    EXPECT_EQ(refs.Ref(range).LastSheet, 1);
    EXPECT_EQ(refs.ExternalBookRefByIndex(false, supBook, u"One", u"Two"), range);
    // No book has index 7. The first argument decides what happens then: false answers -1, true
    // raises error 4.
    EXPECT_EQ(refs.ExternalBookRefByIndex(false, 7, u"One", u"Two"), -1);
    EXPECT_EQ(AdapterCode([&] { refs.ExternalBookRefByIndex(true, 7, u"One", u"Two"); }), 4);
}

TEST(References, CopiesFromAnotherWorkbookMapSheetsByNameAndCarryBooksOver) {
    // The sheet order differs between the workbooks, so a reference copied by number alone would
    // point at the wrong sheet.
    static const std::u16string sourceNames[] = {u"A", u"B", u"C"}, destNames[] = {u"X", u"B", u"C", u"A"};
    const TLocalSheets sourceSheets{3, [](int n) { return sourceNames[n]; }, 0, {}, {}};
    const TLocalSheets destSheets{4, [](int n) { return destNames[n]; }, 0, {}, {}};
    TReferences source, dest;
    const int copied = source.LocalSheetRef(3, 0), bc = source.LocalSheetRangeRef(3, 1, 2),
              ab = source.LocalSheetRangeRef(3, 0, 1), external = source.ExternalBookRef(u"o.xls", u"S", u"S");
    source.FindOrAddExternalName(external, u"Rate");
    // The copied sheet A lands at 3; B:C exist here at 1..2; A:B is no run here.
    const int a = dest.CopyRefFrom(copied, source, sourceSheets, destSheets, 0, 3);
    EXPECT_EQ(dest.LocalSheetOfRef(a), 3);
    // B and C are 1 and 2 in both workbooks and are found by name.
    const int mapped = dest.CopyRefFrom(bc, source, sourceSheets, destSheets, 0, 3);
    int first = 0, last = 0;
    dest.LocalSheetRangeOfRef(mapped, first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(1, 2));
    // A is sheet 3 here and B is sheet 1, so A:B would run backwards and take in C. It cannot be
    // expressed as a range, and -1 says so.
    EXPECT_EQ(dest.CopyRefFrom(ab, source, sourceSheets, destSheets, 2, 3), -1);
    // A deleted reference is handed through before any entry is looked up.
    EXPECT_EQ(dest.CopyRefFrom(DeletedSheetRef, source, sourceSheets, destSheets, 0, 3), DeletedSheetRef);

    // The target has no such book yet, so the copy brings along a SUPBOOK with its sheet name.
    const int carried = dest.CopyRefFrom(external, source, sourceSheets, destSheets, 0, 3);
    EXPECT_FALSE(dest.IsLocalRef(carried));
    EXPECT_EQ(dest.SupBookFileName(dest.SupBookOfRef(carried)), u"o.xls");
    int nameIndex1 = 1;
    // The name index is passed in and out, counted from 1: it goes in as the source's index and
    // comes back as the one in this table.
    EXPECT_EQ(dest.CopyExternNameRefFrom(external, nameIndex1, source), carried);
    EXPECT_EQ(nameIndex1, 1);
    // The same book and name again share what was carried over.
    const int books = dest.SupBooks().Count();
    // Set again because the call may have changed it.
    nameIndex1 = 1;
    dest.CopyExternNameRefFrom(external, nameIndex1, source);
    EXPECT_EQ(dest.SupBooks().Count(), books);
    EXPECT_EQ(dest.SupBooks()[dest.SupBookOfRef(carried)]->ExternNames.Count(), 1);
}

// Cached cells with nothing to write.
class TNoCachedCells : public TExternalSheetCache {
public:
    // Size and output must agree, or the book's stored size would differ from what it writes.
    std::int64_t BiffSize() const override { return 0; }
    void WriteBiff(IDataStream &) const override {}
};

TEST(SupBooks, KeptXmlTravelsWithCopiesButCachedCellsDoNot) {
    auto book = TSupBookRecord::CreateExternalBook(u"o.xls", u"S");
    // The storage is made on first use, so a book without kept records has none.
    EXPECT_EQ(book->FutureStorage(), nullptr);
    book->KeepFutureRecord(std::make_unique<TFutureStorageRecord>(u"<x:ext uri=\"a\"/>"));
    // A cache has to be present here, otherwise its absence in the copy would prove nothing.
    book->SheetData = std::make_unique<TNoCachedCells>();
    TSupBookRecord copy(*book);
    ASSERT_NE(copy.FutureStorage(), nullptr);
    EXPECT_EQ(copy.FutureStorage()->Count(), 1);
    // The copy owns a storage of its own, so a later change to one book does not reach the other.
    EXPECT_NE(copy.FutureStorage(), book->FutureStorage());
    EXPECT_EQ(copy.SheetData, nullptr);
}

} // namespace
} // namespace sheet
