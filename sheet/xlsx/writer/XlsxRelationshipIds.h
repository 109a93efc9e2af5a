// The relationship numbers of the workbook part: fixed arithmetic over the counts of the model's
// sheet entries, external references and kept workbook-level parts, so that the workbook part can
// name its targets before they are written and every later part finds the same number.
#pragma once

namespace sheet {

// Counts of the model; every sum is checked and raises the overflow error when it leaves int.
struct TWorkbookRelationshipCounts {
    int Sheets = 0;       // every sheet entry of the model, written or not
    int ExternalRefs = 0; // every SUPBOOK record, external link or not
    int CustomXmlItems = 0;
    int CustomDataParts = 0;
    int PivotCaches = 0; // main, x14 and x15 lists together
    int SlicerCachesX14 = 0;
    int SlicerCachesX15 = 0;
    int TimelineCaches = 0;
};

class TWorkbookRelationshipIds {
public:
    explicit TWorkbookRelationshipIds(const TWorkbookRelationshipCounts &counts) : C(counts) {}

    int Sheet(int index) const; // 0-based model index
    int SharedStrings() const;
    int Styles() const;
    int Theme() const;
    int ExternalLink(int supBook) const; // 0-based SUPBOOK position
    int VbaProject() const;
    int CustomXmlItem(int k) const;  // 0-based
    int CustomDataPart(int k) const; // 0-based
    int PivotCache(int g) const;     // 0-based over main, x14 and x15 lists
    int Connections() const;
    int XmlMaps() const;
    int SlicerCacheX14(int j) const; // 1-based
    int SlicerCacheX15(int j) const; // 1-based
    int TimelineCache(int j) const;  // 1-based
    int SheetMetadata() const;

private:
    int AfterCustomParts() const; // N + E + C1 + C2
    TWorkbookRelationshipCounts C;
};

// a + b, raising the overflow error outside int.
int CheckedAdd(int a, int b);

} // namespace sheet
