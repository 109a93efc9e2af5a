// HLINK and HLINKTOOLTIP records written, measured and read back, the hyperlink list's order,
// index and range operations, and the links of a LibreOffice-written sheet.
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/values/Trace.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/Hyperlinks.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/records/tests/WorkbookRewrite.h"
#include "sheet/model/core/FileNotices.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Turns link descriptions into records, writes them to memory and checks both the raw bytes and
// the link read back from them. Written returns the records with their four-byte headers, and
// ReadBack takes the first body out again, so offsets into written bytes are 4 larger than offsets
// into a body. The list tests then move, copy and delete cell ranges and compare where the links
// end up. The last two tests run Python and LibreOffice as separate programs and need both
// installed; there LoadLinks fills the list from a real workbook, and the rewritten file is
// converted and read by a script.
THyperLink Link(int kind, std::u16string address, std::u16string description = {}, std::u16string location = {},
                std::u16string tip = {}) {
    THyperLink h;
    h.LinkType = kind;
    h.Text = std::move(address);
    h.Description = std::move(description);
    h.TextMark = std::move(location);
    h.Hint = std::move(tip);
    return h;
}

// A link with a screen tip produces two records here, the tip's after the link's, so the end of
// the bytes is not always the end of the link.
TBytes Written(const THLinkRecord &link) {
    MemOle2 out;
    link.WriteRecord(out, nullptr);
    return out.GetBytes();
}

// The HLINK body of written bytes, and the link read back from it.
std::unique_ptr<THLinkRecord> ReadBack(const TBytes &bytes) {
    // The body size is the 16-bit value at offset 2, and the body starts at 4. Anything after it,
    // such as a tip record, is left out, so a link read back this way has no tip.
    const int size = ReadUInt16LE(bytes, 2);
    return THLinkRecord::FromData(TBytes(bytes.begin() + 4, bytes.begin() + 4 + size));
}

TSheetInfo SameSheet() {
    return TSheetInfo(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
}

std::vector<std::pair<int, int>> Places(THLinkList &list) {
    std::vector<std::pair<int, int>> places;
    // Only the top left cell of each range is taken, and the places are sorted so that a
    // comparison does not depend on the order in which an operation leaves the list.
    for (int i = 0; i < list.Count(); ++i)
        places.emplace_back(list.LinkAt(i).R1, list.LinkAt(i).C1);
    std::sort(places.begin(), places.end());
    return places;
}

// The HLINK records with their HLINKTOOLTIP records into list.
void LoadLinks(const std::vector<TRawRecord> &records, THLinkList &list) {
    // A tip record follows the link it belongs to, so the latest link is remembered and gets the
    // tip. A tip before any link fails the check.
    THLinkRecord *last = nullptr;
    for (const auto &r : records) {
        if (r.Id == HLinkRecordId) {
            last = &list.LinkAt(list.AppendLink(THLinkRecord::FromData(r.Body)));
        } else if (r.Id == ScreenTipRecordId) {
            // A failed ASSERT leaves only this function, not the test that called it; the caller
            // goes on with the links loaded so far.
            ASSERT_NE(last, nullptr);
            last->ScreenTip = TScreenTipRecord::FromData(r.Body);
        }
    }
}

} // namespace

TEST(HLinkRecord, WritesUrlLinksAsTheFormatLaysThemOut) {
    auto link = THLinkRecord::FromRange(TXlsCellRange::Create(2, 1, 2, 1), Link(hlURL, u"x", u"Home"));
    const TBytes bytes = Written(*link);
    EXPECT_EQ(ReadUInt16LE(bytes, 0), 0x01B8);
    // 8 bytes of cell range, 16 of class id, 4 of version and 4 of flags make 32. "Home" takes 4 +
    // 5 * 2 = 14 with its length and terminator, and the URL moniker 16 + 4 + 2 * 2 = 24, together
    // 70. The stored size adds the 4-byte header.
    EXPECT_EQ(ReadUInt16LE(bytes, 2), 70);
    // The flags are at body offset 28. 0x17 is the moniker bit 1, the absolute bit 2, and 4 and
    // 0x10 for the description.
    EXPECT_EQ(ReadUInt32LE(bytes, 4 + 28), 0x0017u);
    EXPECT_EQ(link->StoredSize(), 74);
    auto back = ReadBack(bytes);
    EXPECT_EQ(back->GetProperties(), link->GetProperties());
    EXPECT_EQ(back->R1, 2);
    EXPECT_EQ(back->C1, 1);
    // 12 is the 4-byte header plus the 8-byte cell range.
    EXPECT_EQ(link->ToBytes(), TBytes(bytes.begin() + 12, bytes.end())) << "the body without its cell range";
}

TEST(HLinkRecord, ReadsBackEveryKind) {
    struct Case {
        const char *what;
        THyperLink link;
        // The expected value of the absolute bit itself, 2 or 0, as it comes out of the mask
        // below.
        int absoluteBit;
    };
    const Case cases[] = {
        {"relative file", Link(hlLocalFile, u"..\\..\\a.xls"), 0},
        {"rooted file", Link(hlLocalFile, u"C:\\data\\b.xls", u"data"), 2},
        {"rooted by a slash", Link(hlLocalFile, u"/data/b.xls"), 2},
        {"lower-case drive", Link(hlLocalFile, u"z:b.xls"), 2},
        {"a digit is no drive", Link(hlLocalFile, u"1:b.xls"), 0},
        {"file beyond 8 bits", Link(hlLocalFile, u"\\\\srv\\\u65E5\u672C.xls"), 2},
        {"network path", Link(hlUNC, u"\\\\server\\share\\c.xls", u"", u"Sheet1!A1"), 2},
        {"place in the workbook", Link(hlCurrentWorkbook, u"", u"", u"Sheet2!B4"), 0},
        {"web with everything", Link(hlURL, u"https://example.com/", u"Ex", u"top", u"tip"), 2},
        {"web without an address", Link(hlURL, u"", u"", u"anchor"), 2},
        {"network path without an address", Link(hlUNC, u"", u"", u"Sheet1!A1"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto link = THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 1, 1), c.link);
        // A frame name on each link adds another optional text in front of the address, so a wrong
        // length there would spoil the address read after it.
        link->TargetFrame = u"_blank";
        const TBytes bytes = Written(*link);
        EXPECT_EQ(link->StoredSize(), static_cast<std::int64_t>(bytes.size()));
        auto back = ReadBack(bytes);
        // Links with an empty address must keep their kind too. A link without a moniker reads as
        // a place in the workbook, so a web or network link needs its moniker written even when
        // there is nothing in it.
        EXPECT_EQ(back->Kind, c.link.LinkType);
        EXPECT_EQ(back->Address, c.link.Text);
        EXPECT_EQ(back->Location, c.link.TextMark);
        EXPECT_EQ(back->Description, c.link.Description);
        EXPECT_EQ(back->TargetFrame, u"_blank");
        EXPECT_EQ(ReadUInt32LE(bytes, 4 + 28) & 2, static_cast<std::uint32_t>(c.absoluteBit));
    }
    auto place = THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 0, 0), Link(hlCurrentWorkbook, u"", u"", u"A1"));
    // Only the location bit is set: the target is within the workbook and there is no address to
    // store.
    EXPECT_EQ(ReadUInt32LE(Written(*place), 4 + 28), 0x0008u) << "no moniker";
    auto unicode = THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 0, 0), Link(hlLocalFile, u"\u65E5.xls"));
    const TBytes u = Written(*unicode);
    // Header 4, body up to the end of the flags 32, moniker class id 16, parent-step count 2 and
    // path length 4. This holds only because the link has no description or frame name, which
    // would come before the moniker.
    const std::size_t path = 4 + 32 + 16 + 2 + 4;
    EXPECT_EQ(std::string(u.begin() + path, u.begin() + path + 5), "?.xls") << "the 8-bit path";
    auto twoUp = THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 0, 0), Link(hlLocalFile, u"..\\..\\a.xls"));
    // The steps are stored as a 16-bit number directly after the class id, not as text in the
    // path.
    EXPECT_EQ(ReadUInt16LE(Written(*twoUp), 4 + 32 + 16), 2) << "two parent-folder steps";
}

TEST(HLinkRecord, ScreenTipsAndDamage) {
    // The tip has 300 characters, more than the 255 that are written; the rest is cut off without
    // an error.
    auto link = THLinkRecord::FromRange(TXlsCellRange::Create(4, 2, 5, 3), Link(hlURL, u"u", u"", u"", std::u16string(300, u't')));
    THeaderRecordingStream out;
    link->WriteRecord(out, nullptr);
    ASSERT_EQ(out.Headers.size(), 2u);
    // 12 bytes go with the text: 2 for the repeated record id, 8 for the cell range and 2 for the
    // terminator. That gives 510 + 12 = 522, and explains why an 11-byte body is refused further
    // down.
    EXPECT_EQ(out.Headers[1], (std::pair<int, int>{0x0800, 255 * 2 + 12}));
    const TBytes all = Written(*link);
    EXPECT_EQ(link->StoredSize(), static_cast<std::int64_t>(all.size()));
    // Skips the link's header and body and then the tip's own header.
    const std::size_t tipAt = 4 + ReadUInt16LE(all, 2) + 4;
    auto tip = TScreenTipRecord::FromData(TBytes(all.begin() + static_cast<std::ptrdiff_t>(tipAt), all.end()));
    EXPECT_EQ(tip->Text, std::u16string(255, u't'));
    EXPECT_EQ(tip->R1, 4);
    EXPECT_EQ(tip->C2, 3) << "the tip carries the link's range";
    // The new properties have no tip, and setting them must remove the old one, or the link would
    // go on writing it.
    link->SetProperties(Link(hlURL, u"u"));
    EXPECT_EQ(link->ScreenTip, nullptr);

    // The writer does not know this kind and must refuse it, since it cannot choose an address
    // form for it.
    link->Kind = 7;
    MemOle2 bad;
    EXPECT_EQ(AdapterCode([&] { link->WriteRecord(bad, nullptr); }), 80);
    // Other damage to a link is tolerated, but seven bytes do not even hold the 8-byte cell range,
    // and a link without a place cannot be kept.
    EXPECT_EQ(AdapterCode([] { THLinkRecord::FromData(TBytes(7, 0)); }), 4) << "no cell range";
    EXPECT_EQ(AdapterCode([] { TScreenTipRecord::FromData(TBytes(11, 0)); }), 4);
}

// A link is one record of at most 8224 bytes (no CONTINUE follows it): each text at the longest
// that fits beside the others is written and read back, one character more is refused naming the
// longest that fits, and a length past 16 bits never wraps into a short record.
TEST(HLinkRecord, ATextLongerThanOneRecordHoldsIsRefused) {
    struct Case {
        const char *what;
        std::function<THyperLink(std::size_t)> link;
        // What is left of 8224 bytes after the fixed parts. A web address has 8224 - 32 - 16 - 4 =
        // 8172 bytes, that is 4086 characters with the terminator, so 4085. A wide file path costs
        // three bytes a character, one in the 8-bit path and two in the UTF-16 one, hence 2711.
        std::size_t longest;
    };
    const Case cases[] = {
        {"web address", [](std::size_t n) { return Link(hlURL, std::u16string(n, u'a')); }, 4085},
        {"description", [](std::size_t n) { return Link(hlURL, u"u", std::u16string(n, u'd')); }, 4081},
        {"location", [](std::size_t n) { return Link(hlCurrentWorkbook, u"", u"", std::u16string(n, u'l')); }, 4093},
        {"network path", [](std::size_t n) { return Link(hlUNC, std::u16string(n, u'p')); }, 4093},
        {"file path", [](std::size_t n) { return Link(hlLocalFile, std::u16string(n, u'f')); }, 8141},
        {"wide file path", [](std::size_t n) { return Link(hlLocalFile, std::u16string(n, u'\u65E5')); }, 2711},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto fits = THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 0, 0), c.link(c.longest));
        const TBytes bytes = Written(*fits);
        EXPECT_LE(ReadUInt16LE(bytes, 2), 8224);
        EXPECT_EQ(fits->StoredSize(), static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(ReadBack(bytes)->GetProperties(), fits->GetProperties());
        // 70000 checks the wrap. A plain file path of that length needs 70083 bytes, which cut to
        // 16 bits would be 4547 and look like a record that fits.
        for (std::size_t over : {c.longest + 1, std::size_t(70000)}) {
            auto tooLong = THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 0, 0), c.link(over));
            std::u16string message;
            MemOle2 out;
            EXPECT_EQ(AdapterCode([&] { tooLong->WriteRecord(out, nullptr); }, &message), 62) << over;
            EXPECT_NE(message.find(u"(" + Utf8ToUtf16(std::to_string(c.longest)) + u" characters)"),
                      std::u16string::npos)
                << Utf16ToUtf8(message);
            // Measuring refuses the same links as writing, so no size is ever reported for a link
            // that cannot be written.
            EXPECT_EQ(AdapterCode([&] { tooLong->StoredSize(); }), 62);
        }
    }
    THyperLink frame = Link(hlURL, u"u");
    // The frame name has the same room as a description beside the address "u": 4081 characters.
    frame.TargetFrame = std::u16string(4081, u'f');
    auto framed = THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 0, 0), frame);
    EXPECT_EQ(ReadBack(Written(*framed))->TargetFrame, frame.TargetFrame);
    framed->TargetFrame += u'f';
    EXPECT_EQ(AdapterCode([&] { framed->StoredSize(); }), 62) << "the frame too";
}

TEST(HLinkRecord, ADamagedLinkKeepsWhatWasReadAndItsBytes) {
    // Bodies cut inside the address, inside the description and before the flags, at B2:C3.
    const TBytes whole = Written(*THLinkRecord::FromRange(TXlsCellRange::Create(1, 1, 2, 2),
                                                          Link(hlURL, u"https://x", u"Pumps")));
    const TBytes full(whole.begin() + 4, whole.end());
    std::vector<std::pair<int, std::u16string>> seen;
    std::vector<std::u16string> causes;
    TZoduVerTrace::SetOnError([&](const TZoduVerErrorInfo &info) {
        // Every reported error is counted, while the cell range and cause are taken only from
        // those of the hyperlink type.
        seen.emplace_back(info.ErrorKind, info.Message);
        if (auto *link = dynamic_cast<const TRecoveryInvalidHyperlink *>(&info))
            causes.push_back(link->CellRange + u" " + link->ErrorText);
    });
    const struct {
        std::size_t Cut;
        std::u16string Description;
    } cases[] = {{3, u"Pumps"}, {full.size() - 40, u""}, {full.size() - 28, u""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Cut);
        // The body is 88 bytes long. Cutting 3 ends inside the address, leaving 40 bytes ends
        // inside the description, and leaving 28 ends just before the flags. A text is kept only
        // if it was read completely.
        const TBytes body(full.begin(), full.end() - static_cast<std::ptrdiff_t>(c.Cut));
        std::unique_ptr<THLinkRecord> link = THLinkRecord::FromData(body);
        EXPECT_EQ(link->R1, 1);
        EXPECT_EQ(link->C2, 2);
        EXPECT_EQ(link->Description, c.Description);
        const TBytes again = Written(*link);
        EXPECT_EQ(TBytes(again.begin() + 4, again.end()), body) << "written back as it came";
        EXPECT_EQ(link->StoredSize(), static_cast<std::int64_t>(again.size()));
    }
    // The handler refers to local variables of this test, so it must be removed before they go out
    // of scope. No ASSERT stands between setting and removing it, as that could return early.
    TZoduVerTrace::SetOnError(nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, zeRecoveryInvalidHyperlink);
    EXPECT_EQ(seen[0].second, u"There is an invalid hyperlink in the file.");
    ASSERT_EQ(causes.size(), 3u);
    // The zero-based range 1, 1 to 2, 2 is reported in cell notation as B2:C3.
    EXPECT_EQ(causes[0].substr(0, 6), u"B2:C3 ") << Utf16ToUtf8(causes[0]);
    EXPECT_NE(causes[0].find(u"HLINK record of"), std::u16string::npos) << Utf16ToUtf8(causes[0]);

    // Set anew, it is written whole.
    std::unique_ptr<THLinkRecord> link = THLinkRecord::FromData(TBytes(full.begin(), full.end() - 3));
    link->SetProperties(Link(hlURL, u"https://y"));
    EXPECT_EQ(ReadBack(Written(*link))->Address, u"https://y");
}

TEST(HLinkRecord, AMonikerOfAnotherKindIsWrittenBackAsItCame) {
    // A URL link at B3 with a location, its URL moniker's CLSID made that of an item moniker.
    const TBytes url = Written(*THLinkRecord::FromRange(TXlsCellRange::Create(2, 1, 2, 1),
                                                        Link(hlURL, u"https://x", u"", u"Sheet1!A1")));
    TBytes body(url.begin() + 4, url.end());
    // The moniker directly follows the 32 bytes up to the flags because the link has no
    // description.
    constexpr std::size_t monikerAt = 32;
    // Only the first four of the sixteen class id bytes change, low byte first. That is enough for
    // the reader not to know the moniker: the link then reads as a place in the workbook with no
    // address, and its bytes are kept.
    body[monikerAt] = 0x04;
    body[monikerAt + 1] = 0x03;
    body[monikerAt + 2] = 0x00;
    body[monikerAt + 3] = 0x00;
    std::unique_ptr<THLinkRecord> kept = THLinkRecord::FromData(body);
    EXPECT_EQ(kept->Kind, hlCurrentWorkbook);
    EXPECT_EQ(kept->Address, u"");
    // Moving the link may change only its range. The first row goes from 2 to 3, while the bytes
    // after the range, with the unknown moniker, have to stay as they were.
    kept->Offset(1, 1);
    const TBytes again = Written(*kept);
    EXPECT_EQ(ReadUInt16LE(again, 4), 3) << "the link follows its cell";
    EXPECT_EQ(TBytes(again.begin() + 12, again.end()), TBytes(body.begin() + 8, body.end()));
    EXPECT_EQ(kept->StoredSize(), static_cast<std::int64_t>(again.size()));
    // A copy must carry the kept bytes along, or copying a range would lose the unknown moniker.
    EXPECT_EQ(THLinkRecord(*kept).ToBytes(), TBytes(body.begin() + 8, body.end()));

    // Set anew, it is the link it was set to.
    kept->SetProperties(Link(hlURL, u"https://y"));
    EXPECT_EQ(ReadBack(Written(*kept))->Address, u"https://y");
}

TEST(HLinkList, CellLookupOverManyLinksKeepsListOrder) {
    // Enough links for the tree to split into quadrants, with a wide link straddling them last.
    THLinkList list;
    for (int row = 0; row < 40; ++row)
        list.AppendLink(
            THLinkRecord::FromRange(TXlsCellRange::Create(row, row % 7, row, row % 7), Link(hlURL, u"one")));
    list.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 39, 6), Link(hlURL, u"wide")));
    list.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(30, 30 % 7, 30, 30 % 7), Link(hlURL, u"late")));
    const std::vector<THLinkRecord *> at30 = list.LinksAt(30, 30 % 7);
    // Cell (30, 2) is covered by link 30, the wide link at 40 and the late one at 41, returned in
    // that order although the tree may hold them in different places.
    ASSERT_EQ(at30.size(), 3u);
    EXPECT_EQ(at30[0], &list.LinkAt(30));
    EXPECT_EQ(at30[1]->Address, u"wide");
    EXPECT_EQ(at30[2]->Address, u"late");
    EXPECT_EQ(list.LinksAt(30, 6).size(), 1u) << "only the wide link";
    EXPECT_TRUE(list.LinksAt(40, 0).empty());
    // Index 40 is the wide link; without it nothing covers column 6 of row 30.
    list.DeleteLink(40);
    EXPECT_EQ(list.LinksAt(30, 6).size(), 0u) << "the tree follows a deletion";
    // Row and column 100 are outside everything the tree has covered so far, so its bounds have to
    // grow or be built again.
    list.SetLinkRange(0, TXlsCellRange::Create(100, 100, 100, 100));
    EXPECT_EQ(list.LinksAt(100, 100).size(), 1u) << "and a moved range outside what it held";
}

TEST(HLinkList, SortsIndexesAndFollowsRangeOperations) {
    THLinkList list;
    list.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(5, 2, 5, 2), Link(hlURL, u"a")));
    list.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(3, 9, 4, 10), Link(hlURL, u"b")));
    // Rows decide the order: "b" starts in row 3 and comes before "a" in row 5, though it was
    // added later.
    list.SortLinks();
    EXPECT_EQ(list.LinkAt(0).Address, u"b");
    EXPECT_EQ(list.LinksAt(4, 10).size(), 1u);
    EXPECT_TRUE(list.LinksAt(4, 11).empty());
    list.SetLinkRange(0, TXlsCellRange::Create(0, 0, 0, 0));
    EXPECT_EQ(list.LinksAt(0, 0).size(), 1u) << "the index follows a change";
    // Copying a list into itself is refused with code 0, which is not the -1 of a call that
    // succeeds.
    EXPECT_EQ(AdapterCode([&] { list.CopyLinksFrom(list, nullptr); }), 0);
    EXPECT_THROW(list.LinkAt(2), Exception);
    MemOle2 out;
    list.WriteRecords(out, nullptr, nullptr);
    EXPECT_EQ(list.StoredSize(nullptr), out.Size());
    // "b" now lies in row 0, outside these rows, so only the link in row 5 counts towards the
    // size.
    const TXlsCellRange rows3to6 = TXlsCellRange::Create(3, 0, 6, 255);
    EXPECT_EQ(list.StoredSize(&rows3to6), list.LinkAt(1).StoredSize());

    const TSheetInfo same = SameSheet();
    THLinkList insert;
    insert.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(1, 0, 1, 0), Link(hlURL, u"r1")));
    // The block of rows 0 and 1 is inserted twice at row 10. The link in its second row appears at
    // 10 + 1 = 11 and 12 + 1 = 13, and the original above the insertion stays at 1.
    insert.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 1, 255), 2, &same, 0, 0, 2, 0, 10);
    EXPECT_EQ(Places(insert), (std::vector<std::pair<int, int>>{{1, 0}, {11, 0}, {13, 0}}));

    THLinkList del;
    del.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(5, 0, 5, 0), Link(hlURL, u"gone")));
    del.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(9, 0, 9, 0), Link(hlURL, u"moves")));
    // Rows 5 and 6 go away: the link inside them is removed, and the one in row 9 moves up by two
    // to 7.
    del.DeleteRange(TXlsCellRange::Create(5, 0, 6, 255), 1, &same, 0);
    EXPECT_EQ(Places(del), (std::vector<std::pair<int, int>>{{7, 0}}));

    THLinkList move;
    move.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(0, 0, 0, 0), Link(hlURL, u"A1")));
    move.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(10, 4, 10, 4), Link(hlURL, u"E11")));
    // The block A1:B2 lands on D10:E11. The link at E11 lies in the target and is replaced, and
    // the one from A1 arrives at row 9, column 3.
    move.MoveRange(TXlsCellRange::Create(0, 0, 1, 1), 9, &same, 3);
    EXPECT_EQ(Places(move), (std::vector<std::pair<int, int>>{{9, 3}}));

    THLinkList target;
    // A null source copies nothing and is no error.
    THLinkList::CopyObjectsFrom(target, nullptr, TXlsCellRange::Create(0, 0, 9, 9), &same, 1, 1);
    EXPECT_EQ(target.Count(), 0);
    // The link at (9, 3) is just inside the source range and is shifted by one row and one column
    // to (10, 4).
    THLinkList::CopyObjectsFrom(target, &move, TXlsCellRange::Create(0, 0, 9, 9), &same, 1, 1);
    EXPECT_EQ(Places(target), (std::vector<std::pair<int, int>>{{10, 4}}));

    THLinkList edge;
    // The link is in the last of 1048576 rows, so inserting even one row above it would push it
    // off the sheet. That is refused with code 49 instead of losing the link.
    edge.AppendLink(THLinkRecord::FromRange(TXlsCellRange::Create(1048575, 0, 1048575, 0), Link(hlURL, u"x")));
    EXPECT_EQ(AdapterCode([&] { edge.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 0, 16383), 2, &same, 2, 0, 1, 0, 0); }),
              49);
}

TEST(HLinkList, ReadsTheLinksOfALibreOfficeSheet) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/hyperlink_workbook.py", folder.File("links.xlsx")}), 0);
    // A profile inside the temporary folder keeps the conversion apart from the user's own
    // LibreOffice settings and from an instance that is already running.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xls", "--outdir", folder.Path(), folder.File("links.xlsx")}),
              0);
    const auto records = Records(ReadWorkbook(folder.File("links.xls")));
    THLinkList list;
    LoadLinks(records, list);
    // Sorted by row, the links are A1, C2 and B3, and the checks by index below rely on that
    // order.
    list.SortLinks();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.LinkAt(0).Kind, hlURL);
    EXPECT_EQ(list.LinkAt(0).Address, u"https://example.com/plant?id=3");
    EXPECT_EQ(list.LinkAt(1).R1, 1);
    EXPECT_EQ(list.LinkAt(1).Kind, hlLocalFile);
    // The two parent steps come back with backslashes, since they are rebuilt from the stored
    // count, while the rest of the path keeps the slash it was stored with.
    EXPECT_EQ(list.LinkAt(1).Address, u"..\\..\\data/report.xls") << "the parent steps as moniker steps";
    EXPECT_EQ(list.LinkAt(2).Kind, hlCurrentWorkbook);
    EXPECT_EQ(list.LinkAt(2).Location, u"Links!D5");

    // Written by us into the sheet in place of LibreOffice's, the links reach openpyxl.
    std::size_t first = records.size(), final = 0;
    // Starting first at the record count lets the minimum find the first link. The rewrite then
    // works on the whole span from first to final.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Id == HLinkRecordId || records[i].Id == ScreenTipRecordId) {
            first = std::min(first, i);
            final = i;
        }
    const std::string ours = folder.File("ours.xls");
    RewriteWorkbook(folder.File("links.xls"), ours, first, final,
                    [&](TOle2File &file) { list.WriteRecords(file, nullptr, nullptr); });
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", folder.Path(), ours}),
              0);
    std::string values;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/hyperlink_values.py", folder.File("ours.xlsx")}, &values), 0)
        << values;
    // In the script's output a dash stands for a missing part: the web link has no location, and
    // the link within the workbook has no target.
    EXPECT_NE(values.find("A1 https://example.com/plant?id=3 -"), std::string::npos) << values;
    EXPECT_NE(values.find("B3 - Links!D5"), std::string::npos) << values;
    EXPECT_NE(values.find("C2 ../../data/report.xls"), std::string::npos) << values;
}

// LibreOffice's links (A1 to the web, C2 to a file, B3 to a cell) through inserted, copied and
// deleted rows and columns: written back in place of its records, LibreOffice finds each link
// where the operation put it.
TEST(HLinkList, LinksFollowRowsAndColumnsIntoLibreOffice) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/hyperlink_workbook.py", folder.File("links.xlsx")}), 0);
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xls", "--outdir", folder.Path(), folder.File("links.xlsx")}),
              0);
    const auto records = Records(ReadWorkbook(folder.File("links.xls")));
    std::size_t first = records.size(), final = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Id == HLinkRecordId || records[i].Id == ScreenTipRecordId) {
            first = std::min(first, i);
            final = i;
        }
    // With no link record first would still equal the record count, and there would be no span to
    // replace.
    ASSERT_LT(first, records.size());
    const TSheetInfo same = SameSheet();
    // Zero-based ranges over a full row or column of an xls sheet, which has 256 columns and 65536
    // rows.
    const TXlsCellRange row2 = TXlsCellRange::Create(1, 0, 1, 255), columnB = TXlsCellRange::Create(0, 1, 65535, 1);
    const std::string web = "https://example.com/plant?id=3 -", file = "../../data/report.xls -", place = "- Links!D5";
    struct TCase {
        const char *Name;
        std::function<void(THLinkList &)> Change;
        // Must be listed in string order, as the found links are sorted before the comparison.
        // When row 2 is deleted, the file link in C2 disappears with it and the link in B3 moves
        // to B2, so two entries remain.
        std::vector<std::string> Want; // "cell target location", sorted
    } const cases[] = {
        {"two rows inserted above row 2",
         [&](THLinkList &l) { l.InsertAndCopyRange(row2, 2, &same, 2, 0, 2, 0, 1); },
         {"A1 " + web, "B5 " + place, "C4 " + file}},
        {"row 2 deleted", [&](THLinkList &l) { l.DeleteRange(row2, 1, &same, 0); }, {"A1 " + web, "B2 " + place}},
        {"a column inserted before B",
         [&](THLinkList &l) { l.InsertAndCopyRange(columnB, 3, &same, 2, 1, 0, 1, 0); },
         {"A1 " + web, "C3 " + place, "D2 " + file}},
        {"column A deleted",
         [&](THLinkList &l) { l.DeleteRange(TXlsCellRange::Create(0, 0, 65535, 0), 0, &same, 1); },
         {"A3 " + place, "B2 " + file}},
        {"row 1 copied twice above row 6",
         [&](THLinkList &l) { l.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 0, 255), 2, &same, 0, 0, 2, 0, 5); },
         {"A1 " + web, "A6 " + web, "A7 " + web, "B3 " + place, "C2 " + file}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Loaded anew for each case, because the change alters the list and the next case has to
        // start from the original places.
        THLinkList list;
        LoadLinks(records, list);
        c.Change(list);
        const std::string ours = folder.File("ours.xls");
        // Each case starts from the untouched links.xls, so the record span found above stays
        // valid, and overwrites the previous result.
        RewriteWorkbook(folder.File("links.xls"), ours, first, final,
                        [&](TOle2File &out) { list.WriteRecords(out, nullptr, nullptr); });
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                              "--convert-to", "xlsx", "--outdir", folder.Path(), ours}),
                  0);
        std::string values;
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/hyperlink_values.py", folder.File("ours.xlsx")}, &values),
                  0);
        std::vector<std::string> found;
        std::istringstream in(values);
        // Cell, target and location are separated by blanks, so none of them may contain one; the
        // rest of the line is the tip, which is read to reach the next line but not compared.
        for (std::string cell, target, location, tip; in >> cell >> target >> location && std::getline(in, tip);)
            found.push_back(cell + " " + target + " " + location);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.Want) << values;
    }
}
