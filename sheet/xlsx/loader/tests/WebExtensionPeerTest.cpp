// An Office web extension in a sheet's drawing (the package made from an openpyxl book): its part
// tree and the picture shown in its place are read, kept through a save and written back, and
// openpyxl and LibreOffice open the saved file; the frame moves with inserted and deleted rows and
// columns as a picture does, and goes with copied cells and copied sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/storage/package/PartsAndRelationships.h"

namespace sheet {
namespace {

// A Python script both builds the source package and prints what a saved one holds, so the written
// files are judged apart from the C++ reader. The fixture fills a fresh temporary folder before a
// test body runs; a test then loads webextension.xlsx from it, edits or copies, saves under
// another name and compares the script's printout with fixed text. The model in memory is checked
// beside it. Steps that need LibreOffice come after those that don't, because a skip ends the test
// body.
const std::string Script = KV_TEST_DATA "/web_extensions.py";

class XlsxWebExtensionPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) != 0)
            GTEST_SKIP() << "python3-openpyxl is not installed";
        // The script leaves webextension.xlsx in the folder. A failed assertion here keeps the
        // test body from running without its source.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
    }
    // The sheet number is 1-based and is passed whatever the command. A value-returning function
    // can't use ASSERT, so a failed run is recorded and the caller still compares whatever was
    // printed.
    std::string Dump(const std::string &path, const char *command = "dump", int sheet = 1) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, command, path, std::to_string(sheet)}, &output), 0);
        return output;
    }
    TTempFolder Folder;
};

TEST_F(XlsxWebExtensionPeer, AWebExtensionIsKeptThroughASave) {
    const std::string source = Folder.File("webextension.xlsx");
    // One line stands for one frame; the closing 98 is the same size that the preview is expected
    // to have in the model.
    const std::string frame = "frame Plant map wa104099688 78 98\n";
    ASSERT_EQ(Dump(source), frame);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    // The model counts sheets from 0, while the script counts them from 1. The reference points
    // into the file's workbook, so the file must stay alive.
    const TSheet &sheet = file.Workbook().Sheets().Item(0);
    ASSERT_EQ(sheet.Xlsx.WebExtensions.size(), 1u);
    const TXlsxSheetChart &extension = sheet.Xlsx.WebExtensions[0];
    EXPECT_EQ(extension.Name, u"Plant map");
    EXPECT_EQ(extension.Preview.size(), 98u);
    ASSERT_TRUE(extension.WebExtension);
    // Anchors in the model count from 1 and the script's from 0: column 1 and last row 14 in the
    // printout are 2 and 15 here.
    EXPECT_EQ(extension.Anchor.Col1, 2);
    EXPECT_EQ(extension.Anchor.Row2, 15);

    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(Dump(saved), frame);
    // load_workbook raises on a package it can't read, which makes the exit status nonzero.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", "import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])", saved}),
              0);
    // Read again, the extension is there once.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    EXPECT_EQ(again.Workbook().Sheets().Item(0).Xlsx.WebExtensions.size(), 1u);

    if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // A profile inside the temporary folder keeps the run apart from a LibreOffice that is already
    // open under the user's own profile.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless", "--convert-to",
                          "pdf", "--outdir", Folder.Path(), saved}),
              0);
    std::string text;
    EXPECT_EQ(RunProgram({"pdftotext", Folder.File("saved.pdf"), "-"}, &text), 0);
    EXPECT_NE(text.find("Map"), std::string::npos) << text;
}

TEST_F(XlsxWebExtensionPeer, AWebExtensionFollowsInsertedAndDeletedRowsAndColumns) {
    const std::string source = Folder.File("webextension.xlsx");
    // The pairs are row,column of the two corners, from 0: "2,1 14,6" is rows 3 to 15 and columns
    // 2 to 7 when counted from 1.
    ASSERT_EQ(Dump(source, "anchors"), "twoCellAnchor/oneCell 2,1 14,6\n");
    // Create takes first row, first column, last row, last column. Column 1 is only a filler here,
    // since the modes used with it act on whole rows.
    const auto rows = [](int first, int last) { return TXlsCellRange::Create(first, 1, last, 1); };
    const auto cols = [](int first, int last) { return TXlsCellRange::Create(1, first, 1, last); };
    // Rows and columns 1-based; insert mode 2 shifts whole rows, 3 whole columns. The frame keeps
    // its size when it moves, and goes with its rows when they are all deleted.
    const struct {
        const char *Name;
        std::function<void(TXlsFile &)> Edit;
        // An empty text means that no frame is left. In the last case the block goes from row 1,
        // column 1 to row 31, column 3, so 30 rows and 2 columns are added: 2,1 becomes 32,3 and
        // 14,6 becomes 44,8.
        const char *Anchors;
    } cases[] = {
        {"three rows inserted above", [&](TXlsFile &b) { b.InsertRangeCopies(rows(1, 3), 1, 1, 1, 2, rcmNone, nullptr, 0); },
         "twoCellAnchor/oneCell 5,1 17,6\n"},
        {"two columns inserted left", [&](TXlsFile &b) { b.InsertRangeCopies(cols(1, 2), 1, 1, 1, 3, rcmNone, nullptr, 0); },
         "twoCellAnchor/oneCell 2,3 14,8\n"},
        {"a row inside it inserted", [&](TXlsFile &b) { b.InsertRangeCopies(rows(8, 8), 8, 1, 1, 2, rcmNone, nullptr, 0); },
         "twoCellAnchor/oneCell 2,1 14,6\n"},
        {"two rows above deleted", [&](TXlsFile &b) { b.RemoveRangeShifting(1, 1, rows(1, 2), 2); },
         "twoCellAnchor/oneCell 0,1 12,6\n"},
        {"its rows deleted", [&](TXlsFile &b) { b.RemoveRangeShifting(1, 1, rows(3, 15), 2); }, ""},
        {"its cells moved", [&](TXlsFile &b) { b.MoveCellRange(TXlsCellRange::Create(1, 1, 20, 10), 31, 3, 0); },
         "twoCellAnchor/oneCell 32,3 44,8\n"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile file;
        // Loading the source again for each case keeps one edit from adding to the next.
        file.ReadWorkbookFile(Utf8ToUtf16(source));
        c.Edit(file);
        const std::string saved = Folder.File("edited" + std::to_string(++n) + ".xlsx");
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        EXPECT_EQ(Dump(saved, "anchors"), c.Anchors);
    }
}

TEST_F(XlsxWebExtensionPeer, AWebExtensionGoesWithCopiedCellsAndCopiedSheets) {
    const std::string source = Folder.File("webextension.xlsx");
    const std::string frame = "frame Plant map wa104099688 78 98\n", anchor = "twoCellAnchor/oneCell 2,1 14,6\n";
    constexpr int NoneDown = 0;
    // Rows 1 to 20 and columns 1 to 10 hold the whole frame, so a copy of the block takes the
    // frame along.
    const auto block = TXlsCellRange::Create(1, 1, 20, 10);
    // Each case edits the book and saves the workbook given; per sheet the frames' anchors and
    // the web extensions read again, then the extension parts and LibreOffice's pictures.
    TXlsFile other;
    const struct {
        const char *Name;
        // The result says which workbook to save. The lambdas must spell out the reference as
        // return type; a deduced one would return a temporary copy and leave the reference
        // dangling.
        std::function<TXlsFile &(TXlsFile &)> Edit;
        std::vector<std::string> Anchors;
        std::vector<std::size_t> Read;
        int Parts;
        const char *Pictures;
    } cases[] = {
        {"its cells copied below",
         [&](TXlsFile &b) -> TXlsFile & {
             b.InsertRangeCopies(block, 31, 1, 1, NoneDown, rcmAll, nullptr, 0);
             return b;
         },
         {anchor + "twoCellAnchor/oneCell 32,1 44,6\n"}, {2}, 2, "sheet1 Plant map Plant map\n"},
        {"its cells copied twice beside them, one below the other",
         [&](TXlsFile &b) -> TXlsFile & {
             // Ten columns to the right turn 1 into 11 and 6 into 16; the second copy lies a block
             // height of 20 rows lower, so row 2 becomes 22.
             b.InsertRangeCopies(block, 1, 11, 2, NoneDown, rcmAll, nullptr, 0);
             return b;
         },
         {anchor + "twoCellAnchor/oneCell 2,11 14,16\ntwoCellAnchor/oneCell 22,11 34,16\n"}, {3}, 3,
         "sheet1 Plant map Plant map Plant map\n"},
        {"cells beside it copied",
         [&](TXlsFile &b) -> TXlsFile & {
             // Columns 8 to 10 start just past the frame's last column, 7, so nothing but cells is
             // copied.
             b.InsertRangeCopies(TXlsCellRange::Create(1, 8, 20, 10), 31, 1, 1, NoneDown, rcmAll, nullptr, 0);
             return b;
         },
         {anchor}, {1}, 1, "sheet1 Plant map\n"},
        {"the sheet copied",
         [&](TXlsFile &b) -> TXlsFile & {
             b.InsertSheetCopies(1, 2, 1, nullptr);
             return b;
         },
         {anchor, anchor}, {1, 1}, 2, "sheet1 Plant map\nsheet2 Plant map\n"},
        {"the sheet copied into another workbook",
         [&](TXlsFile &b) -> TXlsFile & {
             // The copy is inserted at position 1 and pushes the empty sheet to position 2, hence
             // the empty second anchor text.
             other.CreateEmptyWorkbook(1);
             other.InsertSheetCopies(1, 1, 1, &b);
             return other;
         },
         {anchor, ""}, {1, 0}, 1, "sheet1 Plant map\n"},
    };
    const bool withLibreOffice = RunProgram({"/usr/bin/which", "soffice"}) == 0;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile file;
        file.ReadWorkbookFile(Utf8ToUtf16(source));
        TXlsFile &edited = c.Edit(file);
        const std::string saved = Folder.File("copied" + std::to_string(++n) + ".xlsx");
        edited.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(saved));
        // Anchors and Read run in step, one entry per sheet of the saved book, and must have the
        // same length.
        for (std::size_t i = 0; i < c.Anchors.size(); ++i) {
            const int sheet = static_cast<int>(i) + 1;
            EXPECT_EQ(Dump(saved, "anchors", sheet), c.Anchors[i]) << sheet;
            std::string frames;
            for (std::size_t k = 0; k < c.Read[i]; ++k)
                frames += frame;
            EXPECT_EQ(Dump(saved, "dump", sheet), frames) << sheet;
            EXPECT_EQ(again.Workbook().Sheets().Item(static_cast<int>(i)).Xlsx.WebExtensions.size(), c.Read[i]) << sheet;
        }
        const std::string parts = Dump(saved, "parts");
        EXPECT_EQ(std::count(parts.begin(), parts.end(), '\n'), c.Parts) << parts;
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", "import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])",
                              saved}),
                  0);
        if (!withLibreOffice)
            continue;
        // The converted file keeps its name, so it needs a folder of its own or it would overwrite
        // the input.
        const std::string lo = Folder.File("lo" + std::to_string(n));
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                              "--convert-to", "xlsx", "--outdir", lo, saved}),
                  0);
        EXPECT_EQ(Dump(lo + "/" + "copied" + std::to_string(n) + ".xlsx", "pictures"), c.Pictures);
    }
    // Skipping only here lets the checks without LibreOffice run for all cases first.
    if (!withLibreOffice)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
}

} // namespace
} // namespace sheet
