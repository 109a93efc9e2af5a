// The window records of LibreOffice-written sheets read and written back byte for byte; a frozen,
// zoomed window with a selection written in their place is read so by LibreOffice and openpyxl.
#include <gtest/gtest.h>

#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/records/tests/WorkbookRewrite.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

bool IsWindowRecord(int id) {
    return id == Window2RecordId || id == PlvRecordId || id == SclRecordId || id == PaneRecordId ||
           id == SelectionRecordId;
}

// One sheet's window read as the loader reads it, with the bytes and places of its records.
struct TWindowBlock {
    TWindow Window;
    // Positions in the list of raw records, both inclusive. The rewrite below uses them to know
    // which records to replace.
    std::size_t First = 0, Last = 0;
    TBytes Bytes;
};

std::vector<TWindowBlock> ReadBlocks(const std::vector<TRawRecord> &records) {
    std::vector<TWindowBlock> blocks;
    // The first BOF opens the workbook's globals, so sheets start with the second, and window
    // records before that are passed over.
    int bofs = 0;
    bool inBlock = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TRawRecord &r = records[i];
        if (r.Id == 0x0809) {
            ++bofs;
            inBlock = false;
        }
        if (bofs < 2 || !IsWindowRecord(r.Id))
            continue;
        // A block opens at the first window record after a BOF and stays open until the next BOF.
        if (!inBlock) {
            blocks.emplace_back();
            blocks.back().First = i;
            inBlock = true;
        }
        // Taken after emplace_back, which may move the blocks and would leave an earlier reference
        // dangling.
        TWindowBlock &b = blocks.back();
        b.Last = i;
        // Rebuilds the four header bytes, id and length with the low byte first, so the collected
        // bytes can be compared with complete written records.
        const TBytes header = {static_cast<std::uint8_t>(r.Id), static_cast<std::uint8_t>(r.Id >> 8),
                               static_cast<std::uint8_t>(r.Body.size()), static_cast<std::uint8_t>(r.Body.size() >> 8)};
        b.Bytes.insert(b.Bytes.end(), header.begin(), header.end());
        b.Bytes.insert(b.Bytes.end(), r.Body.begin(), r.Body.end());
        switch (r.Id) {
        case Window2RecordId:
            b.Window.Window2 = std::make_unique<TWindow2Record>(r.Id, r.Body);
            break;
        case PlvRecordId:
            b.Window.Plv = std::make_unique<TPlvRecord>(r.Id, r.Body);
            break;
        case SclRecordId:
            b.Window.Scl = std::make_unique<TSCLRecord>(r.Id, r.Body);
            break;
        case PaneRecordId:
            b.Window.Pane = std::make_unique<TPaneRecord>(r.Id, r.Body);
            break;
        // The filter above leaves just SELECTION for this branch. A split window has one or more
        // of them per pane, so they are added to the selection and do not replace it.
        default:
            b.Window.Selection.LoadSelectionRecord(std::make_unique<TBiff8SelectionRecord>(r.Id, r.Body));
        }
    }
    return blocks;
}

} // namespace

TEST(WindowPeer, LibreOfficeWindowsWriteBackAndAFrozenWindowReachesOpenpyxl) {
    TTempFolder folder;
    // A profile inside the temporary folder keeps the conversion apart from a LibreOffice that is
    // already running, which could otherwise take over the request.
    const std::string profile = "-env:UserInstallation=file://" + folder.File("profile");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/window_workbook.py", folder.File("view.xlsx")}), 0);
    ASSERT_EQ(RunProgram({"soffice", profile, "--headless", "--convert-to", "xls", "--outdir", folder.Path(),
                          folder.File("view.xlsx")}),
              0);
    const std::string xls = folder.File("view.xls");
    const TBytes workbook = ReadWorkbook(xls);
    const auto records = Records(workbook);
    std::vector<TWindowBlock> blocks = ReadBlocks(records);
    // Stops here if the count is wrong, since the code below takes the last block.
    ASSERT_EQ(blocks.size(), 2u);
    for (TWindowBlock &b : blocks) {
        MemOle2 out;
        b.Window.WriteRecords(out, nullptr, false);
        EXPECT_EQ(out.GetBytes(), b.Bytes);
        EXPECT_EQ(b.Window.StoredSize(false), static_cast<std::int64_t>(b.Bytes.size()));
    }

    // The last sheet: nothing after its window but records without offsets.
    TWindowBlock &last = blocks.back();
    TWindow &window = last.Window;
    window.Window2->SetFrozen(true);
    window.Window2->SetFrozenNoSplit(true);
    window.Window2->SetShowGridLines(false);
    window.Window2->SetNormalZoom(150);
    // The zoom is stored in WINDOW2 and in SCL, so both are set to 150.
    window.Scl = std::make_unique<TSCLRecord>(150);
    window.Pane = std::make_unique<TPaneRecord>();
    // The splits count frozen columns and rows, while TopRow and LeftCol are positions from 0. Two
    // columns and three rows make C4 the first cell that scrolls.
    window.Pane->HorizontalSplit = 2;
    window.Pane->VerticalSplit = 3;
    window.Pane->TopRow = 3;
    window.Pane->LeftCol = 2;
    // Worked out from the two splits, so it has to come after them. With both set it is pane 0,
    // the bottom right one.
    window.Pane->ActivePane = window.Pane->NaturalActivePane();
    window.Selection.MoveForFreeze(true);
    // Freezing moves the selection to pane 0 first; this then replaces it. Rows 4 to 6 and columns
    // 3 to 5, counted from 0, are D5:F7, with D5 active.
    window.Selection.SetPaneSelection(0, {TXlsCellRange::Create(4, 3, 6, 5)}, 4, 3, 0);
    const std::string changed = folder.File("frozen.xls");
    RewriteWorkbook(xls, changed, last.First, last.Last,
                    [&](TOle2File &file) { window.WriteRecords(file, nullptr, false); });
    // A folder of its own keeps this result apart from the files made earlier.
    ASSERT_EQ(RunProgram({"soffice", profile, "--headless", "--convert-to", "xlsx", "--outdir", folder.File("out"),
                          changed}),
              0);
    std::string values;
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", KV_TEST_DATA "/window_values.py", folder.File("out/frozen.xlsx")}, &values), 0)
        << values;
    // In order: the frozen cell, the zoom, whether grid lines show, the active pane, the active
    // cell and the selected range.
    EXPECT_EQ(values, "C4 150 False bottomRight D5 D5:F7\n");
}
