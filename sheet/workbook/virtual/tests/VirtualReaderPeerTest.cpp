// Virtual reading of an .xls written by LibreOffice: every cell python3-xlrd reads arrives once, in
// file order, with xlrd's value; the sheets stay without cells; the handler's choices of next sheet
// and stop are followed, and a sheet already read cannot be asked for again.
#include <map>
#include <tuple>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/virtual/tests/VirtualFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

using TKey = std::tuple<int, int, int>; // 0-based sheet, row, column

// The book and xlrd's reading of it are made once and shared by all the tests, which must leave
// both unchanged; the test that needs a broken book writes it under another name.
class VirtualReaderPeer : public ::testing::Test {
protected:
    // The order matters: the script writes the .xlsx, soffice turns it into book.xls, and xlrd
    // then reads that same .xls, so both readers see identical bytes. Each step is asserted, as
    // the next one needs its output.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        const std::string xlsx = Folder->File("book.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/virtual_book.py", xlsx}), 0);
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), xlsx}),
                  0);
        std::string out;
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xlrd_cells.py", Book()}, &out), 0) << out;
        Xlrd = new std::map<TKey, QJsonValue>();
        // A dumped cell is an array of sheet, row, column, type and value. The first three,
        // counted from 0, become the key; the type and the value stay together as the entry.
        for (const QJsonValue &cell : QJsonDocument::fromJson(QByteArray::fromStdString(out)).array()) {
            const QJsonArray c = cell.toArray();
            (*Xlrd)[{c[0].toInt(), c[1].toInt(), c[2].toInt()}] = QJsonArray{c[3], c[4]};
        }
    }
    // If the setup stopped early, a pointer may still be null, which delete accepts.
    static void TearDownTestSuite() {
        delete Xlrd;
        delete Folder;
    }
    static std::string Book() { return Folder->File("book.xls"); }

    // The events' cells of one sheet (1-based number) as "row:column" in order.
    static std::vector<std::string> Order(const TVirtualRun &run, int sheet) {
        std::vector<std::string> order;
        for (const TCellEvent &e : run.Events)
            if (e.Cell.Sheet == sheet)
                order.push_back(std::to_string(e.Cell.Row) + ":" + std::to_string(e.Cell.Column));
        return order;
    }
    static int CellsOf(const TVirtualRun &run, int sheet) {
        int count = 0;
        for (const TCellEvent &e : run.Events)
            count += e.Cell.Sheet == sheet;
        return count;
    }

    static TTempFolder *Folder;
    static std::map<TKey, QJsonValue> *Xlrd;
};

TTempFolder *VirtualReaderPeer::Folder = nullptr;
std::map<TKey, QJsonValue> *VirtualReaderPeer::Xlrd = nullptr;

TEST_F(VirtualReaderPeer, EveryCellArrivesWithXlrdsValue) {
    TVirtualRun run = ReadVirtually(Book());
    std::map<TKey, TVirtualCellValue> ours;
    for (const TCellEvent &e : run.Events) {
        // Events count from 1 and xlrd from 0, so B2 of the first sheet, reported as 1, 2, 2, gets
        // the key {0, 1, 1}.
        const TKey key{e.Cell.Sheet - 1, e.Cell.Row - 1, e.Cell.Column - 1};
        EXPECT_FALSE(ours.count(key)) << "reported twice: " << e.Cell.Row << ":" << e.Cell.Column;
        // Cells without a value are reported too but have no counterpart in xlrd's list, so they
        // are kept out of the comparison.
        if (!e.Cell.Value.IsEmpty())
            ours[key] = e.Cell;
    }
    // Without a lower bound, an empty or cut-off dump would let the loop below pass with little or
    // nothing compared.
    ASSERT_GT(Xlrd->size(), 1500u);
    for (const auto &[key, expected] : *Xlrd) {
        const auto [sheet, row, col] = key;
        SCOPED_TRACE("sheet " + std::to_string(sheet) + " row " + std::to_string(row) + " col " + std::to_string(col));
        auto it = ours.find(key);
        ASSERT_NE(it, ours.end());
        const TCellValue &value = it->second.Value;
        const QJsonValue want = expected.toArray()[1];
        // These are xlrd's cell types: 1 text, 2 number, 3 date, 4 boolean and 5 error code. A
        // date is stored as a plain number in an .xls, so it shares the number's check.
        switch (expected.toArray()[0].toInt()) {
        case 1:
            ASSERT_TRUE(value.IsString());
            EXPECT_EQ(QString::fromStdU16String(value.ToString()), want.toString());
            break;
        case 2:
        case 3:
            ASSERT_TRUE(value.IsNumber());
            EXPECT_DOUBLE_EQ(value.AsNumber(), want.toDouble());
            break;
        case 4:
            ASSERT_TRUE(value.IsBoolean());
            EXPECT_EQ(value.AsBoolean(), want.toInt() != 0);
            break;
        case 5:
            ASSERT_TRUE(value.IsError());
            EXPECT_EQ(value.AsError(), want.toInt());
            break;
        }
        // The dump carries no format, so only the sign of the index can be checked here.
        EXPECT_GE(it->second.FormatIndex, 0);
    }
    // xlrd leaves formulas with an empty text out like blanks; everything else is the same set.
    for (const auto &[key, cell] : ours)
        EXPECT_TRUE(Xlrd->count(key) || (cell.Value.IsString() && cell.Value.ToString().empty()))
            << std::get<1>(key) << ":" << std::get<2>(key);
    // The load leaves the sheets themselves in the workbook but none of their rows, because the
    // cells went to the events instead.
    for (int s = 0; s < run.Book->Sheets().Count(); ++s)
        EXPECT_EQ(run.Book->Sheets().Item(s).Cells().RowCount(), 0) << s;
    EXPECT_EQ(run.Book->Sheets().Count(), 3);
}

TEST_F(VirtualReaderPeer, CellsArriveInFileOrderWithTheNextSheetPreset) {
    TVirtualRun run = ReadVirtually(Book());
    EXPECT_EQ(Order(run, 3), (std::vector<std::string>{"1:1", "2:2"}));
    const std::vector<std::string> second = Order(run, 2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0], "1:1");
    EXPECT_EQ(second[1], "1:2");
    // The first row of this sheet thus gives six events, at indexes 0 to 5, before the second row
    // begins.
    EXPECT_EQ(second[6], "2:1");
    // Within a sheet the preset is the sheet itself, at its last cell the sheet after it.
    for (std::size_t i = 0; i < run.Events.size(); ++i) {
        const TCellEvent &e = run.Events[i];
        // A cell is its sheet's last when no event follows it or the following one belongs to
        // another sheet.
        const bool last = i + 1 == run.Events.size() || run.Events[i + 1].Cell.Sheet != e.Cell.Sheet;
        const std::u16string names[] = {u"Values", u"Second", u"Third", u""};
        // For sheet 1 the index is 0, "Values", until its last cell, where it becomes 1, "Second".
        // The last cell of sheet 3 reaches index 3, the empty name, as no sheet follows.
        EXPECT_EQ(e.OfferedNext, names[e.Cell.Sheet - 1 + (last ? 1 : 0)]) << i;
    }
    // A choice made on a cell stays for the sheet's later cells; its last cell is offered the next sheet.
    bool chosen = false;
    // Names another sheet on the very first cell only and never sets the stop flag, to show what a
    // choice does without a stop.
    TVirtualRun chose = ReadVirtually(Book(), [&](TVirtualCellReadEventArgs &args, const TVirtualReader &) {
        if (args.Cell.Sheet == 1 && !chosen) {
            args.NextSheet = u"Third";
            chosen = true;
        }
    });
    std::vector<std::u16string> offered;
    for (const TCellEvent &e : chose.Events)
        if (e.Cell.Sheet == 1)
            offered.push_back(e.OfferedNext);
    // With at least three cells, the last but one comes after the cell on which the choice was
    // made, so the checks below look at different moments.
    ASSERT_GE(offered.size(), 3u);
    // The first event still shows the preset, as it is recorded before the answer runs. "Third"
    // then holds until the end of the sheet, where the reader presets "Second" over it; a choice
    // meant to last must therefore be made on the last cell or come with the stop flag.
    EXPECT_EQ(offered[0], u"Values");
    EXPECT_EQ(offered[1], u"Third");
    EXPECT_EQ(offered[offered.size() - 2], u"Third");
    EXPECT_EQ(offered.back(), u"Second");
    EXPECT_GT(CellsOf(chose, 2), 0) << "no stop: the sheets go on in order";
}

// The stop flag ends the current sheet and the name decides what follows: with "Third", sheet 1
// gives one cell, sheet 2 none, and sheet 3 is read in full. After the jump the load goes on in
// file order.
TEST_F(VirtualReaderPeer, TheHandlerChoosesWhatIsReadNext) {
    struct TCase {
        const char *Name;
        std::u16string Next; // set on the first cell of the first sheet, with the stop flag
        std::vector<int> SheetsRead;
    } const cases[] = {
        {"an empty name ends the load", u"", {1}},
        {"the third sheet skips the second", u"Third", {1, 3}},
        {"the second sheet goes on in order", u"Second", {1, 2, 3}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVirtualRun run = ReadVirtually(Book(), [&](TVirtualCellReadEventArgs &args, const TVirtualReader &) {
            if (args.Cell.Sheet == 1) {
                args.NextSheet = c.Next;
                args.LeaveSheet = true;
            }
        });
        // A cell is reported only when the next one arrives, so the second cell has already been
        // read at the time of the stop. It must not be reported any more.
        EXPECT_EQ(CellsOf(run, 1), 1);
        for (int sheet = 2; sheet <= 3; ++sheet) {
            const bool read = std::count(c.SheetsRead.begin(), c.SheetsRead.end(), sheet) > 0;
            EXPECT_EQ(CellsOf(run, sheet) > 0, read) << sheet;
        }
        // Skipped sheets still exist in the workbook, so the count does not depend on what the
        // handler chose.
        ASSERT_EQ(run.Book->Sheets().Count(), 3);
        EXPECT_EQ(run.Book->Sheets().Item(0).Cells().RowCount(), 0);
    }
}

// Reading only moves forward. Within a sheet the preset is that sheet's own name, so a handler
// that sets the stop flag before the last cell must also change the name, or it asks for the same
// sheet again and the load throws.
TEST_F(VirtualReaderPeer, ASheetReadCannotBeReadAgain) {
    struct TCase {
        const char *Name;
        int Sheet;          // stop on the first cell of this sheet
        std::u16string Next; // naming this sheet next (the preset when empty)
    } const cases[] = {
        {"the preset name of the sheet being read", 1, u""},
        {"an earlier sheet", 2, u"Values"},
        {"after a later sheet was read", 3, u"Second"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ReadVirtually(Book(), [&](TVirtualCellReadEventArgs &args, const TVirtualReader &) {
                if (args.Cell.Sheet == c.Sheet) {
                    if (!c.Next.empty())
                        args.NextSheet = c.Next;
                    args.LeaveSheet = true;
                }
            });
            // Reached only if the load returned normally; the catch below accepts just the
            // adapter's exception, and another type would fail the test as well.
            ADD_FAILURE() << "no error";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 90);
            // The message must quote the refused sheet. In the case with no name of its own that
            // is "Values", the preset while sheet 1 is read.
            EXPECT_NE(e.Message().find(c.Next.empty() ? u"\"Values\"" : u"\"" + c.Next + u"\""), std::u16string::npos)
                << QString::fromStdU16String(e.Message()).toStdString();
        }
    }
}

// Three answers to the start event: an emptied name reads no cells yet still leaves all three
// sheets in the workbook, a later name skips the sheets before it, and an unknown name throws.
TEST_F(VirtualReaderPeer, TheStartEventCanReadNothingOrBeginFurtherOn) {
    TVirtualRun none = ReadVirtually(Book(), {}, [](const std::vector<std::u16string> &names, std::u16string &first) {
        EXPECT_EQ(names, (std::vector<std::u16string>{u"Values", u"Second", u"Third"}));
        EXPECT_EQ(first, u"Values");
        first.clear();
    });
    EXPECT_TRUE(none.Events.empty());
    EXPECT_EQ(none.Book->Sheets().Count(), 3);

    TVirtualRun third =
        ReadVirtually(Book(), {}, [](const std::vector<std::u16string> &, std::u16string &first) { first = u"Third"; });
    EXPECT_EQ(Order(third, 3), (std::vector<std::string>{"1:1", "2:2"}));
    // Both events come from the third sheet, so the load does not go back for the sheets it
    // skipped.
    EXPECT_EQ(third.Events.size(), 2u);

    EXPECT_THROW(
        ReadVirtually(Book(), {}, [](const std::vector<std::u16string> &, std::u16string &first) { first = u"Nowhere"; }),
        EZoduVerCoreException);
}

TEST_F(VirtualReaderPeer, AnArrayFormulaStaysFindableForTheRestOfItsSheet) {
    // One entry for each of L1, L2 and L3 of sheet 1, then one for A1 of sheet 2. Columns in
    // events count from 1 and the list's from 0, so column 12 and index 11 are both L.
    std::vector<bool> heldAt;
    TVirtualRun run = ReadVirtually(Book(), [&](TVirtualCellReadEventArgs &args, const TVirtualReader &reader) {
        // L1:L3 holds the array; later cells of the sheet still find its anchor, the next sheet not.
        if ((args.Cell.Sheet == 1 && args.Cell.Column == 12) || (args.Cell.Sheet == 2 && args.Cell.Row == 1 &&
                                                                  args.Cell.Column == 1))
            heldAt.push_back(reader.VirtualCells.Contains(0, 11));
    });
    ASSERT_EQ(heldAt.size(), 4u);
    // While L1 itself is being reported its formula is not yet in the list; it is there for L2 and
    // L3, and gone once the next sheet has begun.
    EXPECT_EQ(heldAt, (std::vector<bool>{false, true, true, false}));
    EXPECT_FALSE(Order(run, 1).empty());
}

// A bound sheet whose stream position points into the sheet before it is refused naming the sheet
// and the offset, when the sheet is asked for.
TEST_F(VirtualReaderPeer, ASheetPositionWithoutBofIsRefused) {
    // The damage is done to the plain bytes of the workbook stream, whose record offsets are then
    // used both to patch it and to build the expected messages.
    TBytes stream = ReadWorkbook(Book());
    std::vector<std::size_t> boundSheets, bofs;
    for (const TRawRecord &r : Records(stream)) {
        if (r.Id == BoundSheetRecordId)
            boundSheets.push_back(r.Offset);
        if (r.Id == BofRecordId)
            bofs.push_back(r.Offset);
    }
    ASSERT_EQ(boundSheets.size(), 3u);
    // One BOF opens the globals and one each of the three sheets, so bofs[2] belongs to the second
    // sheet.
    ASSERT_EQ(bofs.size(), 4u);
    // The third sheet's position moved to the record after the second sheet's BOF.
    const std::size_t wrong = bofs[2] + 4 + ReadUInt16LE(stream, bofs[2] + 2);
    // The sheet's position is the first field after the 4-byte record header, stored low byte
    // first: 0x1234 would be written as 34 12 00 00. The stream keeps its length, so all other
    // offsets stay valid.
    for (int i = 0; i < 4; ++i)
        stream[boundSheets[2] + 4 + i] = static_cast<std::uint8_t>(wrong >> (8 * i));
    const std::string damaged = Folder->File("damaged.xls");
    {
        // The block closes both files before the damaged copy is opened for reading.
        TFileStream input(Book(), false);
        TFileStream output(damaged, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        file.WritePlainBytes(stream, static_cast<int>(stream.size()));
        file.FinishWrite();
    }
    const std::u16string at = IntToString(static_cast<std::int64_t>(wrong));
    // The same wrong offset fails in two ways. Starting with "Second", the load has already passed
    // it when "Third" is due; starting with "Third", it goes straight there and finds a record
    // that is not a BOF.
    struct TCase {
        std::u16string First;
        std::u16string Message;
    } const cases[] = {
        {u"Second", u"sheet \"Third\" begins at stream offset " + at + u", among the records already read"},
        {u"Third", u"sheet \"Third\" has no BOF record at stream offset " + at},
    };
    for (const TCase &c : cases) {
        try {
            ReadVirtually(damaged, {}, [&](const std::vector<std::u16string> &, std::u16string &first) { first = c.First; });
            ADD_FAILURE() << "no error";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(e.Message().find(c.Message), std::u16string::npos)
                << QString::fromStdU16String(e.Message()).toStdString();
        }
    }
}

} // namespace
} // namespace sheet
