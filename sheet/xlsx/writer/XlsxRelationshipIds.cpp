/*
 * Lays out one run of numbers in successive blocks: sheets, shared strings, styles, theme,
 * external links, VBA project, custom parts, pivot caches, connections, XML maps, slicer caches,
 * timelines and sheet metadata. Each method adds the sizes of the blocks before its own to a fixed
 * offset, so a block that is added or resized moves the formulas of those behind it. Calls change
 * nothing and may come in any order.
 */
#include "sheet/xlsx/writer/XlsxRelationshipIds.h"

#include <initializer_list>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

int CheckedAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw EIntOverflow();
    return sum;
}

namespace {

int Sum(std::initializer_list<int> values) {
    int total = 0;
    for (int v : values)
        total = CheckedAdd(total, v);
    return total;
}

} // namespace

int TWorkbookRelationshipIds::Sheet(int index) const {
    return CheckedAdd(index, 1);
}
int TWorkbookRelationshipIds::SharedStrings() const {
    return CheckedAdd(C.Sheets, 1);
}
int TWorkbookRelationshipIds::Styles() const {
    return CheckedAdd(C.Sheets, 2);
}
int TWorkbookRelationshipIds::Theme() const {
    return CheckedAdd(C.Sheets, 3);
}
int TWorkbookRelationshipIds::ExternalLink(int supBook) const {
    return Sum({C.Sheets, 4, supBook});
}
// With 3 sheets and 2 external references the links take 7 and 8, this returns 10, and custom XML
// items start at 11.
int TWorkbookRelationshipIds::VbaProject() const {
    return Sum({C.Sheets, C.ExternalRefs, 5});
}

int TWorkbookRelationshipIds::AfterCustomParts() const {
    return Sum({C.Sheets, C.ExternalRefs, C.CustomXmlItems, C.CustomDataParts});
}

int TWorkbookRelationshipIds::CustomXmlItem(int k) const {
    return Sum({C.Sheets, C.ExternalRefs, 6, k});
}
int TWorkbookRelationshipIds::CustomDataPart(int k) const {
    return Sum({C.Sheets, C.ExternalRefs, C.CustomXmlItems, 6, k});
}
int TWorkbookRelationshipIds::PivotCache(int g) const {
    return Sum({AfterCustomParts(), 6, g});
}
int TWorkbookRelationshipIds::Connections() const {
    return Sum({AfterCustomParts(), C.PivotCaches, 7});
}
int TWorkbookRelationshipIds::XmlMaps() const {
    return Sum({AfterCustomParts(), C.PivotCaches, 8});
}
// Because j starts at 1, the first cache gets the offset plus one, two past XmlMaps.
int TWorkbookRelationshipIds::SlicerCacheX14(int j) const {
    return Sum({AfterCustomParts(), C.PivotCaches, 9, j});
}
int TWorkbookRelationshipIds::SlicerCacheX15(int j) const {
    return Sum({AfterCustomParts(), C.PivotCaches, 9, C.SlicerCachesX14, j});
}
int TWorkbookRelationshipIds::TimelineCache(int j) const {
    return Sum({AfterCustomParts(), C.PivotCaches, C.SlicerCachesX14, C.SlicerCachesX15, 10, j});
}

int TWorkbookRelationshipIds::SheetMetadata() const {
    return Sum({AfterCustomParts(), C.PivotCaches, C.SlicerCachesX14, C.SlicerCachesX15, 11, C.TimelineCaches});
}

} // namespace sheet
