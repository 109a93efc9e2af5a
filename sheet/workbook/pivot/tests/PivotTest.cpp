// Pivot caches and tables: what a rewritten definition looks like, how sources and locations
// follow edits, and which caches and tables survive the clean-up before a save.
#include <gtest/gtest.h>

#include "sheet/model/core/Limits.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/pivot/tests/PivotText.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

const std::u16string Main = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::u16string Declaration = u"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>";

// Builds the input as well as the expected text. The attributes follow the last declaration
// directly, so a non-empty string must begin with a space.
std::u16string CacheRoot(const std::u16string &attributes, const std::u16string &content) {
    return u"<pivotCacheDefinition xmlns=\"" + Main +
           u"\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"" + attributes + u">" +
           content + u"</pivotCacheDefinition>";
}

// Reads the definition straight from text, without a workbook entry, so Id stays -1 and no list
// knows the cache.
std::unique_ptr<TXlsxPivotCache> ReadCache(const std::u16string &xml) {
    auto cache = std::make_unique<TXlsxPivotCache>();
    ReadPivotText(xml, [&](TOpenXmlReader &r) { cache->ReadDefinition(r); });
    return cache;
}

// No records id is passed, so the written root has no r:id even when the one read had.
std::u16string Written(const TXlsxPivotCache &cache) {
    return WritePivotText(cache, u"pivotCacheDefinition", true);
}

// The attributes given here are those expected to survive, between the ones the rewriting puts
// before and after them.
std::u16string Rewritten(const std::u16string &attributes, const std::u16string &content) {
    return Declaration + CacheRoot(u" invalid=\"true\"" + attributes + u" refreshOnLoad=\"1\" upgradeOnRefresh=\"1\"",
                                   content);
}

// Kept fragments come back as the XML reader copies them; the comparison is of canonical forms.
std::string Canonical(const std::u16string &xml) {
    // Canonical form sorts attributes and writes empty elements as a pair of tags, so <page/> and
    // <page /> compare equal and attribute order goes unchecked. Each call has its own folder, so
    // the fixed file name cannot clash.
    TTempFolder folder;
    const TBytes bytes = TUTF8Encoding().GetBytes(xml);
    folder.Write("part.xml", std::string(bytes.begin(), bytes.end()));
    std::string out;
    EXPECT_EQ(RunProgram({"xmllint", "--c14n", folder.File("part.xml")}, &out), 0);
    return out;
}

// Whole rows, counted from 0 with both ends included: Rows(4, 4) is row 5 of the sheet.
TXlsCellRange Rows(int top, int bottom) { return TXlsCellRange::Create(top, 0, bottom, ActiveMaxColIndex()); }

TEST(PivotCache, DefinitionsAreWrittenBackForARefresh) {
    const std::u16string fields = u"<cacheFields count=\"1\"><cacheField name=\"a\" numFmtId=\"0\" /></cacheFields>";
    // Content is what is read and Expected what must come back. A missing autoPage is written out
    // as 1, its default. In a parsed source, relationship ids and the unknown child of
    // consolidation are lost, while an unknown child directly under cacheSource is kept. An
    // external source is not parsed, so it loses nothing.
    struct {
        const char *What;
        std::u16string Content, Expected;
    } const cases[] = {
        {"empty scenario source", u"<cacheSource type=\"scenario\"/>", u"<cacheSource type=\"scenario\" />"},
        {"consolidation without autoPage", u"<cacheSource type=\"consolidation\"><consolidation/></cacheSource>",
         u"<cacheSource type=\"consolidation\"><consolidation autoPage=\"1\" /></cacheSource>"},
        {"autoPage off stays off",
         u"<cacheSource type=\"consolidation\"><consolidation autoPage=\"0\"><pages count=\"1\"><page/></pages>"
         u"<bogus/></consolidation></cacheSource>",
         u"<cacheSource type=\"consolidation\"><consolidation autoPage=\"0\"><pages count=\"1\"><page /></pages>"
         u"</consolidation></cacheSource>"},
        {"range set keeps page item and range only",
         u"<cacheSource type=\"consolidation\"><consolidation><rangeSets count=\"1\"><rangeSet i1=\"0\" ref=\"A1:B4\" "
         u"r:id=\"rId3\"/></rangeSets></consolidation></cacheSource>",
         u"<cacheSource type=\"consolidation\"><consolidation autoPage=\"1\"><rangeSets count=\"1\"><rangeSet i1=\"0\" "
         u"ref=\"A1:B4\" /></rangeSets></consolidation></cacheSource>"},
        {"external source kept whole",
         u"<cacheSource type=\"external\" connectionId=\"3\"><extLst/></cacheSource>" + fields,
         u"<cacheSource type=\"external\" connectionId=\"3\"><extLst /></cacheSource>" + fields},
        {"connection 0 is none",
         u"<cacheSource type=\"worksheet\" connectionId=\"0\"><worksheetSource name=\"Sales\"/></cacheSource>",
         u"<cacheSource type=\"worksheet\"><worksheetSource name=\"Sales\" /></cacheSource>"},
        {"connection and unknown children",
         u"<cacheSource type=\"worksheet\" connectionId=\"2\"><worksheetSource name=\"Sales\" r:id=\"rId9\"/>"
         u"<extLst><ext uri=\"{X}\"/></extLst></cacheSource>",
         u"<cacheSource type=\"worksheet\" connectionId=\"2\"><worksheetSource name=\"Sales\" /><extLst><ext "
         u"uri=\"{X}\" /></extLst></cacheSource>"},
    };
    for (const auto &c : cases) {
        // The r:id and refreshOnLoad="0" of this root must not come back; createdVersion must.
        auto cache = ReadCache(CacheRoot(u" r:id=\"rId1\" refreshOnLoad=\"0\" createdVersion=\"3\"", c.Content));
        EXPECT_EQ(Canonical(Written(*cache)), Canonical(Rewritten(u" createdVersion=\"3\"", c.Expected))) << c.What;
    }
}

TEST(PivotCache, WorksheetSourceFollowsRowsInsertedOnItsSheet) {
    const std::u16string fields = u"<cacheFields count=\"1\"><cacheField name=\"a\" numFmtId=\"0\" /></cacheFields>";
    auto cache = ReadCache(
        CacheRoot(u" r:id=\"rId1\"", u"<cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:C10\" sheet=\"Data\"/>"
                                     u"</cacheSource>" + fields));
    TSheetInfo info{0, 0, 0, nullptr, nullptr, nullptr, nullptr, false};
    // Both edits pass the same info and differ only in the sheet name, so the name decides.
    // "Other" changes nothing; "data" matches "Data" despite its case, and two rows inserted at
    // row 5 stretch A1:C10 to A1:C12.
    cache->ArrangeInsertRange(Rows(4, 4), 2, {&info, u"Other"}, 0);
    cache->ArrangeInsertRange(Rows(4, 4), 2, {&info, u"data"}, 0);
    EXPECT_EQ(Canonical(Written(*cache)),
              Canonical(Rewritten(u"", u"<cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:C12\" "
                                       u"sheet=\"Data\" /></cacheSource>" + fields)));
    // The block's top left corner goes from row 0, column 0 to row 30, column 1. The source lies
    // wholly inside it, so its rows 0 to 11 become 30 to 41 and its columns 0 to 2 become 1 to 3.
    cache->ArrangeMoveRange(TXlsCellRange::Create(0, 0, 20, 5), 30, {&info, u"DATA"}, 1);
    auto *source = dynamic_cast<TCacheSourceRecord *>(cache->Records[0].get());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->WorksheetSource->Ref, TXlsCellRange::Create(30, 1, 41, 3));
    // A count of -1 deletes. All twelve rows of the source go, yet it keeps its first row, 30, and
    // its columns instead of becoming empty.
    cache->ArrangeInsertRange(Rows(30, 41), -1, {&info, u"Data"}, 0);
    EXPECT_EQ(source->WorksheetSource->Ref, TXlsCellRange::Create(30, 1, 30, 3));
}

// Writes down each name it is given; the flag lets a test switch the collecting off.
class TNames : public IUsedNameTracker {
public:
    bool Collecting() const override { return FCollecting; }
    void MarkWorkbookNameUsed(const std::u16string &name) override { Marked.push_back(name); }
    bool FCollecting = true;
    std::vector<std::u16string> Marked;
};

TEST(PivotCache, NamedSourcesFollowRenamesAndKeepNamesAlive) {
    auto cache = ReadCache(CacheRoot(u"", u"<cacheSource type=\"worksheet\"><worksheetSource name=\"Sales\"/>"
                                          u"</cacheSource>"));
    // The old name matches without regard to case, so "SALES" finds "Sales". Marking comes after
    // the rename and must therefore report the new name.
    cache->RenameTable(u"SALES", u"Revenue");
    TNames names;
    cache->MarkUsedNames(0, 1, names);
    ASSERT_EQ(names.Marked.size(), 1u);
    EXPECT_EQ(names.Marked[0], u"Revenue");
    names.FCollecting = false;
    cache->MarkUsedNames(0, 1, names);
    EXPECT_EQ(names.Marked.size(), 1u) << "nothing marked while formulas are fixed up";
}

// The location A3:B7 is rows 2 to 6 and columns 0 to 1 counted from 0. The root declares only the
// main namespace, so xmlns:r in a written table comes from the writer.
std::u16string TableXml(int cacheId) {
    return u"<pivotTableDefinition xmlns=\"" + Main + u"\" name=\"P\" cacheId=\"" + IntToString(cacheId) +
           u"\" dataCaption=\"Values\"><location ref=\"A3:B7\" firstHeaderRow=\"1\" firstDataRow=\"1\" "
           u"firstDataCol=\"1\" rowPageCount=\"1\"/><pivotFields count=\"0\"/></pivotTableDefinition>";
}

TEST(PivotTable, LocationFollowsEditsOfItsOwnSheet) {
    TXlsxPivotCacheList caches;
    auto cache = std::make_unique<TXlsxPivotCache>();
    // Set before Add, which files the cache under the id it has then.
    cache->Id = 4;
    caches.Add(std::move(cache));
    TXlsxPivotTableList tables;
    TXlsxPivotTable &table = tables.AddNew();
    ReadPivotText(TableXml(4), [&](TOpenXmlReader &r) { table.Read(r, caches); });
    ASSERT_EQ(table.Cache, &caches.Items(0));
    // Two different sheets. The edits below leave the sheet name empty, so the location can tell
    // them apart only by the info.
    TSheetInfo own{1, 1, 1, nullptr, nullptr, nullptr, nullptr, false}, other{0, 0, 2, nullptr, nullptr, nullptr,
                                                                                nullptr, false};
    // The row inserted on the other sheet must leave the location alone; the one on its own sheet
    // moves A3:B7 to A4:B8.
    tables.ArrangeInsertRange(Rows(0, 0), 1, {&other, u""}, 0);
    tables.ArrangeInsertRange(Rows(0, 0), 1, {&own, u""}, 0);
    // Changed after the table was read, to show that the written cacheId follows the linked cache.
    caches.Items(0).Id = 9;
    EXPECT_EQ(Canonical(WritePivotText(table, u"pivotTableDefinition", false)),
              Canonical(Declaration + u"<pivotTableDefinition xmlns=\"" + Main +
                  u"\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" name=\"P\" "
                  u"cacheId=\"9\" dataCaption=\"Values\"><location ref=\"A4:B8\" firstHeaderRow=\"1\" "
                  u"firstDataRow=\"1\" firstDataCol=\"1\" rowPageCount=\"1\" /><pivotFields count=\"0\" />"
                  u"</pivotTableDefinition>"));
    TXlsxPivotTableList copies;
    tables.CopyPivotsTo(copies);
    ASSERT_EQ(copies.Count(), 1);
    EXPECT_EQ(copies.Items(0).Cache, table.Cache);
    // Compared without canonical form, so the copy must agree in attribute order and spacing too.
    EXPECT_EQ(WritePivotText(copies.Items(0), u"pivotTableDefinition", false),
              WritePivotText(table, u"pivotTableDefinition", false));

    // Its rows all deleted, the location keeps its first row and the one below, where a source
    // keeps only the first.
    tables.ArrangeInsertRange(Rows(3, 7), -1, {&own, u""}, 0);
    auto *location = dynamic_cast<TXlsxPivotLocationRecord *>(table.Records[0].get());
    ASSERT_TRUE(location);
    // In sheet terms, deleting rows 4 to 8 turns A4:B8 into A4:B5.
    EXPECT_EQ(location->Ref, TXlsCellRange::Create(3, 0, 4, 1));
}

TEST(PivotTable, CleanUpDropsTablesWithoutCachesAndCachesWithoutTables) {
    TXlsxPivotCacheList caches;
    // Id 2 occurs twice, 3 is in the timeline list only, and 5 is named by no table.
    const struct {
        std::int64_t Id;
        bool InExtList;
    } entries[] = {{1, false}, {2, false}, {2, false}, {3, true}, {5, false}};
    for (const auto &e : entries) {
        auto cache = std::make_unique<TXlsxPivotCache>();
        cache->Id = e.Id;
        (e.InExtList ? cache->InExtList : cache->InMainList) = true;
        caches.Add(std::move(cache));
    }
    EXPECT_EQ(caches.FindByCacheId(2), &caches.Items(2)) << "the later of two equal ids";
    TXlsxPivotTableList tables;
    // Ids 1 and 2 find a cache; 7 is unknown and -1 is never looked up, so those two tables stay
    // unlinked.
    for (int id : {1, 2, 7, -1})
        ReadPivotText(TableXml(id), [&](TOpenXmlReader &r) { tables.AddNew().Read(r, caches); });
    tables.MarkUsedCaches();
    EXPECT_EQ(tables.Count(), 2) << "tables whose cache id matches no cache go";
    caches.RemoveUnused();
    // Of five caches, 1 and the later 2 are marked and 3 stays for the timeline list. The earlier
    // 2 goes because the lookup by id reaches only the later one, and 5 goes as unused.
    ASSERT_EQ(caches.Count(), 3);
    EXPECT_EQ(caches.Items(0).Id, 1);
    EXPECT_EQ(caches.Items(1).Id, 2);
    EXPECT_EQ(caches.Items(2).Id, 3) << "the timeline list keeps its cache";
    EXPECT_FALSE(caches.Items(0).Used) << "marks are cleared";
    // A removed cache must disappear from the lookup by id as well as from the list.
    EXPECT_EQ(caches.FindByCacheId(5), nullptr);
}

// The limit between a real id and none lies below zero: 0 is looked up like any other, -1 is not.
TEST(PivotTable, CacheIdZeroNamesACache) {
    TXlsxPivotCacheList caches;
    auto cache = std::make_unique<TXlsxPivotCache>();
    cache->Id = 0;
    caches.Add(std::move(cache));
    TXlsxPivotTableList tables;
    TXlsxPivotTable &zero = tables.AddNew();
    ReadPivotText(TableXml(0), [&](TOpenXmlReader &r) { zero.Read(r, caches); });
    EXPECT_EQ(zero.Cache, &caches.Items(0));
    // The reference to the first table stays valid here, because the list holds pointers and
    // growing it does not move the tables.
    TXlsxPivotTable &none = tables.AddNew();
    ReadPivotText(TableXml(-1), [&](TOpenXmlReader &r) { none.Read(r, caches); });
    EXPECT_EQ(none.Cache, nullptr);
}

} // namespace
} // namespace sheet
