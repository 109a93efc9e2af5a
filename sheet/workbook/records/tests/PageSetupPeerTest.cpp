// The page setup block of a LibreOffice-written sheet read with the loader's readers and written
// back byte for byte, then changed, written into the file and read by LibreOffice and openpyxl.
#include <gtest/gtest.h>

#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/workbook/records/tests/WorkbookRewrite.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Decides which records count as part of the page block. An id added here also needs a case in
// ReadBlock, or its bytes are compared with a setup that never received them.
bool IsPageRecord(int id) {
    switch (id) {
    case HeaderRecordId:
    case FooterRecordId:
    case HCenterRecordId:
    case VCenterRecordId:
    case LeftMarginRecordId:
    case RightMarginRecordId:
    case TopMarginRecordId:
    case BottomMarginRecordId:
    case PlsRecordId:
    case SetupRecordId:
    case PrintSizeRecordId:
    case HeaderFooterRecordId:
        return true;
    default:
        return false;
    }
}

// The first sheet's page records read as the loader reads them, with where they stand.
struct TPageBlock {
    TPageSetup Setup;
    std::size_t First = 0, Last = 0; // record indexes
    TBytes Bytes;
};

// Walks the records once and does two things with each page record of the first sheet: appends its
// raw bytes to the block and feeds its body to the matching reader. The raw bytes are what the
// setup must later reproduce.
TPageBlock ReadBlock(const std::vector<TRawRecord> &records) {
    TPageBlock block;
    int bofs = 0;
    bool found = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TRawRecord &r = records[i];
        // Each 0x0809 record begins a substream. The first opens the workbook globals and the
        // second the first sheet, so records are taken only while the count is 2; a third one ends
        // the collecting for good.
        if (r.Id == 0x0809)
            ++bofs;
        if (bofs != 2 || !IsPageRecord(r.Id))
            continue;
        // First is set once and Last moves with every match, so the two enclose the block, both
        // included. They stay 0 when no page record is found.
        if (!found)
            block.First = i;
        found = true;
        block.Last = i;
        // The four header bytes are rebuilt, id then size and low byte first, so the block can be
        // compared directly with what WriteRecords puts out.
        TBytes header = {static_cast<std::uint8_t>(r.Id), static_cast<std::uint8_t>(r.Id >> 8),
                         static_cast<std::uint8_t>(r.Body.size()), static_cast<std::uint8_t>(r.Body.size() >> 8)};
        block.Bytes.insert(block.Bytes.end(), header.begin(), header.end());
        block.Bytes.insert(block.Bytes.end(), r.Body.begin(), r.Body.end());
        TPageSetup &s = block.Setup;
        switch (r.Id) {
        case HeaderRecordId:
            s.HeaderAndFooter.DefaultHeader = ReadHeaderOrFooterText(r.Body, u"HEADER");
            break;
        case FooterRecordId:
            s.HeaderAndFooter.DefaultFooter = ReadHeaderOrFooterText(r.Body, u"FOOTER");
            break;
        case HCenterRecordId:
            s.CenterHorizontally = ReadPageFlag(r.Body);
            break;
        case VCenterRecordId:
            s.CenterVertically = ReadPageFlag(r.Body);
            break;
        case LeftMarginRecordId:
            s.LeftMargin = ReadMargin(r.Body);
            break;
        case RightMarginRecordId:
            s.RightMargin = ReadMargin(r.Body);
            break;
        case TopMarginRecordId:
            s.TopMargin = ReadMargin(r.Body);
            break;
        case BottomMarginRecordId:
            s.BottomMargin = ReadMargin(r.Body);
            break;
        case SetupRecordId:
            // The setup owns the record it is given; a second SETUP record would replace the
            // first.
            s.Setup = std::make_unique<TSetupRecord>(r.Id, r.Body);
            break;
        case PlsRecordId:
            s.PrinterSettings = std::make_unique<TPlsRecord>(r.Id, r.Body);
            break;
        case PrintSizeRecordId:
            s.PrintSize = ReadUInt16LE(r.Body, 0);
            break;
        case HeaderFooterRecordId:
            s.ReadHeaderFooter(r.Body);
            break;
        }
    }
    return block;
}

} // namespace

TEST(PageSetupPeer, ALibreOfficePageSetupWritesBackAndChangesReachOpenpyxl) {
    TTempFolder folder;
    // A LibreOffice profile of its own inside the temporary folder keeps the run independent of
    // the user's settings and of an instance that is already open.
    const std::string profile = "-env:UserInstallation=file://" + folder.File("profile");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/page_setup_workbook.py", folder.File("print.xlsx")}), 0);
    ASSERT_EQ(RunProgram({"soffice", profile, "--headless", "--convert-to", "xls", "--outdir", folder.Path(),
                          folder.File("print.xlsx")}),
              0);
    const std::string xls = folder.File("print.xls");
    const TBytes workbook = ReadWorkbook(xls);
    const auto records = Records(workbook);
    TPageBlock block = ReadBlock(records);
    TPageSetup &setup = block.Setup;
    // Stops the test here, since the checks below dereference the record.
    ASSERT_TRUE(setup.Setup);
    EXPECT_EQ(setup.HeaderAndFooter.DefaultHeader, u"&CTitle");
    EXPECT_TRUE(setup.CenterHorizontally);
    EXPECT_EQ(setup.LeftMargin, 1.25);
    EXPECT_EQ(setup.Setup->Scale(), 80);
    EXPECT_EQ(setup.Setup->PaperSize(), 9);
    EXPECT_TRUE(setup.Setup->Landscape(false));
    EXPECT_EQ(setup.Setup->FirstPageNumber(), 3);
    EXPECT_EQ(setup.Setup->HeaderMargin(), 0.2);

    // Nothing has been changed yet, so the output must match the file's own records in bytes,
    // order and measured size.
    MemOle2 written;
    setup.WriteRecords(written, nullptr, {});
    EXPECT_EQ(written.GetBytes(), block.Bytes);
    EXPECT_EQ(setup.StoredSize(), static_cast<std::int64_t>(block.Bytes.size()));

    // Changes of the same sizes keep every offset of the file.
    setup.Setup->SetScale(65);
    setup.Setup->SetLandscape(false);
    setup.Setup->SetFirstPageNumber(7);
    setup.LeftMargin = 2;
    // "&COther" has seven characters like "&CTitle", so the HEADER record keeps its length. The
    // other changes overwrite numbers and flags of fixed size.
    setup.HeaderAndFooter.DefaultHeader = u"&COther";
    const std::string changed = folder.File("changed.xls");
    // The range covers the block from its first to its last record, and the callback writes the
    // changed setup in its place.
    RewriteWorkbook(xls, changed, block.First, block.Last,
                    [&](TOle2File &file) { setup.WriteRecords(file, nullptr, {}); });
    ASSERT_EQ(RunProgram({"soffice", profile, "--headless", "--convert-to", "xlsx", "--outdir", folder.File("out"),
                          changed}),
              0);
    std::string values;
    // The script's output is collected in values, which also appears in the failure message.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/page_setup_values.py", folder.File("out/changed.xlsx")},
                         &values),
              0)
        << values;
    // Portrait, the scale 65, first page 7, left margin 2.00 and the text Other come from the
    // changes above. Paper size 9 was not touched and must survive the trip.
    EXPECT_EQ(values, "portrait 65 9 7 2.00 0.40 True Other\n");
}
