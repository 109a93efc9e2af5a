// The kept slicers, timelines and extension entries of a sheet: their references in the sheet's
// extension list, in their fixed order, numbered with the sheet's counter as their parts are.
#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "sheet/storage/package/ExtensionRecord.h"
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

namespace writertest {
namespace {

// Puts slicers, a timeline and extension entries straight on the model of a one-sheet book, writes
// the package and reads its parts and relationships back as text. Whatever a test wants written
// must be on the sheet before Save runs.
class KeptPartsWriter : public TOneSheetBook {
protected:
    // The clock is a constant, so the time handed to the writer is the same on every run.
    TPackage Save() {
        return TPackage(Package([&](TOpenXmlWriter &w) {
            TXlsxRecordWriter writer(w, false, Book.Workbook(), Book, Book.PropertiesForSave(), CountingGuids(), [] {
                return std::chrono::system_clock::time_point(std::chrono::seconds(1614834367));
            });
            writer.Save(false, false);
        }));
    }
    // The record takes the XML before the URI, the reverse of this helper; both are strings, so a
    // swap would still compile.
    void KeepExt(const std::u16string &uri, const std::u16string &xml) {
        TFutureStorage::AppendRecord(Sheet().Xlsx.ExtList, std::make_unique<TWorkbookOrSheetExtLstRecord>(
                                                               xml, uri, std::vector<TXlsxAttribute>(), u"", u"", u""));
    }
};

TEST_F(KeptPartsWriter, SlicersTimelinesAndKeptEntriesTakeTheirPlacesAndNumbers) {
    // Added first but expected after both slicer references, so insertion order can't satisfy the
    // check below.
    KeepExt(u"{0C1D5D2E-0000-4000-8000-00000000AB02}",
            uR"(<ext uri="{0C1D5D2E-0000-4000-8000-00000000AB02}" xmlns:k="urn:k"><k:a/></ext>)");
    KeepExt(u"{05c60535-1f16-4fd2-b633-f4f36f0b64e0}",
            uR"(<ext uri="{05c60535-1f16-4fd2-b633-f4f36f0b64e0}" xmlns:k="urn:k"><k:spark/></ext>)");
    Sheet().XlsxKept.X14Slicers = {uR"(<slicers xmlns="urn:s"><slicer name="A"/></slicers>)"};
    Sheet().XlsxKept.X15Slicers = {uR"(<slicers xmlns="urn:s"><slicer name="B"/></slicers>)"};
    Sheet().Xlsx.Timelines.Add(std::make_unique<TTimeline>(uR"(<timelines xmlns="urn:t"/>)"));
    TPackage package = Save();
    const std::string sheet = package.Text(u"/xl/worksheets/sheet1.xml");
    const std::size_t list = sheet.find("<extLst>");
    ASSERT_NE(list, std::string::npos) << sheet;
    const std::string ext = sheet.substr(list);
    const std::size_t spark = ext.find("<k:spark/>"), x14 = ext.find(R"(<x14:slicer r:id="rId1"/>)"),
                      x15 = ext.find(R"(<x14:slicer r:id="rId2"/>)"), other = ext.find("<k:a/>"),
                      timeline = ext.find(R"(<x15:timelineRef r:id="rId3"/>)");
    // A text that isn't found gives npos, the largest value, which breaks the chain anywhere but
    // at its end; hence the separate test of timeline.
    EXPECT_TRUE(spark < x14 && x14 < x15 && x15 < other && other < timeline && timeline != std::string::npos) << ext;
    EXPECT_EQ(package.Rels(u"/xl/worksheets/sheet1.xml"),
              (std::vector<std::string>{"rId1 ../slicers/slicer1.xml slicer", "rId2 ../slicers/slicer2.xml slicer",
                                        "rId3 ../timelines/timeline1.xml timeline"}));
    // Ties rId2 to the X15Slicers entry, since both slicer references differ only in their number.
    EXPECT_NE(package.Text(u"/xl/slicers/slicer2.xml").find(R"(<slicer name="B"/>)"), std::string::npos);
}

} // namespace
} // namespace writertest
