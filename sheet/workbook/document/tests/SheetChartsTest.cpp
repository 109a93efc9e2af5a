// A chart sheet's series references following the edits of the sheet they show, as the charts
// embedded in a worksheet do, and a chart whose series formula does not read refused on opening.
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
    std::vector<TBytes> references;
    for (TEscherClientDataRecord *object : sheet.Drawing()->Cache().Objects)
        if (TMsObj *obj = object->MsObj(); obj && obj->Chart) {
            for (const TBiffRecordRead &record : obj->Chart->Records)
                if (record.Id == ChartAIId)
                    references.push_back(record.Body);
            break;
        }
    return references;
}

// The font index of every FONTX record of the first chart embedded in the sheet.
std::vector<int> EmbeddedFontIndexes(TSheet &sheet) {
    std::vector<int> fonts;
    for (TEscherClientDataRecord *object : sheet.Drawing()->Cache().Objects)
        if (TMsObj *obj = object->MsObj(); obj && obj->Chart) {
            for (const TBiffRecordRead &record : obj->Chart->Records)
                if (record.Id == 0x1026)
                    fonts.push_back(record.Body[0] | (record.Body[1] << 8));
            break;
        }
    return fonts;
}

// LibreOffice writes no chart sheets: one is made of the bar chart's references, and it must
// follow the edits of the data sheet as the embedded chart does.
class SheetCharts : public ::testing::Test {
protected:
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
    const std::vector<TBytes> before = EmbeddedReferences(data);
    ASSERT_EQ(before.size(), 8u) << "name, values, categories and bubbles of two series";
    auto chart = CreateSheetForSubstream(0x20, &book->Globals());
    ASSERT_TRUE(chart->IsChartKind());
    chart->Place(ssChartDef, std::make_unique<TxBaseRecord>(ChartRecordId, TBytes(16, 0)));
    chart->Place(ssChartDef, std::make_unique<TxBaseRecord>(ChartBeginId, TBytes()));
    for (const TBytes &reference : before)
        chart->Place(ssChartDef, std::make_unique<TxBaseRecord>(ChartAIId, reference));
    chart->Place(ssChartDef, std::make_unique<TxBaseRecord>(ChartEndId, TBytes()));
    TSheet &chartSheet = *chart;
    book->Sheets().Add(std::move(chart));

    const TSheetInfo info(0, 0, 0, &book->Globals(), &book->Globals(), &data, &data, false);
    const TXlsCellRange rows = TXlsCellRange::Create(0, 0, 1, MaxColIndex);
    book->Sheets().InsertAndCopyRange(rows, 0, info, 2, 0, 0, 1, 0);
    book->Sheets().DeleteRange(TXlsCellRange::Create(0, 1, MaxRowIndex, 1), 0, info, 1);
    const std::vector<TBytes> after = EmbeddedReferences(data);
    EXPECT_NE(after, before);
    const TMiscRecordList &records = chartSheet.Slot(ssChartDef);
    std::vector<TBytes> sheetReferences;
    for (int i = 0; i < records.Count(); ++i)
        if (const auto *r = dynamic_cast<const TxBaseRecord *>(records[i]); r && r->Id == ChartAIId)
            sheetReferences.push_back(r->Data);
    EXPECT_EQ(sheetReferences, after);
}

TEST_F(SheetCharts, AChartCopiedToAnotherWorkbookKeepsItsFonts) {
    std::unique_ptr<TWorkbook> source = OpenXlsFile(*Xls);
    std::unique_ptr<TWorkbook> target = OpenXlsFile(*Xls);
    // No font of the target is one of the source's.
    TFontRecordList &targetFonts = target->Globals().Fonts;
    for (int i = 0; i < targetFonts.Count(); ++i) {
        const int index = TFontRecordList::FontIndexOf(i);
        TZvFont font;
        targetFonts.GetFont(index, font);
        font.Name = u"Target font";
        targetFonts.SetFont(index, font);
    }
    TSheet &from = source->Sheets().Item(0);
    const std::vector<int> sourceFonts = EmbeddedFontIndexes(from);
    ASSERT_FALSE(sourceFonts.empty()) << "LibreOffice's chart names the fonts of its texts";
    const TSheetInfo info(0, 0, 0, &source->Globals(), &target->Globals(), &from, &target->Sheets().Item(0), false);
    std::unique_ptr<TSheet> copy = from.CloneSheet(&info, &target->Globals());
    const std::vector<int> copiedFonts = EmbeddedFontIndexes(*copy);
    ASSERT_EQ(copiedFonts.size(), sourceFonts.size());
    for (std::size_t i = 0; i < sourceFonts.size(); ++i) {
        SCOPED_TRACE(i);
        TZvFont was, is;
        source->Globals().Fonts.GetFont(sourceFonts[i], was);
        targetFonts.GetFont(copiedFonts[i], is);
        EXPECT_EQ(is.Name, was.Name);
        EXPECT_TRUE(is == was);
    }
    EXPECT_EQ(EmbeddedFontIndexes(from), sourceFonts) << "the source keeps its own";
}

TEST_F(SheetCharts, ASeriesFormulaThatDoesNotReadIsRefusedOnOpening) {
    const TBytes stream = ReadWorkbook(*Xls);
    for (const TRawRecord &r : Records(stream)) {
        if (r.Id != ChartAIId || r.Body.size() <= 8 || r.Body[1] != 2)
            continue;
        TBytes record(stream.begin() + static_cast<std::ptrdiff_t>(r.Offset),
                      stream.begin() + static_cast<std::ptrdiff_t>(r.Offset + 4 + r.Body.size()));
        record[4 + 8] = 0xFF; // no token has this id
        const std::string damaged = Folder->File("damaged.xls");
        SaveWithRecords(*Xls, damaged, stream, r.Offset, r.Offset + record.size(), record);
        try {
            OpenXlsFile(damaged);
            ADD_FAILURE() << "opened";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_NE(e.Message().find(u"Data"), std::u16string::npos) << "names the sheet";
            EXPECT_NE(e.Message().find(u"AI"), std::u16string::npos) << Utf16ToUtf8(e.Message());
        }
        return;
    }
    FAIL() << "no series formula in LibreOffice's file";
}

} // namespace
} // namespace sheet
