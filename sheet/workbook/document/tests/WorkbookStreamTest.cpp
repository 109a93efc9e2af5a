// Workbook streams changed record by record from one LibreOffice writes: unknown records keep their
// section, damaged and misplaced records are refused with an error naming the sheet and the record,
// substream order and count are checked, and unsupported and macro sheets keep their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/Trace.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/records/Hyperlinks.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

using TRecords = std::vector<TRawRecord>;

// Original holds the records of the book LibreOffice wrote. A test copies that list, changes the
// copy, turns it into a file with WithRecords and loads it. Original and book.xls are shared by
// the whole suite and must stay unchanged, as later tests build on them.
class WorkbookStream : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_TRUE(MakeLibreOfficeBook(*Folder));
        Original = new TRecords(Records(ReadWorkbook(Source())));
    }
    static void TearDownTestSuite() {
        delete Original;
        delete Folder;
    }
    static std::string Source() { return Folder->File("book.xls"); }

    // A file like LibreOffice's whose workbook stream holds records.
    static std::string WithRecords(const TRecords &records, const std::string &name) {
        TBytes stream;
        for (const auto &r : records) {
            // A record header is the id and the body length, low byte first: id 0x0809 with 16
            // bytes gives 09 08 10 00. The length comes from the body, so a changed body needs no
            // other edit. Positions stored inside BOUNDSHEET bodies are not adjusted, so after an
            // insertion they still hold the old offsets.
            for (std::uint16_t v : {r.Id, static_cast<std::uint16_t>(r.Body.size())}) {
                stream.push_back(static_cast<std::uint8_t>(v));
                stream.push_back(static_cast<std::uint8_t>(v >> 8));
            }
            stream.insert(stream.end(), r.Body.begin(), r.Body.end());
        }
        const std::string path = Folder->File(name);
        // book.xls serves as the container, and its Workbook stream is replaced by the bytes built
        // above.
        TFileStream input(Source(), false);
        TFileStream output(path, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        file.WritePlainBytes(stream, static_cast<int>(stream.size()));
        file.FinishWrite();
        return path;
    }
    // Index of the BOF of substream n (0 the globals).
    static std::size_t BofAt(const TRecords &records, int n) {
        // The count goes down only at a BOF, because && skips n-- for other records. With n = 2
        // the first two BOFs lower it to 0 and the third is returned. Nested BOFs count too, so a
        // substream inserted inside a sheet moves the numbers of the sheets behind it. The list
        // size means there is no such substream.
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].Id == BofRecordId && n-- == 0)
                return i;
        return records.size();
    }
    static std::size_t EofAfter(const TRecords &records, std::size_t from) {
        // The search includes the record at from and stops at the first EOF, even that of a nested
        // substream. To reach the outer EOF, callers must start behind the nested one.
        for (std::size_t i = from; i < records.size(); ++i)
            if (records[i].Id == EofRecordId)
                return i;
        return records.size();
    }
    static void Insert(TRecords &records, std::size_t at, int id, TBytes body) {
        // Offset is left at 0 because WithRecords does not use it. Inserting moves the records
        // from at onwards up by one, so indexes taken earlier for them no longer fit.
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), {static_cast<std::uint16_t>(id), body, 0});
    }
    static std::vector<int> Ids(const std::string &path) {
        std::vector<int> ids;
        for (const auto &r : Records(ReadWorkbook(path)))
            ids.push_back(r.Id);
        return ids;
    }
    static TTempFolder *Folder;
    static TRecords *Original;
};

TTempFolder *WorkbookStream::Folder = nullptr;
TRecords *WorkbookStream::Original = nullptr;

TEST_F(WorkbookStream, UnknownRecordsStayInTheirSectionAndAreWrittenJustBeforeItsEof) {
    TRecords records = *Original;
    // The sheet's record goes in before the globals' one. The other way round, the sheet's BOF
    // would already have moved up by one, though BofAt would find it again.
    Insert(records, BofAt(records, 1) + 1, 0x9999, {1, 2, 3});
    Insert(records, 1, 0x9998, {4});
    auto book = LoadWorkbookFile(WithRecords(records, "unknown.xls"));
    SaveWorkbookFile(*book, Source(), Folder->File("unknown_saved.xls"));
    const auto saved = Records(ReadWorkbook(Folder->File("unknown_saved.xls")));
    const std::size_t globalsEof = EofAfter(saved, 0);
    // Index 0 would make globalsEof - 1 wrap around, so this has to hold before the record in
    // front of EOF is read.
    ASSERT_GT(globalsEof, 0u);
    EXPECT_EQ(saved[globalsEof - 1].Id, 0x9998);
    const std::size_t sheetEof = EofAfter(saved, BofAt(saved, 1));
    EXPECT_EQ(saved[sheetEof - 1].Id, 0x9999);
    EXPECT_EQ(saved[sheetEof - 1].Body, (TBytes{1, 2, 3}));
}

// One record that must stop the load. It is inserted right behind the BOF of substream Sheet, and
// the error must carry Code and contain both the Where and the Record text.
struct TDamage {
    const char *Name;
    int Sheet; // substream number, 0 the globals
    int Id;
    TBytes Body;
    int Code;
    std::u16string Where;
    std::u16string Record;
};

TEST_F(WorkbookStream, DamagedAndMisplacedRecordsAreRefusedNamingSheetAndRecord) {
    // Several bodies are well-sized and fail by their place: right behind BOF there is no formula
    // for ARRAY, SHRFMLA or STRING, no link for the tooltip and no format for the rule. Others are
    // cut short. The string index case is a cell at A1 whose last four bytes, 3F 42 0F 00, read as
    // entry 999999, far past the string table. The long body has 8234 bytes, over the 8224 that a
    // BIFF8 record may hold.
    const TDamage cases[] = {
        {"array", 1, 0x0221, TBytes(14), 4, u"sheet \"Numbers\"", u"ARRAY (0x0221)"},
        {"shared formula", 1, 0x04BC, TBytes(16), 4, u"sheet \"Numbers\"", u"SHRFMLA (0x04BC)"},
        {"string", 2, 0x0207, {1, 0, 0, 0x41}, 4, u"sheet \"Texts\"", u"STRING (0x0207)"},
        {"tooltip", 1, 0x0800, TBytes(12), 4, u"sheet \"Numbers\"", u"HLINKTOOLTIP (0x0800)"},
        {"sheet protection cut", 2, 0x0012, {1}, 4, u"sheet \"Texts\"", u"PROTECT (0x0012)"},
        {"sharing cut", 0, 0x005B, {1, 0}, 4, u"workbook globals", u"FILESHARING (0x005B)"},
        {"rule without format", 1, 0x01B1, TBytes(12), 33, u"sheet \"Numbers\"", u"CF (0x01B1)"},
        {"object", 2, 0x005D, TBytes(8), 4, u"sheet \"Texts\"", u"OBJ (0x005D)"},
        {"string index", 1, 0x00FD, {0, 0, 0, 0, 15, 0, 0x3F, 0x42, 0x0F, 0}, 4, u"sheet \"Numbers\"",
         u"LABELSST (0x00FD)"},
        {"short text", 1, 0x0204, {0, 0, 0, 0}, 4, u"sheet \"Numbers\"", u"LABEL (0x0204)"},
        {"chart record", 1, 0x1002, TBytes(16), 4, u"sheet \"Numbers\"", u"CHART (0x1002)"},
        {"long body", 3, 0x9999, TBytes(8234), 4, u"sheet \"Hidden\"", u"0x9999"},
        {"encrypted with another password", 0, 0x002F, TBytes(6), 52, u"workbook globals", u"FILEPASS (0x002F)"},
        {"unknown cipher", 0, 0x002F, {1, 0, 9, 0, 9, 0}, 54, u"workbook globals", u"FILEPASS (0x002F)"},
        {"cipher header cut", 0, 0x002F, {1, 0}, 4, u"workbook globals", u"FILEPASS (0x002F)"},
    };
    for (const TDamage &d : cases) {
        SCOPED_TRACE(d.Name);
        TRecords records = *Original;
        // BofAt runs on the fresh copy, so one case does not shift the position of the next.
        Insert(records, BofAt(records, d.Sheet) + 1, d.Id, d.Body);
        const std::string path = WithRecords(records, std::string("damaged_") + d.Name + ".xls");
        try {
            LoadWorkbookFile(path);
            // Reached only when the load did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), d.Code);
            EXPECT_NE(e.Message().find(d.Where), std::u16string::npos);
            EXPECT_NE(e.Message().find(d.Record), std::u16string::npos);
        }
    }
}

// Flags and Tokens replace those of an existing formula record, and Message is the part of the
// error text that must appear.
struct TPointingFormula {
    const char *Name;
    std::uint16_t Flags;
    TBytes Tokens;
    std::u16string Message;
};

// A formula whose only token points at a block (array formula, data table or shared formula) has no
// text of its own: without the block it would read as a placeholder and save as its value.
TEST_F(WorkbookStream, FormulasPointingAtBlocksTheSheetDoesNotHoldAreRefused) {
    // Token 0x01 points at an array or shared formula and 0x02 at a data table. Row and column
    // follow, low byte first: 0, 0, 5, 0 is row 0 and column 5, so F1, while 1, 0, 5, 0 is F2.
    // Flag 0x0008 marks a shared formula and changes the message. In the last case the pointer is
    // followed by the number 1 and a plus, a place where such a token may not stand.
    const TPointingFormula cases[] = {
        {"array",
         0,
         {0x01, 0, 0, 5, 0},
         u"the formula of cell F1 points at an array formula at F1 that the sheet does not hold"},
        {"array elsewhere", 0, {0x01, 1, 0, 5, 0}, u"points at an array formula at F2"},
        {"data table", 0, {0x02, 0, 0, 5, 0}, u"the formula of cell F1 points at a data table at F1"},
        {"shared formula", 0x0008, {0x01, 0, 0, 5, 0}, u"points at a shared formula the sheet does not hold"},
        {"inside a sum", 0, {0x01, 0, 0, 5, 0, 0x1E, 1, 0, 0x03}, u"inside a longer formula"},
    };
    for (const TPointingFormula &c : cases) {
        SCOPED_TRACE(c.Name);
        TRecords records = *Original;
        // F1 of the first sheet holds =SUM(A1:A40).
        const auto f1 = std::find_if(records.begin() + static_cast<std::ptrdiff_t>(BofAt(records, 1)), records.end(),
                                     [](const TRawRecord &r) {
                                         // FORMULA bodies begin with row and column, two bytes
                                         // each, so 0, 0, 5, 0 picks F1. A size over 22 means that
                                         // tokens follow the 20 fixed bytes and the two-byte token
                                         // length.
                                         return r.Id == 0x0006 && r.Body.size() > 22 && r.Body[0] == 0 &&
                                                r.Body[1] == 0 && r.Body[2] == 5 && r.Body[3] == 0;
                                     });
        ASSERT_NE(f1, records.end());
        // The first 20 bytes keep the cell, its format and its stored value; the old token length
        // and tokens are dropped. With a five-byte token the new body has 20 + 2 + 5 = 27 bytes.
        TBytes body(f1->Body.begin(), f1->Body.begin() + 20);
        body[14] = static_cast<std::uint8_t>(c.Flags);
        body[15] = 0;
        // The length is two bytes, low byte first. The longest token list here has 9 bytes, so the
        // high byte stays 0.
        body.push_back(static_cast<std::uint8_t>(c.Tokens.size()));
        body.push_back(0);
        body.insert(body.end(), c.Tokens.begin(), c.Tokens.end());
        // f1 still points into records, which holds because no record was inserted or removed
        // since the search.
        f1->Body = body;
        try {
            LoadWorkbookFile(WithRecords(records, std::string("pointing_") + c.Name + ".xls"));
            ADD_FAILURE() << "loaded";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(e.Message().find(c.Message), std::u16string::npos) << Utf16ToUtf8(e.Message());
            EXPECT_NE(e.Message().find(u"sheet \"Numbers\""), std::u16string::npos);
        }
    }
}

TEST_F(WorkbookStream, RecordsThatFollowTheirOwnerAreAccepted) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 1);
    // A link on A1 to the place B2 of this workbook, and its tooltip "t".
    TBytes link = {0, 0, 0, 0, 0, 0, 0, 0, 0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                   0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B, 2, 0, 0, 0, 0x08, 0, 0, 0,
                   3, 0, 0, 0, 'B', 0, '2', 0, 0, 0};
    // The flag value 8 in the link announces a location and nothing else. The 3 behind it counts
    // the characters B and 2 and the closing zero. The tooltip has to come directly after its
    // link, as the rule has to come after its format.
    Insert(records, bof + 1, 0x01B8, link);
    Insert(records, bof + 2, 0x0800, {0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 't', 0, 0, 0});
    // A format over A1 with one rule: the cell equals 1.
    Insert(records, bof + 3, 0x01B0, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The rule's first two bytes say that the cell value is compared and that it must be equal.
    // The next two give a first formula of three bytes, which stands at the end: 1E 01 00, the
    // number 1.
    Insert(records, bof + 4, 0x01B1, {1, 3, 3, 0, 0, 0, 0xFF, 0xFF, 0x3F, 0x80, 0, 0, 0x1E, 1, 0});
    auto book = LoadWorkbookFile(WithRecords(records, "followers.xls"));
    const TSheet &sheet = book->Sheets().Item(0);
    ASSERT_EQ(sheet.Hyperlinks.Count(), 1);
    EXPECT_EQ(sheet.Hyperlinks.LinkAt(0).Location, u"B2");
    // The next check reads through ScreenTip, so a missing tooltip has to end the test here.
    ASSERT_TRUE(sheet.Hyperlinks.LinkAt(0).ScreenTip);
    EXPECT_EQ(sheet.Hyperlinks.LinkAt(0).ScreenTip->Text, u"t");
    ASSERT_EQ(sheet.ConditionalFormats.Count(), 1);
    EXPECT_EQ(sheet.ConditionalFormats.Items(0).Rules.size(), 1u);
    SaveWorkbookFile(*book, Source(), Folder->File("followers_saved.xls"));
    const std::vector<int> ids = Ids(Folder->File("followers_saved.xls"));
    // The search wants the two ids side by side, because a follower that has drifted from its
    // owner would be refused at the next load.
    for (const std::vector<int> &run : {std::vector<int>{0x01B8, 0x0800}, std::vector<int>{0x01B0, 0x01B1}})
        EXPECT_NE(std::search(ids.begin(), ids.end(), run.begin(), run.end()), ids.end());
}

TEST_F(WorkbookStream, DamagedLinksLoadAndAreWrittenBackAsTheyCame) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 1);
    // A link on B3 whose flags announce a moniker and a location the body does not hold, and a
    // link record too short for a cell range.
    TBytes cut = {2, 0, 2, 0, 1, 0, 1, 0, 0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                  0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B, 2, 0, 0, 0, 0x09, 0, 0, 0, 0xE0, 0xC9};
    // The body begins with row 2 and column 1, which is B3. Those eight bytes are whole, so the
    // link can be listed with its cell although its flags, 0x09, promise more than the body has.
    Insert(records, bof + 1, 0x01B8, cut);
    Insert(records, bof + 2, 0x01B8, {1, 2, 3, 4});
    const TBytes tip = {0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 't', 0, 0, 0};
    // The tooltip follows the four-byte record and so belongs to that one, not to the link on B3.
    Insert(records, bof + 3, 0x0800, tip);
    std::vector<int> notices;
    // The handler is set for the whole process and refers to the local vector, so it is taken off
    // again right after the load.
    TZoduVerTrace::SetOnError([&](const TZoduVerErrorInfo &info) { notices.push_back(info.ErrorKind); });
    auto book = LoadWorkbookFile(WithRecords(records, "damaged_links.xls"));
    TZoduVerTrace::SetOnError(nullptr);
    // One notice comes for each of the two damaged records; neither stops the load.
    EXPECT_EQ(notices, (std::vector<int>{zeRecoveryInvalidHyperlink, zeRecoveryInvalidHyperlink}));
    const TSheet &sheet = book->Sheets().Item(0);
    // The four-byte record has no cell range and is not counted as a link, yet it is kept for
    // saving.
    ASSERT_EQ(sheet.Hyperlinks.Count(), 1);
    EXPECT_EQ(sheet.Hyperlinks.LinkAt(0).R1, 2);
    EXPECT_EQ(sheet.Hyperlinks.LinkAt(0).C1, 1);
    EXPECT_FALSE(sheet.Hyperlinks.LinkAt(0).ScreenTip) << "the short record's tip stays with it";
    SaveWorkbookFile(*book, Source(), Folder->File("damaged_links_saved.xls"));
    std::vector<TBytes> links;
    for (const auto &r : Records(ReadWorkbook(Folder->File("damaged_links_saved.xls"))))
        if (r.Id == 0x01B8 || r.Id == 0x0800)
            links.push_back(r.Body);
    // Bodies and order must both survive: a tooltip written after the other link would change its
    // owner.
    EXPECT_EQ(links, (std::vector<TBytes>{cut, TBytes{1, 2, 3, 4}, tip}));
}

TEST_F(WorkbookStream, RecordsBetweenSubstreams) {
    TRecords records = *Original;
    // This is the index of the first sheet's BOF, so a record inserted here lies outside both
    // substreams.
    const std::size_t afterGlobals = EofAfter(records, 0) + 1;
    Insert(records, afterGlobals, EofRecordId, {});
    EXPECT_EQ(LoadWorkbookFile(WithRecords(records, "stray_eof.xls"))->Sheets().Count(), 4);

    // Starting again from Original removes the stray EOF, which would otherwise still stand before
    // the record inserted next.
    records = *Original;
    Insert(records, afterGlobals, 0x0203, TBytes(14));
    try {
        LoadWorkbookFile(WithRecords(records, "stray_number.xls"));
        ADD_FAILURE() << "loaded";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
        EXPECT_NE(e.Message().find(u"NUMBER (0x0203)"), std::u16string::npos);
    }

    // A record id 0 where a substream should start ends the load; the sheet it left out makes
    // saving fail until the counts agree.
    records = *Original;
    // The record stands in front of the fourth sheet's BOF, so three sheets are loaded while the
    // globals still announce four.
    Insert(records, BofAt(records, 4), 0, {});
    auto book = LoadWorkbookFile(WithRecords(records, "id_zero.xls"));
    EXPECT_EQ(book->Sheets().Count(), 3);
    try {
        SaveWorkbookFile(*book, Source(), Folder->File("id_zero_saved.xls"));
        ADD_FAILURE() << "saved";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
}

TEST_F(WorkbookStream, SubstreamsAfterTheLastAnnouncedSheetAreNotRead) {
    TRecords records = *Original;
    // The whole Hidden sheet, from BOF through EOF, is appended a second time. The + 1 below makes
    // the end of the range include the EOF. The globals still announce four sheets, so the copy
    // must not become a fifth.
    const std::size_t first = BofAt(records, 3);
    const TRecords extra(records.begin() + static_cast<std::ptrdiff_t>(first),
                         records.begin() + static_cast<std::ptrdiff_t>(EofAfter(records, first) + 1));
    records.insert(records.end(), extra.begin(), extra.end());
    auto book = LoadWorkbookFile(WithRecords(records, "extra.xls"));
    EXPECT_EQ(book->Sheets().Count(), 4);
}

TEST_F(WorkbookStream, AnOldBofIsRefused) {
    TRecords records = *Original;
    // Byte 1 is the high byte of the version, so 0x0600 becomes 0x0500, the version of the format
    // before BIFF8.
    records[BofAt(records, 2)].Body[1] = 0x05;
    try {
        LoadWorkbookFile(WithRecords(records, "old_bof.xls"));
        ADD_FAILURE() << "loaded";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 16);
    }
}

TEST_F(WorkbookStream, UnsupportedSubstreamsAreWrittenBackAsRead) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 3);
    // A module sheet holding a nested substream; the fixed BOF bytes are those the writer uses.
    records[bof].Body = {0x00, 0x06, 0x06, 0x00, 0xAA, 0x1F, 0xCD, 0x07, 0xC9, 0x00, 0x01, 0x00, 0x06, 0x04, 0, 0};
    // Insert takes the body by value, so the bytes are copied before the list grows and moves its
    // records. With a reference parameter this call would read from memory already released.
    Insert(records, bof + 1, BofRecordId, records[bof].Body);
    Insert(records, bof + 2, 0x9999, {7, 7});
    Insert(records, bof + 3, EofRecordId, {});
    // The outer BOF is at bof, and the nested BOF, the 0x9999 record and the nested EOF are at the
    // next three places. Starting the search at bof + 4 skips the nested EOF and finds the one
    // that ends the sheet.
    const TRecords expected(records.begin() + static_cast<std::ptrdiff_t>(bof),
                            records.begin() + static_cast<std::ptrdiff_t>(EofAfter(records, bof + 4) + 1));
    auto book = LoadWorkbookFile(WithRecords(records, "module.xls"));
    ASSERT_EQ(book->Sheets().Count(), 4);
    EXPECT_EQ(book->SheetKindAt(2), skUnsupported);
    SaveWorkbookFile(*book, Source(), Folder->File("module_saved.xls"));
    const auto saved = Records(ReadWorkbook(Folder->File("module_saved.xls")));
    const std::size_t savedBof = BofAt(saved, 3);
    // Keeps the loop below inside the saved list when the sheet came back shorter.
    ASSERT_LE(savedBof + expected.size(), saved.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(saved[savedBof + i].Id, expected[i].Id) << i;
        EXPECT_EQ(saved[savedBof + i].Body, expected[i].Body) << i;
    }
}

// A package has no part for a module sheet: leaving it out would change the sheet count, so an
// .xlsx save is refused naming the sheet, and an .xls save keeps all four.
TEST_F(WorkbookStream, ModuleSheetsAreNotLeftOutOfAPackage) {
    TRecords records = *Original;
    // Only the type in the BOF changes; the records of the Hidden sheet stay as they were. Byte 2
    // is the low byte of the type, and 6 marks a module.
    records[BofAt(records, 3)].Body[2] = 0x06;
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(WithRecords(records, "module_sheet.xls")));
    ASSERT_EQ(book.SheetCount(), 4);
    TMemoryStream xls;
    book.WriteWorkbookStream(xls, ffXls);
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    xls.Seek(0, 0);
    TXlsFile again;
    again.ReadWorkbookStream(xls);
    EXPECT_EQ(again.SheetCount(), 4);
    TMemoryStream xlsx;
    try {
        book.WriteWorkbookStream(xlsx, ffXlsx);
        ADD_FAILURE() << "saved";
    } catch (const EZoduVerException &e) {
        // The whole text is compared, because it has to name the sheet and tell the user which
        // format to choose.
        EXPECT_EQ(e.Message(), u"Sheet \"Hidden\" is of a kind an .xlsx file cannot hold; save the workbook as .xls");
    }
}

TEST_F(WorkbookStream, MacroSheetsWriteTheirIntlRecordRightAfterBof) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 3);
    // Type 0x0040 in the BOF makes the sheet a macro sheet.
    records[bof].Body[2] = 0x40;
    // The INTL record stands where the writer must put it too, directly behind the BOF.
    Insert(records, bof + 1, 0x0061, {0, 0});
    auto book = LoadWorkbookFile(WithRecords(records, "macro.xls"));
    ASSERT_EQ(book->SheetKindAt(2), skMacro);
    EXPECT_TRUE(book->Sheets().Item(2).HasIntlRecord());
    SaveWorkbookFile(*book, Source(), Folder->File("macro_saved.xls"));
    const auto saved = Records(ReadWorkbook(Folder->File("macro_saved.xls")));
    EXPECT_EQ(saved[BofAt(saved, 3) + 1].Id, 0x0061);
}

TEST_F(WorkbookStream, ChartSheetsKeepTheirChartBlockAndSeriesData) {
    // The embedded chart of LibreOffice's fourth sheet, made a chart sheet of its own in place of
    // the third sheet.
    TRecords records = *Original;
    // The list size stands for not found, and the ASSERT below checks it before the index is used.
    std::size_t chartBof = records.size();
    // The search starts behind the fourth sheet's own BOF, so the BOF it meets with chart type is
    // one nested in that sheet.
    for (std::size_t i = BofAt(records, 4) + 1; i < records.size(); ++i)
        if (records[i].Id == BofRecordId && ReadUInt16LE(records[i].Body, 2) == ChartSubstream) {
            chartBof = i;
            break;
        }
    ASSERT_LT(chartBof, records.size());
    // The chart is copied out before the third sheet is erased, because erasing moves the records
    // behind it and chartBof would no longer fit.
    const TRecords chart(records.begin() + static_cast<std::ptrdiff_t>(chartBof),
                         records.begin() + static_cast<std::ptrdiff_t>(EofAfter(records, chartBof) + 1));
    const std::size_t third = BofAt(records, 3);
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(third),
                  records.begin() + static_cast<std::ptrdiff_t>(EofAfter(records, third) + 1));
    // The chart takes the place of the erased sheet, so there are still four sheets and the
    // globals need no change.
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(third), chart.begin(), chart.end());
    auto book = LoadWorkbookFile(WithRecords(records, "chart_sheet.xls"));
    ASSERT_EQ(book->SheetKindAt(2), skChart);
    SaveWorkbookFile(*book, Source(), Folder->File("chart_sheet_saved.xls"));
    const auto saved = Records(ReadWorkbook(Folder->File("chart_sheet_saved.xls")));
    const std::size_t savedBof = BofAt(saved, 3);
    EXPECT_EQ(ReadUInt16LE(saved[savedBof].Body, 2), ChartSubstream);
    // The block from CHART to its END is written as read.
    auto block = [](const TRecords &r, std::size_t from) {
        std::vector<std::pair<int, TBytes>> out;
        std::size_t i = from;
        while (i < r.size() && r[i].Id != 0x1002)
            ++i;
        // BEGIN raises the depth and END lowers it. CHART comes before its own BEGIN, so the block
        // ends at the END that brings the depth back to 0: CHART, BEGIN, BEGIN, END, END gives
        // five records, with depths 0, 1, 2, 1, 0.
        int depth = 0;
        for (; i < r.size(); ++i) {
            out.emplace_back(r[i].Id, r[i].Body);
            depth += r[i].Id == 0x1033 ? 1 : r[i].Id == 0x1034 ? -1 : 0;
            if (r[i].Id == 0x1034 && depth == 0)
                break;
        }
        return out;
    };
    const auto expected = block(chart, 0);
    // With no CHART record both lists would be empty and compare equal, so the source block must
    // have a real size first.
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(block(saved, savedBof), expected);
    auto reloaded = LoadWorkbookFile(Folder->File("chart_sheet_saved.xls"));
    EXPECT_EQ(reloaded->SheetKindAt(2), skChart);
    EXPECT_EQ(reloaded->Sheets().Item(2).Slot(ssPrintSize).Count(), 1);
}

TEST_F(WorkbookStream, GlobalsWithoutWindowOrFontGetDefaults) {
    TRecords records;
    const std::size_t globalsEof = EofAfter(*Original, 0);
    // WINDOW1 and FONT records are left out up to the globals' EOF. Behind it everything is copied
    // whatever its id, so the sheets stay unchanged.
    for (std::size_t i = 0; i < Original->size(); ++i)
        if (i > globalsEof || ((*Original)[i].Id != 0x003D && (*Original)[i].Id != 0x0031))
            records.push_back((*Original)[i]);
    auto book = LoadWorkbookFile(WithRecords(records, "no_window.xls"));
    ASSERT_EQ(book->Globals().Fonts.Count(), 1);
    TZvFont font;
    book->Globals().Fonts.GetFont(0, font);
    EXPECT_EQ(font.Name, u"Arial");
    // Size20 counts twentieths of a point, so 200 is 10 points.
    EXPECT_EQ(font.Size20, 200);
    EXPECT_EQ(book->Globals().Slot(gsWindow1).Count(), 1);
    EXPECT_EQ(book->Globals().ActiveSheet(), 0);
}

TEST_F(WorkbookStream, CustomViewRecordsStayTogetherInTheirView) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 1);
    Insert(records, bof + 1, 0x01AA, TBytes(64));
    // The body is the number 1.0, a left margin. Between the two view records it belongs to the
    // view, not to the sheet.
    Insert(records, bof + 2, 0x0026, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    Insert(records, bof + 3, 0x01AB, {1, 0});
    auto book = LoadWorkbookFile(WithRecords(records, "view.xls"));
    SaveWorkbookFile(*book, Source(), Folder->File("view_saved.xls"));
    const std::vector<int> ids = Ids(Folder->File("view_saved.xls"));
    const std::vector<int> view = {0x01AA, 0x0026, 0x01AB};
    // The three ids must follow one another. A margin moved out of the pair would become the
    // sheet's own at the next load.
    EXPECT_NE(std::search(ids.begin(), ids.end(), view.begin(), view.end()), ids.end());
}

TEST_F(WorkbookStream, CustomViewsAreFoundByGuidWithTheirPageSetupAndAutoFilter) {
    auto view = [](std::uint8_t guid) {
        // The GUID takes the first 16 bytes; one byte that is not zero is enough to tell the views
        // apart.
        TBytes begin(64, 0);
        begin[0] = guid;
        return begin;
    };
    auto margin = [](double inches) {
        TBytes body(8);
        std::memcpy(body.data(), &inches, 8);
        return body;
    };
    TRecords records = *Original;
    std::size_t at = BofAt(records, 1) + 1;
    // Views 7, 9 and 7 again; a HEADERFOOTER of view 9 stands outside its block.
    for (const auto &[guid, left, dropDowns] : {std::tuple{7, 0.5, 0}, std::tuple{9, 1.25, 2}, std::tuple{7, 2.0, 0}}) {
        // Counting at up after each insertion keeps the records in the order in which they are
        // written here.
        Insert(records, at++, 0x01AA, view(static_cast<std::uint8_t>(guid)));
        Insert(records, at++, 0x0026, margin(left));
        if (dropDowns)
            Insert(records, at++, 0x009D, {static_cast<std::uint8_t>(dropDowns), 0});
        Insert(records, at++, 0x01AB, {1, 0});
    }
    TBytes headerFooter(38, 0);
    // HEADERFOOTER has a 12-byte header, then the 16-byte GUID of its view, then the flags at 12 +
    // 16 = 28. The record is inserted behind the blocks of all three views, so it can reach view 9
    // by its GUID alone.
    headerFooter[12] = 9;
    headerFooter[28] = 0x01; // different odd and even pages
    Insert(records, at++, 0x089C, headerFooter);
    auto book = LoadWorkbookFile(WithRecords(records, "views.xls"));
    const TSheet &sheet = book->Sheets().Item(0);
    const TCustomViewList views = sheet.CustomViews();
    ASSERT_EQ(views.Count(), 3);
    TViewGuid seven{}, nine{}, none{}, unknown{};
    seven[0] = 7;
    nine[0] = 9;
    unknown[0] = 5;
    // The later of two views with one GUID is found.
    EXPECT_EQ(views.FindByGuid(seven), &views.View(2));
    // The two views with GUID 7 have margins of 0.5 and 2.0; getting 2.0 shows that the later one
    // answers here as well.
    EXPECT_EQ(sheet.PageSetupForView(seven)->LeftMargin, 2.0);
    const auto nineSetup = sheet.PageSetupForView(nine);
    EXPECT_EQ(nineSetup->LeftMargin, 1.25);
    EXPECT_TRUE(nineSetup->HeaderAndFooter.DifferentOddEven);
    EXPECT_EQ(sheet.AutoFilterForView(nine)->DropDownCount, 2);
    // View 7 has no drop-down record, so it has a filter object that says it does not exist. An
    // unknown GUID gives a null pointer instead, and callers have to tell the two apart.
    EXPECT_FALSE(sheet.AutoFilterForView(seven)->Exists());
    EXPECT_EQ(sheet.PageSetupForView(unknown), nullptr);
    EXPECT_EQ(sheet.AutoFilterForView(unknown), nullptr);
    // The empty GUID is the sheet itself.
    EXPECT_FALSE(sheet.PageSetupForView(none)->HeaderAndFooter.DifferentOddEven);
    EXPECT_EQ(sheet.AutoFilterForView(none)->Exists(), sheet.HasAutoFilter());

    // A copy has the same views, each found by its GUID; a save writes all three.
    const auto copy = sheet.CloneSheet(nullptr, nullptr);
    // The copy must answer from its own records, including the margin that view 9 holds.
    EXPECT_EQ(copy->CustomViews().Count(), 3);
    EXPECT_EQ(copy->PageSetupForView(nine)->LeftMargin, 1.25);
    SaveWorkbookFile(*book, Source(), Folder->File("views_saved.xls"));
    const std::vector<int> ids = Ids(Folder->File("views_saved.xls"));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x01AA), 3);
    EXPECT_EQ(LoadWorkbookFile(Folder->File("views_saved.xls"))->Sheets().Item(0).CustomViews().Count(), 3);
}

TEST_F(WorkbookStream, TheSortAndFilterBlockIsWrittenInItsOrder) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 1);
    // Both sort states use id 0x0895 and differ in byte 12: it stays 0 for the sheet's and is 2 <<
    // 3 = 16 for the AutoFilter's.
    TBytes sheetSort(20, 0), filterSort(20, 0);
    filterSort[12] = 2 << 3;
    // In the file: the AutoFilter's sort state, DROPDOWNOBJIDS, the sheet's sort state, SORT.
    Insert(records, bof + 1, 0x0895, filterSort);
    Insert(records, bof + 2, 0x0874, TBytes(10, 0));
    Insert(records, bof + 3, 0x0895, sheetSort);
    Insert(records, bof + 4, 0x0090, TBytes(5, 0));
    auto book = LoadWorkbookFile(WithRecords(records, "sort_order.xls"));
    SaveWorkbookFile(*book, Source(), Folder->File("sort_order_saved.xls"));
    const std::vector<int> ids = Ids(Folder->File("sort_order_saved.xls"));
    // The file had 0x0895, 0x0874, 0x0895, 0x0090. SORT moves from last to first, so a save that
    // merely repeated the order it read would not match.
    const std::vector<int> order = {0x0090, 0x0895, 0x0874, 0x0895};
    EXPECT_NE(std::search(ids.begin(), ids.end(), order.begin(), order.end()), ids.end());
}

TEST_F(WorkbookStream, CopiesOfSettingsAndClearedSheets) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 1);
    // The body is a length of 2, a zero byte that says one byte per character, and the name Nb.
    Insert(records, bof + 1, 0x01BA, {2, 0, 0, 'N', 'b'});
    Insert(records, bof + 2, 0x0012, {1, 0});
    auto book = LoadWorkbookFile(WithRecords(records, "settings.xls"));
    const TSheet &source = book->Sheets().Item(0);
    // The checks for zero cells and zero merged cells below mean something only when the source
    // has some of both.
    ASSERT_GT(source.MergedCellCount(), 0);
    ASSERT_GT(source.Cells().RowCount(), 0);

    const auto settings = source.CloneSettingsOnly(nullptr);
    // A copy of the settings is a new sheet and gets a GUID of its own.
    EXPECT_FALSE(GuidEquals(settings->Guid, source.Guid));
    // Page setup, window and default sizes count as settings and are copied.
    for (TSheetSlot slot : {ssSetup, ssWindow2, ssDefColWidth, ssDefaultRowHeight})
        EXPECT_EQ(settings->Slot(slot).Count(), source.Slot(slot).Count()) << slot;
    ASSERT_TRUE(settings->Protection().Protect);
    EXPECT_TRUE(settings->Protection().Protect->IsSet());
    // These slots belong to the content or the identity of the source and stay empty in the copy.
    for (TSheetSlot slot : {ssColInfo, ssCodeName, ssDrawing, ssNotes})
        EXPECT_EQ(settings->Slot(slot).Count(), 0) << slot;
    EXPECT_EQ(settings->MergedCellCount(), 0);
    EXPECT_EQ(settings->Cells().RowCount(), 0);

    const auto full = source.CloneSheet(nullptr, nullptr);
    EXPECT_EQ(full->Cells().RowCount(), source.Cells().RowCount());
    EXPECT_EQ(full->MergedCellCount(), source.MergedCellCount());
    // Even a full copy goes without the code name, which has to be unique within a workbook.
    EXPECT_EQ(full->Slot(ssCodeName).Count(), 0);

    const auto cleared = source.ClearSheet();
    // Clearing gives back the same sheet without content, so the GUID and the code name stay. The
    // protection goes with the content.
    EXPECT_TRUE(GuidEquals(cleared->Guid, source.Guid));
    EXPECT_EQ(cleared->Cells().RowCount(), 0);
    EXPECT_FALSE(cleared->Protection().Protect);
    ASSERT_EQ(cleared->Slot(ssCodeName).Count(), 1);
    EXPECT_EQ(static_cast<const TxBaseRecord *>(cleared->SingleRecord(ssCodeName))->Data,
              (TBytes{2, 0, 0, 'N', 'b'}));
    // The reference source names the sheet that this call replaces, so it is not used after this
    // line.
    book->Sheets().SetItem(0, source.ClearSheet());
    SaveWorkbookFile(*book, Source(), Folder->File("cleared.xls"));
    EXPECT_EQ(LoadWorkbookFile(Folder->File("cleared.xls"))->Sheets().Item(0).Cells().RowCount(), 0);
}

TEST_F(WorkbookStream, DialogSheetsWriteTheirShortOrder) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 1);
    std::size_t wsBool = bof;
    // The loop has no end check: it relies on LibreOffice writing a WSBOOL record in the first
    // sheet.
    while (records[wsBool].Id != 0x0081)
        ++wsBool;
    // This bit of WSBOOL makes a dialog sheet. The BOF still gives the worksheet type, and
    // IsWorksheet below still says yes.
    records[wsBool].Body[0] |= 0x10;
    auto book = LoadWorkbookFile(WithRecords(records, "dialog.xls"));
    ASSERT_EQ(book->SheetKindAt(0), skDialog);
    EXPECT_TRUE(book->IsWorksheet(0));
    SaveWorkbookFile(*book, Source(), Folder->File("dialog_saved.xls"));
    const auto saved = Records(ReadWorkbook(Folder->File("dialog_saved.xls")));
    std::vector<int> ids;
    // Just the records of the first sheet are gathered, since the other sheets are worksheets and
    // may hold the ids that must be absent here.
    for (std::size_t i = BofAt(saved, 1); i <= EofAfter(saved, BofAt(saved, 1)); ++i)
        ids.push_back(saved[i].Id);
    // Column widths, merged cells and the protection of objects and scenarios have no place in a
    // dialog sheet. The default column width, checked below, stays.
    for (int absent : {0x007D, 0x00E5, 0x0063, 0x00DD})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), absent), 0) << absent;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x0055), 1);
    EXPECT_EQ(LoadWorkbookFile(Folder->File("dialog_saved.xls"))->SheetKindAt(0), skDialog);
}

TEST_F(WorkbookStream, TheAutoFilterKeepsOneSortState) {
    TRecords records = *Original;
    const std::size_t bof = BofAt(records, 1);
    TBytes sortData(20, 0);
    sortData[0] = 0x95;
    sortData[1] = 0x08;
    sortData[12] = 2 << 3;
    // Both records go in at the same place with equal bodies, and the slot may hold one of them
    // afterwards, not two.
    for (int i = 0; i < 2; ++i)
        Insert(records, bof + 1, 0x0895, sortData);
    auto book = LoadWorkbookFile(WithRecords(records, "sort_state.xls"));
    EXPECT_EQ(book->Sheets().Item(0).Slot(ssSortAndFilter).Count(), 1);
}

TEST_F(WorkbookStream, HeadersAndFootersOfCustomViewsStayBesideTheSheetsOwn) {
    TRecords records = *Original;
    std::size_t at = BofAt(records, 1) + 1;
    TBytes begin(64, 0);
    begin[0] = 0x77;
    Insert(records, at++, 0x01AA, begin);
    Insert(records, at++, 0x01AB, {1, 0});
    // The sheet's own, one of view 0x77, one of a view the sheet does not have, a short one.
    TBytes own(38, 0), view(38, 0), unknown(38, 0), shortBody(20, 0);
    // The GUID of this record stays zero, which makes it the sheet's own. Its flags leave the
    // lowest bit clear and the view's record sets it, so the last check shows which of the two the
    // view received.
    own[28] = 0x0C;
    view[12] = 0x77;
    view[28] = 0x01;
    unknown[12] = 0x78;
    // The short body ends at byte 20, before the GUID that runs from 12 to 28 is complete, so it
    // cannot be matched to a view.
    for (const TBytes &body : {own, view, unknown, shortBody})
        Insert(records, at++, 0x089C, body);
    auto book = LoadWorkbookFile(WithRecords(records, "header_footer.xls"));
    const TSheet &sheet = book->Sheets().Item(0);
    // Four records came in, and one may remain in the sheet's slot: the one with the zero GUID.
    ASSERT_EQ(sheet.Slot(ssHeaderFooter).Count(), 1);
    EXPECT_EQ(static_cast<const TxBaseRecord *>(sheet.SingleRecord(ssHeaderFooter))->Data, own);
    // The view's block and its HEADERFOOTER; the unknown view's is dropped.
    ASSERT_EQ(sheet.Slot(ssCustomViews).Count(), 3);
    TViewGuid guid{};
    guid[0] = 0x77;
    EXPECT_TRUE(sheet.PageSetupForView(guid)->HeaderAndFooter.DifferentOddEven);
}

TEST_F(WorkbookStream, AutoFilterRecordsOfCustomViewsGoToTheirViewOnly) {
    TRecords records = *Original;
    std::size_t at = BofAt(records, 1) + 1;
    TBytes begin(64, 0);
    begin[0] = 0x11;
    TBytes viewSort(20, 0);
    // The mark of an AutoFilter sort state, placed inside the view's block although such a state
    // belongs to the sheet alone.
    viewSort[12] = 2 << 3;
    // View 0x11 with a sort state of the AutoFilter, which is the sheet's alone.
    Insert(records, at++, 0x01AA, begin);
    Insert(records, at++, 0x0895, viewSort);
    Insert(records, at++, 0x01AB, {1, 0});
    auto filter12 = [](int guid) {
        // AUTOFILTER12 carries the GUID of its view from byte 44 on; left at zero it means the
        // sheet itself.
        TBytes body(64, 0);
        for (int i = 40; i < 44; ++i)
            body[static_cast<std::size_t>(i)] = 0xFF;
        body[44] = static_cast<std::uint8_t>(guid);
        return body;
    };
    // AUTOFILTER12 of view 0x11, of no view read (0x22) and of the sheet (zero GUID).
    for (int guid : {0x11, 0x22, 0})
        Insert(records, at++, 0x087E, filter12(guid));
    // LibreOffice's sheet may already have filter records, so the count from the unchanged book is
    // the base for the comparison below.
    const int sheetFilter = LoadWorkbookFile(Source())->Sheets().Item(0).Slot(ssSortAndFilter).Count();
    auto book = LoadWorkbookFile(WithRecords(records, "view_filters.xls"));
    const TSheet &sheet = book->Sheets().Item(0);
    ASSERT_EQ(sheet.Slot(ssCustomViews).Count(), 3);
    // One more than before is the record with the zero GUID. The view slot above holds the begin,
    // the end and the view's filter, so the sort state and the record of GUID 0x22 are in neither
    // slot.
    EXPECT_EQ(sheet.Slot(ssSortAndFilter).Count(), sheetFilter + 1);
    TViewGuid view{}, none{};
    view[0] = 0x11;
    const auto viewFilter = sheet.AutoFilterForView(view);
    EXPECT_EQ(viewFilter->FilterRecords.Count(), 1);
    EXPECT_EQ(viewFilter->SecondRecords.Count(), 0);
    EXPECT_EQ(sheet.AutoFilterForView(none)->FilterRecords.Count(), 1);
    // Written and read again, the view keeps its filter.
    SaveWorkbookFile(*book, Source(), Folder->File("view_filters_saved.xls"));
    auto again = LoadWorkbookFile(Folder->File("view_filters_saved.xls"));
    EXPECT_EQ(again->Sheets().Item(0).AutoFilterForView(view)->FilterRecords.Count(), 1);
}

TEST_F(WorkbookStream, SavingNeedsAVisibleSelectedSheet) {
    auto book = LoadWorkbookFile(Source());
    // Sheet 2 is the hidden one, and a hidden sheet must not be selected when the book is saved.
    book->Sheets().Item(2).SetSelected(true);
    try {
        SaveWorkbookFile(*book, Source(), Folder->File("hidden_selected.xls"));
        ADD_FAILURE() << "saved";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 41);
    }
    // Undone so that the next save fails for its own reason, error 42, and not again with 41.
    book->Sheets().Item(2).SetSelected(false);
    for (int i = 0; i < book->Sheets().Count(); ++i) {
        book->Sheets().Item(i).SetSelected(false);
        // Visibility 0 hides a sheet, so after the loop no visible sheet is left.
        book->Globals().SetSheetVisibility(i, 0);
    }
    try {
        SaveWorkbookFile(*book, Source(), Folder->File("all_hidden.xls"));
        ADD_FAILURE() << "saved";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 42);
    }
}

TEST_F(WorkbookStream, RenamedAndSelectedSheetsAreSaved) {
    auto book = LoadWorkbookFile(Source());
    // A sheet name has at most 31 characters, so the 40 given are cut to 31 without an error.
    book->Globals().RenameSheet(1, std::u16string(40, u'x'));
    EXPECT_EQ(book->Globals().SheetName(1), std::u16string(31, u'x'));
    // Characters that a sheet name may not hold are replaced, not refused: the slash and the
    // closing apostrophe become underscores and the colon a dot.
    book->Globals().RenameSheet(1, u"a/b:c'");
    EXPECT_EQ(book->Globals().SheetName(1), u"a_b.c_");
    try {
        // Sheet 0 already has this name. Unlike a bad character, a name that is taken is an error,
        // and sheet 1 keeps its former name, as the reload below shows.
        book->Globals().RenameSheet(1, u"Numbers");
        ADD_FAILURE() << "renamed";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 35);
    }
    // Makes sheet 1 active and the only one selected of the two checked below; sheet 0 has to lose
    // its selection.
    book->SelectActiveSheet(1);
    SaveWorkbookFile(*book, Source(), Folder->File("renamed.xls"));
    auto reloaded = LoadWorkbookFile(Folder->File("renamed.xls"));
    EXPECT_EQ(reloaded->Globals().SheetName(1), u"a_b.c_");
    EXPECT_EQ(reloaded->ActiveSheet(), 1);
    EXPECT_TRUE(reloaded->Sheets().Item(1).IsSelected());
    EXPECT_FALSE(reloaded->Sheets().Item(0).IsSelected());
}

TEST_F(WorkbookStream, AMacroWorkbookGivesEverySheetACodeName) {
    auto book = LoadWorkbookFile(Source());
    ASSERT_GE(book->Sheets().Count(), 3);
    book->Globals().SetHasMacros(true);
    book->Globals().SetCodeName(u"ThisWorkbook", true);
    // The space is not allowed in a code name and becomes an underscore. Plant_Data equals the
    // PLANT_DATA set below but for letter case, so a 1 is added. Sheet 0 gives way although it
    // comes first, so the names already set have to be known before new ones are made.
    book->Globals().RenameSheet(0, u"Plant Data");
    // Differs from the workbook's own code name in letter case alone, which also counts as taken.
    book->Globals().RenameSheet(1, u"thisworkbook");
    book->Sheets().Item(2).SetCodeName(u"PLANT_DATA", true);
    SaveWorkbookFile(*book, Source(), Folder->File("code_names.xls"));
    auto reloaded = LoadWorkbookFile(Folder->File("code_names.xls"));
    // Taken names are compared without regard to letter case, the workbook's among them.
    EXPECT_EQ(reloaded->Sheets().Item(0).GetCodeName(), u"Plant_Data1");
    EXPECT_EQ(reloaded->Sheets().Item(1).GetCodeName(), u"thisworkbook1");
    EXPECT_EQ(reloaded->Sheets().Item(2).GetCodeName(), u"PLANT_DATA");

    // A free valid sheet name is its own code name; without macros nothing is given.
    auto plain = LoadWorkbookFile(Source());
    const std::u16string first = plain->Globals().SheetName(0);
    SaveWorkbookFile(*plain, Source(), Folder->File("no_code_names.xls"));
    EXPECT_EQ(LoadWorkbookFile(Folder->File("no_code_names.xls"))->Sheets().Item(0).GetCodeName(), u"");
    // The same workbook is saved again with macros on. Nothing but this flag has changed, so the
    // code name found below comes from it.
    plain->Globals().SetHasMacros(true);
    SaveWorkbookFile(*plain, Source(), Folder->File("own_code_names.xls"));
    EXPECT_EQ(LoadWorkbookFile(Folder->File("own_code_names.xls"))->Sheets().Item(0).GetCodeName(), first);
}

} // namespace
} // namespace sheet
