// A pivot table made by LibreOffice: we read its cache and table, write both back, and openpyxl
// and LibreOffice open the result as they opened the original; the parts we keep compare equal
// in canonical form.
#include <gtest/gtest.h>

#include "sheet/workbook/pivot/tests/PivotText.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::string Utf8(const std::u16string &text) {
    const TBytes bytes = TUTF8Encoding().GetBytes(text);
    return std::string(bytes.begin(), bytes.end());
}

// A failing program is recorded as a test failure, but the test goes on with whatever was printed.
// The message uses argv[1], so a command needs at least one argument.
std::string Run(const std::vector<std::string> &argv) {
    std::string out;
    EXPECT_EQ(RunProgram(argv, &out), 0) << argv[0] << " " << argv[1];
    return out;
}

// The script's path is joined to KV_TEST_DATA by the compiler, so that macro has to be a string
// literal.
std::string Python(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {"/usr/bin/python3", KV_TEST_DATA "/pivot_workbook.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
}

// The profile lies in the test's own folder, which keeps the run apart from the settings of the
// user's soffice. The result takes the base name of the input, so pivot.fods becomes pivot.xlsx in
// outdir. A failed ASSERT leaves only this helper, not the test that called it.
void Convert(const TTempFolder &folder, const std::string &file, const std::string &outdir) {
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", outdir, file}),
              0);
}

// The canonical text of a part after its root's start tag: what the rewriting keeps.
std::string CanonicalContent(const TTempFolder &folder, const std::string &name, const std::string &xml) {
    folder.Write(name, xml);
    const std::string canonical = Run({"xmllint", "--c14n", folder.File(name)});
    // Canonical form has no XML declaration, so the first '>' closes the root's start tag. If
    // there is none, npos + 1 is 0 and the whole text is returned.
    return canonical.substr(canonical.find('>') + 1);
}

TEST(PivotPeer, LibreOfficePivotSurvivesOurRewrite) {
    TTempFolder folder;
    Convert(folder, KV_TEST_DATA "/pivot.fods", folder.Path());
    const std::string original = folder.File("pivot.xlsx");
    const std::string expected = Python({"dump", original});
    // The starting point must be right before anything is compared; of these fields only the last
    // one changes after our rewrite.
    ASSERT_EQ(expected, "Report|Pivot1|A5:B8|Data!A1:C4|3|False\n");

    // Declared outside the block because they are written after the reader and its stream are
    // gone.
    TXlsxPivotCacheList caches;
    TXlsxPivotTableList tables;
    std::u16string cacheText, tableText, originalCache, originalTable;
    {
        TFileStream stream(original, false);
        bool strict = false;
        auto reader = TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"pivot.xlsx", nullptr, true);
        bool macros = false, isTemplate = false;
        reader->SelectWorkbookPart(macros, isTemplate);
        ASSERT_TRUE(reader->ReadNextElement());
        // The loop steps into the workbook element, reads the caches below pivotCaches and skips
        // its other children whole.
        while (!reader->AtEndOfPart()) {
            if (reader->IsEndElement()) {
                reader->ReadNextElement();
            } else if (reader->QualifiedName() == u"pivotCaches") {
                reader->ReadChildren([&] { caches.AddFromWorkbook(*reader, false); });
            } else if (reader->QualifiedName() == u"workbook") {
                reader->ReadNextElement();
            } else {
                reader->SkipElement();
            }
        }
        ASSERT_EQ(caches.Count(), 1);
        EXPECT_TRUE(caches.Items(0).InMainList);
        // The table comes after the caches, because its Read looks the cache up by id at once.
        reader->SelectPart(u"/xl/pivotTables/pivotTable1.xml", reader->Namespaces().MainNamespace());
        ASSERT_TRUE(reader->ReadNextElement());
        tables.AddNew().Read(*reader, caches);
        for (auto [part, text] : {std::pair{u"/xl/pivotCache/pivotCacheDefinition1.xml", &originalCache},
                                  std::pair{u"/xl/pivotTables/pivotTable1.xml", &originalTable}}) {
            const TBytes bytes = reader->ReadPartBytes(part).Bytes;
            *text = TUTF8Encoding().GetString(bytes);
        }
    }
    ASSERT_EQ(tables.Items(0).Cache, &caches.Items(0));
    // The order matters: this cache is in the main list only, so without a mark RemoveUnused would
    // drop it.
    tables.MarkUsedCaches();
    caches.RemoveUnused();
    ASSERT_EQ(caches.Count(), 1);
    cacheText = WritePivotText(caches.Items(0), u"pivotCacheDefinition", true);
    tableText = WritePivotText(tables.Items(0), u"pivotTableDefinition", false);
    // The root is checked by itself, since CanonicalContent cuts it off. The attributes that were
    // read stand between invalid and the refresh pair, and the records id is gone.
    EXPECT_NE(cacheText.find(u"<pivotCacheDefinition xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                             u"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                             u"invalid=\"true\" recordCount=\"3\" createdVersion=\"3\" refreshOnLoad=\"1\" "
                             u"upgradeOnRefresh=\"1\">"),
              std::u16string::npos)
        << Utf8(cacheText);
    EXPECT_EQ(CanonicalContent(folder, "ours-cache.xml", Utf8(cacheText)),
              CanonicalContent(folder, "theirs-cache.xml", Utf8(originalCache)));
    EXPECT_EQ(CanonicalContent(folder, "ours-table.xml", Utf8(tableText)),
              CanonicalContent(folder, "theirs-table.xml", Utf8(originalTable)));

    folder.Write("cache.xml", Utf8(cacheText));
    folder.Write("table.xml", Utf8(tableText));
    const std::string step = folder.File("step.xlsx"), ours = folder.File("ours.xlsx");
    // One part is replaced at a time: step.xlsx has our cache, and ours.xlsx has our cache and our
    // table.
    Python({"replace", original, step, "xl/pivotCache/pivotCacheDefinition1.xml", folder.File("cache.xml")});
    Python({"replace", step, ours, "xl/pivotTables/pivotTable1.xml", folder.File("table.xml")});
    // True instead of False in the last field is the one difference from the dump of the original.
    EXPECT_EQ(Python({"dump", ours}), "Report|Pivot1|A5:B8|Data!A1:C4|3|True\n") << "openpyxl";

    const std::string theirs = folder.File("theirs"), mine = folder.File("mine");
    // Both files take the same trip through soffice, so whatever it changes by itself shows up on
    // both sides. The separate folders keep the results apart.
    Convert(folder, original, theirs);
    Convert(folder, ours, mine);
    EXPECT_EQ(Python({"dump", mine + "/ours.xlsx"}), Python({"dump", theirs + "/pivot.xlsx"})) << "LibreOffice";
}

} // namespace
} // namespace sheet
