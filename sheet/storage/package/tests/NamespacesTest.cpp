// The namespace tables of both variants and the translation between them.
#include <gtest/gtest.h>

#include <iterator>

#include "sheet/storage/package/OpenXmlNamespaces.h"

using namespace sheet;

// Checks the two namespace tables, transitional and strict, against spelled-out URIs, and the ways
// between a slot, its URI and the other variant. OpenXmlNamespaceTable picks a table by a flag;
// the named getters and Uri read slots from it, TryGetSlot goes back from a URI to a slot, and the
// two translation functions carry a URI over to the same slot of the other table. The loops turn
// plain numbers into slots, so the numeric order of TOfficeNamespace is part of what is checked:
// slot 6 is empty, and slots 0 and 29 hold the same main namespace.
TEST(Namespaces, SlotsOfBothVariants) {
    // False selects the transitional table and true the strict one; both are held by reference, so
    // the loop further down can take their addresses.
    const TOpenXmlNamespaces &t = OpenXmlNamespaceTable(false);
    const TOpenXmlNamespaces &s = OpenXmlNamespaceTable(true);
    EXPECT_FALSE(t.IsStrict());
    EXPECT_TRUE(s.IsStrict());
    EXPECT_EQ(t.MainNamespace(), u"http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    EXPECT_EQ(s.MainNamespace(), u"http://purl.oclc.org/ooxml/spreadsheetml/main");
    EXPECT_EQ(t.OfficeDocumentRel(),
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
    EXPECT_EQ(s.OfficeDocumentRel(), u"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument");
    EXPECT_EQ(t.Uri(TOfficeNamespace::ExtendedProperties),
              u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    // The last segment is spelled differently here: the strict relationship ends in
    // extendedProperties, the transitional one in extended-properties. Swapping the base of the
    // URI alone would therefore give a wrong result for this slot.
    EXPECT_EQ(s.Uri(TOfficeNamespace::ExtendedPropertiesRel),
              u"http://purl.oclc.org/ooxml/officeDocument/relationships/extendedProperties");
    EXPECT_EQ(s.Uri(TOfficeNamespace::CustomProperties), u"http://purl.oclc.org/ooxml/officeDocument/customProperties");
    EXPECT_EQ(t.Uri(TOfficeNamespace::ThumbnailRel),
              u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail");
    // The strict thumbnail relationship has no package base of its own.
    EXPECT_EQ(s.Uri(TOfficeNamespace::ThumbnailRel),
              u"http://purl.oclc.org/ooxml/officeDocument/relationships/metadata/thumbnail");
    EXPECT_EQ(t.DrawingMainNamespace(), u"http://schemas.openxmlformats.org/drawingml/2006/main");
    EXPECT_EQ(s.Uri(TOfficeNamespace::ChartDrawing), u"http://purl.oclc.org/ooxml/drawingml/chartDrawing");
    EXPECT_EQ(t.RelationshipsNamespace(), u"http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    // Both tables must have the empty slot and the doubled main namespace at the same places,
    // because the translation pairs them slot by slot.
    for (const TOpenXmlNamespaces *table : {&t, &s}) {
        EXPECT_TRUE(table->Uri(TOfficeNamespace::Unused6).empty());
        TOfficeNamespace slot;
        // Slot 6 stores an empty URI, yet a lookup of the empty string must fail; otherwise an
        // element without a namespace would be taken for slot 6.
        EXPECT_FALSE(table->TryGetSlot(u"", slot));
        // The main namespace fills two slots and maps to the later one.
        ASSERT_TRUE(table->TryGetSlot(table->MainNamespace(), slot));
        EXPECT_EQ(slot, TOfficeNamespace::SpreadsheetMainAgain);
        EXPECT_EQ(table->Uri(TOfficeNamespace::SpreadsheetMain), table->Uri(TOfficeNamespace::SpreadsheetMainAgain));
        // The loop starts at 1 because the URI of slot 0 is found as slot 29, as checked just
        // above. Slot 6 is left out for its empty URI. The remaining slots have to come back as
        // themselves, which also proves that no two of them share a URI: a doubled one would be
        // found under one number and fail for the other.
        for (int i = 1; i < OfficeNamespaceCount; ++i) {
            if (i != 6) {
                // A failed lookup ends the test here, since the next line would otherwise compare
                // a slot that this call need not have set.
                ASSERT_TRUE(table->TryGetSlot(table->Uri(static_cast<TOfficeNamespace>(i)), slot)) << i;
                EXPECT_EQ(static_cast<int>(slot), i);
            }
        }
    }
}

// The position in the array is the numeric value of the slot. An enumerator added in the middle
// shifts the later ones against this list, and the number printed with the first failure shows
// where the shift begins. Index 6 is the empty slot, and index 29 repeats index 0.
TEST(Namespaces, EveryTransitionalSlotAsPublished) {
    // Slot by slot, as the standard spells them; the strict ones follow from the same suffixes.
    const char16_t *const published[] = {
        u"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
        u"",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
        u"http://schemas.openxmlformats.org/drawingml/2006/main",
        u"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
        u"http://schemas.openxmlformats.org/drawingml/2006/chart",
        u"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartUserShapes",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/connections",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/xmlMaps",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/queryTable",
        u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties",
        u"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes",
        u"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXmlProps",
        u"http://schemas.openxmlformats.org/officeDocument/2006/customXmlDataProps",
        u"http://schemas.openxmlformats.org/officeDocument/2006/customXml",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheDefinition",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotTable",
        u"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/dialogsheet",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject",
        u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail",
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/tableSingleCells"};
    const TOpenXmlNamespaces &t = OpenXmlNamespaceTable(false);
    // The length comes from the array and not from OfficeNamespaceCount, so a slot added at the
    // end of the enumeration is not looked at until its URI is added to the list too.
    for (int i = 0; i < static_cast<int>(std::size(published)); ++i)
        EXPECT_EQ(t.Uri(static_cast<TOfficeNamespace>(i)), published[i]) << i;
}

// First some literal pairs and the inputs without a counterpart, then the slots in a loop. The
// result for an unknown URI is an empty string and no exception, so a caller has to test for it
// before writing the result anywhere.
TEST(Namespaces, Translation) {
    EXPECT_EQ(TransitionalToStrictUri(u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"),
              u"http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet");
    EXPECT_EQ(StrictToTransitionalUri(u"http://purl.oclc.org/ooxml/spreadsheetml/main"),
              u"http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    // This namespace is in neither table, as it belongs to an extension and has no strict
    // spelling.
    EXPECT_EQ(TransitionalToStrictUri(u"http://schemas.microsoft.com/office/drawing/2010/main"), u"");
    EXPECT_EQ(TransitionalToStrictUri(u""), u"");
    // Each table translates only its own variant.
    EXPECT_EQ(StrictToTransitionalUri(u"http://schemas.openxmlformats.org/drawingml/2006/chart"), u"");
    // Every slot translates to the same slot of the other variant, both ways.
    const TOpenXmlNamespaces &t = OpenXmlNamespaceTable(false);
    const TOpenXmlNamespaces &s = OpenXmlNamespaceTable(true);
    // Slot 0 can take part here, unlike in the lookup loop of the first test. Its URI may be found
    // as slot 29, but the other table repeats its main namespace there as well, so the translated
    // text is the same.
    for (int i = 0; i < OfficeNamespaceCount; ++i) {
        if (i == 6)
            continue;
        const auto slot = static_cast<TOfficeNamespace>(i);
        // The expected value is read from the other table, so this checks the pairing of the slots
        // and not the spelling of the URIs. The spelling is held by the literals in the two tests
        // above.
        EXPECT_EQ(TransitionalToStrictUri(t.Uri(slot)), s.Uri(slot)) << i;
        EXPECT_EQ(StrictToTransitionalUri(s.Uri(slot)), t.Uri(slot)) << i;
    }
}

// Part names are absolute and begin with a slash, the form the package reader and writer take.
// QueryTablePrefix is no complete name: it lacks the number and the extension, like the prefixes
// handed to NextPartName, which turns /xl/worksheets/sheet into /xl/worksheets/sheet1.xml.
TEST(Namespaces, DefaultPartNames) {
    const TOpenXmlPartNames &names = OpenXmlPartNames();
    EXPECT_EQ(names.Workbook.Text, u"/xl/workbook.xml");
    EXPECT_EQ(names.Workbook.Kind, 0);
    EXPECT_EQ(names.QueryTablePrefix.Text, u"/xl/queryTables/queryTable");
    EXPECT_EQ(names.ThemePackageManager.Text, u"/theme/theme/themeManager.xml");
    EXPECT_EQ(names.CustomProperties.Text, u"/docProps/custom.xml");
}
