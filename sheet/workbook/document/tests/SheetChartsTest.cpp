// A chart sheet's series references following the edits of the sheet they show, as the charts
// embedded in a worksheet do, a chart copied into another workbook keeping its fonts and axis
// formats, and a chart whose series formula does not read refused on opening.
#include <algorithm>

#include <gtest/gtest.h>

#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/condfmt/tests/RecordSplice.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/charts/ChartRecords.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/tests/WorkbookFileIo.h"
#include "platform/system/CodePage.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The data of every AI record of the first chart embedded in the sheet.
std::vector<TBytes> EmbeddedReferences(TSheet &sheet) {
    // Stays empty when no object in the drawing has a chart.
    std::vector<TBytes> references;
    for (TEscherClientDataRecord *object : sheet.Drawing()->Cache().Objects)
        if (TMsObj *obj = object->MsObj(); obj && obj->Chart) {
            // The records are taken in stored order, so lists read before and after an edit can be
            // compared entry by entry.
            for (const TBiffRecordRead &record : obj->Chart->Records)
                if (record.Id == ChartAIId)
                    references.push_back(record.Body);
            break;
        }
    return references;
}

// The records of one id of the first chart embedded in the sheet.
std::vector<TBiffRecordRead *> EmbeddedChartRecords(TSheet &sheet, int id) {
    // The result points into the chart's own record vector. Inserting into that vector can leave
    // these pointers dangling, so collect them again after a change.
    std::vector<TBiffRecordRead *> records;
    for (TEscherClientDataRecord *object : sheet.Drawing()->Cache().Objects)
        if (TMsObj *obj = object->MsObj(); obj && obj->Chart) {
            for (TBiffRecordRead &record : obj->Chart->Records)
                if (record.Id == id)
                    records.push_back(&record);
            break;
        }
    return records;
}

// The index that starts every record of one id of the first chart embedded in the sheet: the font
// of a FONTX (0x1026), the number format of an IFMT (0x104E).
std::vector<int> EmbeddedIndexes(TSheet &sheet, int id) {
    std::vector<int> indexes;
    for (const TBiffRecordRead *record : EmbeddedChartRecords(sheet, id))
        indexes.push_back(record->Body[0] | (record->Body[1] << 8));
    return indexes;
}

std::vector<int> EmbeddedFontIndexes(TSheet &sheet) {
    return EmbeddedIndexes(sheet, 0x1026);
}

// LibreOffice writes no chart sheets: one is made of the bar chart's references, and it must
// follow the edits of the data sheet as the embedded chart does.
class SheetCharts : public ::testing::Test {
protected:
    // One converted workbook serves all the tests. They open it separately and change only what
    // they have loaded, and the damaged copy is written under another name.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chart_refs_book.py", "write",
                              Folder->File("charts.xlsx")}),
                  0);
        Xls = new std::string(ConvertXlsWithLibreOffice(*Folder, Folder->File("charts.xlsx"), "xls", "xls"));
    }
    static void TearDownTestSuite() {
        delete Xls;
        delete Folder;
    }
    static TTempFolder *Folder;
    static std::string *Xls;
};

TTempFolder *SheetCharts::Folder = nullptr;
std::string *SheetCharts::Xls = nullptr;

TEST_F(SheetCharts, AChartSheetFollowsAsTheEmbeddedChartsDo) {
    std::unique_ptr<TWorkbook> book = OpenXlsFile(*Xls);
    TSheet &data = book->Sheets().Item(0);
    // Serves twice: as the references placed in the new chart sheet, and as the state the edits
    // have to change.
    const std::vector<TBytes> before = EmbeddedReferences(data);
    ASSERT_EQ(before.size(), 8u) << "name, values, categories and bubbles of two series";
    auto chart = CreateSheetForSubstream(0x20, &book->Globals());
    ASSERT_TRUE(chart->IsChartKind());
    // The chart sheet gets only what this test needs, in file order: a zeroed 16-byte chart
    // record, Begin, the eight references and End.
    chart->Place(ssChartDef, std::make_unique<TxBaseRecord>(ChartRecordId, TBytes(16, 0)));
    chart->Place(ssChartDef, std::make_unique<TxBaseRecord>(ChartBeginId, TBytes()));
    for (const TBytes &reference : before)
        chart->Place(ssChartDef, std::make_unique<TxBaseRecord>(ChartAIId, reference));
    chart->Place(ssChartDef, std::make_unique<TxBaseRecord>(ChartEndId, TBytes()));
    // Taken before the move, since chart is null afterwards while the sheet itself stays where it
    // is.
    TSheet &chartSheet = *chart;
    book->Sheets().Add(std::move(chart));

    // Source and target are the same workbook and the same sheet, because the edits happen in
    // place.
    const TSheetInfo info(0, 0, 0, &book->Globals(), &book->Globals(), &data, &data, false);
    // Rows 0 and 1 over every column, so whole rows are inserted.
    const TXlsCellRange rows = TXlsCellRange::Create(0, 0, 1, MaxColIndex);
    book->Sheets().InsertAndCopyRange(rows, 0, info, 2, 0, 0, 1, 0);
    // Column index 1 is B, which holds the first series' title and values. With the row insertion
    // before it, both the row and the column parts of the references are put to work.
    book->Sheets().DeleteRange(TXlsCellRange::Create(0, 1, MaxRowIndex, 1), 0, info, 1);
    const std::vector<TBytes> after = EmbeddedReferences(data);
    // Without this the comparison at the end would also hold if neither chart had followed the
    // edits.
    EXPECT_NE(after, before);
    const TMiscRecordList &records = chartSheet.Slot(ssChartDef);
    std::vector<TBytes> sheetReferences;
    // The slot can hold records of other classes and the chart, Begin and End records, so both the
    // type and the id are checked. The order is kept for the comparison.
    for (int i = 0; i < records.Count(); ++i)
        if (const auto *r = dynamic_cast<const TxBaseRecord *>(records[i]); r && r->Id == ChartAIId)
            sheetReferences.push_back(r->Data);
    // Compares raw bytes: the chart sheet and the embedded chart started from the same references
    // and have to end with the same ones.
    EXPECT_EQ(sheetReferences, after);
}

TEST_F(SheetCharts, AChartCopiedToAnotherWorkbookKeepsItsFonts) {
    std::unique_ptr<TWorkbook> source = OpenXlsFile(*Xls);
    std::unique_ptr<TWorkbook> target = OpenXlsFile(*Xls);
    // No font of the target is one of the source's.
    TFontRecordList &targetFonts = target->Globals().Fonts;
    // Both books come from one file and would have equal fonts, so font numbers copied without
    // translation would go unnoticed. Renaming every target font rules that out.
    for (int i = 0; i < targetFonts.Count(); ++i) {
        // Font numbers in BIFF skip 4, so a position in the list is not yet the number that
        // records use.
        const int index = TFontRecordList::FontIndexOf(i);
        TZvFont font;
        targetFonts.GetFont(index, font);
        font.Name = u"Target font";
        targetFonts.SetFont(index, font);
    }
    TSheet &from = source->Sheets().Item(0);
    const std::vector<int> sourceFonts = EmbeddedFontIndexes(from);
    ASSERT_FALSE(sourceFonts.empty()) << "LibreOffice's chart names the fonts of its texts";
    // Different globals for source and target tell the copy that font numbers have to be carried
    // over from one font table to the other.
    const TSheetInfo info(0, 0, 0, &source->Globals(), &target->Globals(), &from, &target->Sheets().Item(0), false);
    // The copy belongs to the test and is not added to the target's sheet list; only the target's
    // globals are affected.
    std::unique_ptr<TSheet> copy = from.CloneSheet(&info, &target->Globals());
    const std::vector<int> copiedFonts = EmbeddedFontIndexes(*copy);
    // An ASSERT, because the loop reads both lists with the same index.
    ASSERT_EQ(copiedFonts.size(), sourceFonts.size());
    for (std::size_t i = 0; i < sourceFonts.size(); ++i) {
        SCOPED_TRACE(i);
        TZvFont was, is;
        // Each number is looked up in its own workbook's table. The numbers may differ, but the
        // fonts they lead to have to be equal.
        source->Globals().Fonts.GetFont(sourceFonts[i], was);
        targetFonts.GetFont(copiedFonts[i], is);
        EXPECT_EQ(is.Name, was.Name);
        EXPECT_TRUE(is == was);
    }
    EXPECT_EQ(EmbeddedFontIndexes(from), sourceFonts) << "the source keeps its own";
}

TEST_F(SheetCharts, AChartCopiedToAnotherWorkbookKeepsItsAxisFormats) {
    std::unique_ptr<TWorkbook> source = OpenXlsFile(*Xls);
    std::unique_ptr<TWorkbook> target = OpenXlsFile(*Xls);
    TSheet &from = source->Sheets().Item(0);
    // Used only for its count. The insertions further down can invalidate the pointers it holds.
    const std::vector<TBiffRecordRead *> axisFormats = EmbeddedChartRecords(from, ChartIFmtId);
    ASSERT_EQ(axisFormats.size(), 1u) << "LibreOffice writes the value axis format";
    ASSERT_EQ(source->Globals().Formats.FormatString(EmbeddedIndexes(from, ChartIFmtId)[0]), u"0.000\" kW\"");
    // The next free index holds different formats in the two workbooks; the source's second axis
    // format uses it. The first one is at the same index in both; the third names no format.
    const int taken = target->Globals().Formats.FormatIndexOf(u"0.0\" taken\"");
    const int own = source->Globals().Formats.FormatIndexOf(u"0.0000\" MW\"");
    // The test needs this clash: one index that means "MW" in the source and "taken" in the
    // target.
    ASSERT_EQ(own, taken);
    constexpr int Undefined = 999;
    // Makes sure that 999 really names no format in the source.
    ASSERT_EQ(source->Globals().Formats.FormatString(Undefined), u"");
    // Counted after the "taken" format went in, so the increase checked later comes from the copy
    // alone.
    const int targetFormatCount = target->Globals().Formats.Count();
    for (TEscherClientDataRecord *object : from.Drawing()->Cache().Objects)
        if (TMsObj *obj = object->MsObj(); obj && obj->Chart) {
            // Changes the loaded chart's records in place, so CloneSheet sees the additions.
            std::vector<TBiffRecordRead> &records = obj->Chart->Records;
            auto at = std::find_if(records.begin(), records.end(),
                                   [](const TBiffRecordRead &r) { return r.Id == ChartIFmtId; });
            for (const int index : {own, Undefined}) {
                // A copy of the existing record keeps its id, and only the body is replaced.
                TBiffRecordRead added = *at;
                added.Body = {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8)};
                // insert returns the position of the new record, which replaces an iterator that
                // may no longer be valid. Each addition goes behind the last one, giving the order
                // original, own, 999.
                at = records.insert(at + 1, added);
            }
            break;
        }
    // Read again now that there are three records.
    const std::vector<int> sourceFormats = EmbeddedIndexes(from, ChartIFmtId);
    const TSheetInfo info(0, 0, 0, &source->Globals(), &target->Globals(), &from, &target->Sheets().Item(0), false);
    std::unique_ptr<TSheet> copy = from.CloneSheet(&info, &target->Globals());
    const std::vector<int> copiedFormats = EmbeddedIndexes(*copy, ChartIFmtId);
    ASSERT_EQ(copiedFormats.size(), 3u);
    EXPECT_EQ(copiedFormats[0], sourceFormats[0]);
    EXPECT_NE(copiedFormats[1], own) << "the target's own format stays its own";
    // An index without a format is passed on as it is, and no format is made up for it in the
    // target.
    EXPECT_EQ(copiedFormats[2], Undefined);
    EXPECT_EQ(target->Globals().Formats.Count(), targetFormatCount + 1) << "only the missing format is added";
    // The numbers may differ between the workbooks, so what counts is that each one leads to the
    // same format text on both sides.
    for (std::size_t i = 0; i < sourceFormats.size(); ++i)
        EXPECT_EQ(target->Globals().Formats.FormatString(copiedFormats[i]),
                  source->Globals().Formats.FormatString(sourceFormats[i]))
            << i;
    // The target's own format still has its index, so the copied one was added elsewhere and did
    // not overwrite it.
    EXPECT_EQ(target->Globals().Formats.FormatString(taken), u"0.0\" taken\"");
    EXPECT_EQ(EmbeddedIndexes(from, ChartIFmtId), sourceFormats) << "the source keeps its own";
}

TEST_F(SheetCharts, ASeriesFormulaThatDoesNotReadIsRefusedOnOpening) {
    const TBytes stream = ReadWorkbook(*Xls);
    for (const TRawRecord &r : Records(stream)) {
        // Looks for a reference that has a formula: its second byte is 2 and there are bytes after
        // the 8-byte head, where the tokens start.
        if (r.Id != ChartAIId || r.Body.size() <= 8 || r.Body[1] != 2)
            continue;
        // Copies the whole record, its 4-byte header included.
        TBytes record(stream.begin() + static_cast<std::ptrdiff_t>(r.Offset),
                      stream.begin() + static_cast<std::ptrdiff_t>(r.Offset + 4 + r.Body.size()));
        // Offset 12 is the first token of the formula: 4 bytes of header and 8 of head come before
        // it. The length fields are left alone, so only the token is wrong.
        record[4 + 8] = 0xFF; // no token has this id
        const std::string damaged = Folder->File("damaged.xls");
        // The replacement is as long as the original, so the records behind it keep their offsets.
        SaveWithRecords(*Xls, damaged, stream, r.Offset, r.Offset + record.size(), record);
        try {
            OpenXlsFile(damaged);
            ADD_FAILURE() << "opened";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_NE(e.Message().find(u"Data"), std::u16string::npos) << "names the sheet";
            EXPECT_NE(e.Message().find(u"AI"), std::u16string::npos) << Utf16ToUtf8(e.Message());
        }
        // One damaged record is enough. The FAIL after the loop is reached only when no record
        // matched, so the test cannot pass without having tried one.
        return;
    }
    FAIL() << "no series formula in LibreOffice's file";
}

} // namespace
} // namespace sheet
