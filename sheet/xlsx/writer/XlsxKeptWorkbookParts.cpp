// The workbook-level parts that a package load kept and a save writes back: custom XML items and
// custom data properties, pivot cache definitions, slicer and timeline caches, the ribbon
// customisation and the package parts of unknown kinds; and, inside the workbook part, the pivot
// cache list, the kept workbook children and the extension list that names those parts.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/storage/package/PartNames.h"
#include "sheet/workbook/customdata/CustomDataStorage.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

constexpr char16_t WorkbookPart[] = u"/xl/workbook.xml";
constexpr char16_t X14Main[] = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
constexpr char16_t X15Main[] = u"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";

} // namespace

// Called while the constructor builds FIds, so it takes the workbook as a parameter and uses no
// member. The counts are those at construction; the ids are later asked for by position in the
// same lists, so a list that changes length between construction and the end of the save would no
// longer fit its ids.
TWorkbookRelationshipCounts TXlsxRecordWriter::RelationshipCounts(const TWorkbook &workbook) {
    const TWorkbookGlobals &g = workbook.Globals();
    TWorkbookRelationshipCounts counts;
    counts.Sheets = g.SheetCount();
    // Counts the supporting books in full, also those WriteExternalReferences passes over, because
    // a link's id is taken by its position in this list.
    counts.ExternalRefs = static_cast<int>(g.References.SupBooks().Count());
    counts.CustomXmlItems = g.Xlsx.CustomXmlParts.Count();
    counts.CustomDataParts = g.Xlsx.CustomDataParts.Count();
    const TXlsxWorkbookKept &kept = g.XlsxKept;
    // The three cache lists share one run of numbers, hence a single sum; a null x14 or x15 list
    // counts as empty. With 2 main, 1 x14 and 3 x15 caches the result is 6.
    counts.PivotCaches =
        CheckedAdd(CheckedAdd(kept.PivotCaches.Count(), kept.X14PivotCaches ? kept.X14PivotCaches->Count() : 0),
                   kept.X15PivotCaches ? kept.X15PivotCaches->Count() : 0);
    counts.SlicerCachesX14 = static_cast<int>(kept.X14SlicerCaches.size());
    counts.SlicerCachesX15 = static_cast<int>(kept.X15SlicerCaches.size());
    counts.TimelineCaches = static_cast<int>(kept.TimelineCaches.size());
    return counts;
}

// --- Inside the workbook part.

void TXlsxRecordWriter::WritePivotCacheEntries(const TXlsxPivotCacheList &caches, int &g, bool listedOnly,
                                               bool forTimelines) {
    TOpenXmlWriter &w = FWriter;
    // g is the cache's number across the three lists and picks its relationship. It advances in
    // the loop header, so a cache passed over below still uses up its number: if the first of two
    // main caches is not listed, the second is still written with PivotCache(1), the number its
    // definition part is attached under.
    for (int i = 0; i < caches.Count(); ++i, ++g) {
        const TXlsxPivotCache &cache = caches.Items(i);
        // listedOnly holds back caches not marked InMainList, forTimelines those not marked
        // InExtList. The x14 and x15 lists pass false for both and are written whole.
        if ((listedOnly && !cache.InMainList) || (forTimelines && !cache.InExtList))
            continue;
        w.OpenElementEx(u"pivotCache", false);
        w.WriteAttrInt64(u"cacheId", cache.Id);
        w.WriteAttrRelId(u"id", FIds->PivotCache(g));
        w.CloseElement();
    }
}

// Must stay behind calcPr, since the workbook schema fixes the order of the root's children and
// puts the extension list last. Each id written here has to be the one the part writers below
// attach their part under, so both sides must walk the kept lists in the same order and count from
// the same start.
void TXlsxRecordWriter::WriteKeptWorkbookElements() {
    TOpenXmlWriter &w = FWriter;
    const TXlsxWorkbookKept &kept = Globals().XlsxKept;
    int g = 0;
    w.OpenElementEx(u"pivotCaches", true);
    WritePivotCacheEntries(kept.PivotCaches, g, true, false);
    w.CloseElement();
    for (const std::u16string &xml : kept.FutureStorage)
        w.WriteRawXml(xml);

    const int x14Caches = kept.X14PivotCaches ? kept.X14PivotCaches->Count() : 0;
    const int x15Caches = kept.X15PivotCaches ? kept.X15PivotCaches->Count() : 0;
    bool timelines = !kept.TimelineCaches.empty();
    // Keeps a workbook without such content from getting an empty extLst. The kept lists A, B and
    // C count as soon as their pointer is set.
    const bool any = x14Caches > 0 || x15Caches > 0 || kept.ExtListA || kept.ExtListB || kept.ExtListC || timelines ||
                     !kept.X14SlicerCaches.empty() || !kept.X15SlicerCaches.empty();
    if (!any)
        return;
    // Leaves the ext element open, with its prefix declared and its uri set. Each block that uses
    // it opens one container inside and therefore closes twice: the container, then ext.
    auto ext = [&](const char16_t *prefix, const char16_t *ns, const char16_t *uri) {
        w.OpenElementEx(u"ext", false);
        w.WriteAttrPrefixed(u"xmlns", prefix, ns, u"");
        w.WriteAttrText(u"uri", uri);
    };
    // Both kinds are written as x14:slicerCache and differ only in the relationship asked for. j
    // runs from 1, as in WriteSlicerCacheParts, so reference j leads to the part made from list[j
    // - 1].
    auto slicerCaches = [&](const std::vector<std::u16string> &list, bool x15) {
        for (std::size_t j = 1; j <= list.size(); ++j) {
            w.OpenElementPrefixed(u"slicerCache", u"x14", false);
            w.WriteAttrRelId(u"id", x15 ? FIds->SlicerCacheX15(static_cast<int>(j))
                                        : FIds->SlicerCacheX14(static_cast<int>(j)));
            w.CloseElement();
        }
    };
    w.OpenElement(u"extLst");
    // The extension lists number their caches after the main list's, in the order x14, x15.
    int extCache = kept.PivotCaches.Count();
    // With 2 caches in the main list, the first x14 cache is number 2, whose part is
    // pivotCacheDefinition3.xml.
    if (x14Caches > 0) {
        ext(u"x14", X14Main, u"{876F7934-8845-4945-9796-88D515C7AA90}");
        w.OpenElementPrefixed(u"pivotCaches", u"x14", false);
        WritePivotCacheEntries(*kept.X14PivotCaches, extCache, false, false);
        w.CloseElement();
        w.CloseElement();
    }
    if (!kept.X14SlicerCaches.empty()) {
        ext(u"x14", X14Main, u"{BBE1A952-AA13-448e-AADC-164F8A28A991}");
        w.OpenElementPrefixed(u"slicerCaches", u"x14", false);
        slicerCaches(kept.X14SlicerCaches, false);
        w.CloseElement();
        w.CloseElement();
    }
    w.WriteFutureStorage(kept.ExtListA.get());
    if (x15Caches > 0) {
        // Equals what the x14 block leaves in extCache, and holds just as well when that block was
        // skipped, as x14Caches is then 0. With 2 main caches and 1 x14 cache the first x15 cache
        // is number 3.
        extCache = kept.PivotCaches.Count() + x14Caches;
        ext(u"x15", X15Main, u"{841E416B-1EF1-43b6-AB56-02D37102CBD5}");
        w.OpenElementPrefixed(u"pivotCaches", u"x15", false);
        WritePivotCacheEntries(*kept.X15PivotCaches, extCache, false, false);
        w.CloseElement();
        w.CloseElement();
    }
    w.WriteFutureStorage(kept.ExtListB.get());
    if (timelines) {
        ext(u"x15", X15Main, u"{A2CB5862-8E78-49c6-8D9D-AF26E26ADB89}");
        w.OpenElementPrefixed(u"timelineCachePivotCaches", u"x15", true);
        // The main list is walked a second time from number 0, so a cache marked for both lists is
        // referenced twice through the same relationship. A cache marked InExtList but not
        // InMainList, which pivotCaches above left out, gets its reference here.
        int main = 0;
        WritePivotCacheEntries(kept.PivotCaches, main, false, true);
        w.CloseElement();
        w.CloseElement();
        ext(u"x15", X15Main, u"{D0CA8CA8-9F24-4464-BF8E-62219DCF47F9}");
        w.OpenElementPrefixed(u"timelineCacheRefs", u"x15", false);
        for (std::size_t j = 1; j <= kept.TimelineCaches.size(); ++j) {
            w.OpenElementPrefixed(u"timelineCacheRef", u"x15", false);
            w.WriteAttrRelId(u"id", FIds->TimelineCache(static_cast<int>(j)));
            w.CloseElement();
        }
        w.CloseElement();
        w.CloseElement();
    }
    if (!kept.X15SlicerCaches.empty()) {
        ext(u"x15", X15Main, u"{46BE6895-7355-4a93-B00E-2C351335B9C9}");
        w.OpenElementPrefixed(u"slicerCaches", u"x15", false);
        // The ext element declares just x15, while the slicerCache children carry the x14 prefix.
        // Without this declaration that prefix would be unbound.
        w.WriteAttrPrefixed(u"xmlns", u"x14", X14Main, u"");
        slicerCaches(kept.X15SlicerCaches, true);
        w.CloseElement();
        w.CloseElement();
    }
    w.WriteFutureStorage(kept.ExtListC.get());
    w.CloseElement();
}

// --- Parts beside the workbook part.

void TXlsxRecordWriter::WriteCustomXmlParts() {
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    const TCustomDataStorageList &items = Globals().Xlsx.CustomXmlParts;
    // Raised before each use and shared by items and their property parts. Starting from 7, an
    // unnamed item with one unnamed property part gives item8.xml and itemProps9.xml. Parts that
    // have a name keep it and take no number.
    int next = items.MaxItemNumber();
    for (int k = 0; k < items.Count(); ++k) {
        const TCustomDataStorage &item = items.Items(k);
        const std::u16string name =
            item.PartName.empty() ? u"/customXml/item" + IntToString(++next) + u".xml" : item.PartName;
        w.WritePartBytes(name, CustomXmlItemContentType, item.Data);
        w.AddPartRelationship(WorkbookPart, MakeRelativePath(WorkbookPart, name),
                              w.RelationshipId(FIds->CustomXmlItem(k)), ns.Uri(TOfficeNamespace::CustomXmlRel), 0);
        // Relationship ids need to be unique only within their source part, so the count starts
        // again for each item.
        int id = 0;
        for (const auto &prop : item.Props) {
            const std::u16string propsName =
                prop->PartName.empty() ? u"/customXml/itemProps" + IntToString(++next) + u".xml" : prop->PartName;
            w.CreateXmlPart(propsName, CustomXmlPropertiesContentType);
            w.AddPartRelationship(name, MakeRelativePath(name, propsName), w.RelationshipId(++id),
                                  ns.Uri(TOfficeNamespace::CustomXmlPropsRel), 0);
            // The kept text follows the declaration unchanged, so it must be a whole root element
            // without a declaration of its own.
            w.WriteXmlDeclaration(false);
            w.WriteRawXml(prop->Xml);
        }
    }
}

// Parts and their items are written under the names they carry. No name is made up here as for
// custom XML items, so PartName must be set for both.
void TXlsxRecordWriter::WriteCustomDataParts() {
    TOpenXmlWriter &w = FWriter;
    const TCustomDataStorageList &parts = Globals().Xlsx.CustomDataParts;
    for (int k = 0; k < parts.Count(); ++k) {
        const TCustomDataStorage &part = parts.Items(k);
        w.WritePartBytes(part.PartName, CustomDataPropertiesContentType, part.Data);
        w.AddPartRelationship(WorkbookPart, MakeRelativePath(WorkbookPart, part.PartName),
                              w.RelationshipId(FIds->CustomDataPart(k)),
                              OfficeUri(u"2007/relationships/customDataProps"), 0);
        int id = 0;
        for (const auto &item : part.Props) {
            w.AddPartRelationship(part.PartName, MakeRelativePath(part.PartName, item->PartName),
                                  w.RelationshipId(++id), OfficeUri(u"2007/relationships/customData"), 0);
            w.WritePartBytes(item->PartName, item->ContentType, item->Data);
        }
    }
}

// Names the cache parts afresh on each save and stores the name in the cache, so whatever reads
// PartName for this save has to run later. g counts main, x14 and x15 caches in the order
// WriteKeptWorkbookElements uses, and counts unlisted caches too; otherwise the workbook's entries
// would lead to the wrong definitions.
void TXlsxRecordWriter::WritePivotCacheDefinitionParts() {
    TOpenXmlWriter &w = FWriter;
    TXlsxWorkbookKept &kept = Globals().XlsxKept;
    int g = 0;
    for (TXlsxPivotCacheList *list : {&kept.PivotCaches, kept.X14PivotCaches.get(), kept.X15PivotCaches.get()}) {
        // A null x14 or x15 list ends its loop at once, and g carries on unchanged into the next
        // list.
        for (int i = 0; list && i < list->Count(); ++i, ++g) {
            TXlsxPivotCache &cache = list->Items(i);
            cache.PartName = u"/xl/pivotCache/pivotCacheDefinition" + IntToString(g + 1) + u".xml";
            w.CreateXmlPart(cache.PartName, PivotCacheDefinitionContentType);
            w.AddRelationship(WorkbookPart, w.Namespaces().Uri(TOfficeNamespace::PivotCacheDefinitionRel),
                              FIds->PivotCache(g));
            // Without kept records the definition names no relationship, and none is added for it.
            if (cache.RecordsPart.empty()) {
                cache.WriteDefinition(w, u"pivotCacheDefinition", true);
                continue;
            }
            // The id put into the definition must be the one its records part is attached under a
            // few lines below; both are number 1, the sole relationship added here for this part.
            cache.WriteDefinition(w, u"pivotCacheDefinition", true, w.RelationshipId(1));
            // Numbered like its definition, so the records files can have gaps: if just the third
            // cache has records, the one file is pivotCacheRecords3.xml.
            const std::u16string records = u"/xl/pivotCache/pivotCacheRecords" + IntToString(g + 1) + u".xml";
            w.WritePartBytes(records, PivotCacheRecordsContentType, cache.RecordsPart);
            w.AddPartRelationship(cache.PartName, MakeRelativePath(cache.PartName, records), w.RelationshipId(1),
                                  w.Namespaces().IsStrict()
                                      ? StrictUri(u"officeDocument/relationships/pivotCacheRecords")
                                      : TransitionalUri(u"officeDocument/2006/relationships/pivotCacheRecords"),
                                  0);
        }
    }
}

// Writes a part from XML text that was kept whole. The text is neither parsed nor completed, so it
// must bring its root element and namespace declarations but no XML declaration.
void TXlsxRecordWriter::WriteKeptXmlPart(const std::u16string &partName, const std::u16string &contentType,
                                         const std::u16string &sourcePartName, const std::u16string &type,
                                         int relationshipNumber, const std::u16string &xml) {
    TOpenXmlWriter &w = FWriter;
    w.CreateXmlPart(partName, contentType);
    w.AddRelationship(sourcePartName, type, relationshipNumber);
    w.WriteXmlDeclaration(true);
    w.WriteRawXml(xml);
}

void TXlsxRecordWriter::WriteSlicerCacheParts() {
    const TXlsxWorkbookKept &kept = Globals().XlsxKept;
    // File numbers run on across both lists, while relationship numbers start at 1 in each. With 2
    // x14 caches and 1 x15 cache, the latter becomes slicerCache3.xml under SlicerCacheX15(1).
    int file = 0;
    for (const bool x15 : {false, true}) {
        const std::vector<std::u16string> &list = x15 ? kept.X15SlicerCaches : kept.X14SlicerCaches;
        for (std::size_t j = 1; j <= list.size(); ++j)
            WriteKeptXmlPart(
                u"/xl/slicerCaches/slicerCache" + IntToString(++file) + u".xml",
                u"application/vnd.ms-excel.slicerCache+xml", WorkbookPart, OfficeUri(u"2007/relationships/slicerCache"),
                x15 ? FIds->SlicerCacheX15(static_cast<int>(j)) : FIds->SlicerCacheX14(static_cast<int>(j)),
                list[j - 1]);
    }
}

void TXlsxRecordWriter::WriteTimelineCacheParts() {
    const std::vector<std::u16string> &list = Globals().XlsxKept.TimelineCaches;
    // There is one list here, so j serves as both file number and relationship number, matching
    // the timelineCacheRef entries in the workbook part.
    for (std::size_t j = 1; j <= list.size(); ++j)
        WriteKeptXmlPart(u"/xl/timelineCaches/timelineCache" + IntToString(static_cast<int>(j)) + u".xml",
                         u"application/vnd.ms-excel.timelineCache+xml", WorkbookPart,
                         OfficeUri(u"2011/relationships/timelineCache"), FIds->TimelineCache(static_cast<int>(j)),
                         list[j - 1]);
}

void TXlsxRecordWriter::WriteUserCustomization() {
    const TBytes &bytes = Globals().Xlsx.RibbonCustomization;
    if (bytes.empty())
        return;
    const std::u16string name = u"/userCustomization/customUI.xml";
    FWriter.WritePartBytes(name, u"application/xml", bytes);
    // An empty source name attaches the part to the package itself. Numbers there must not repeat:
    // the workbook part has 1, and the preserved trees start at 5000.
    FWriter.AddPartRelationship(u"", MakeRelativePath(u"", name), FWriter.RelationshipId(5),
                                OfficeUri(u"2006/relationships/ui/userCustomization"), 0);
}

void TXlsxRecordWriter::WritePreservedPackageParts() {
    const TXlsxGlobals &x = Globals().Xlsx;
    // A null tree is skipped without using a number, so the ids of the written trees stay
    // consecutive.
    int first = 5000;
    for (const auto &tree : x.TaskPanes)
        if (tree)
            FWriter.WritePartTree(FWriter.RelationshipId(first++), u"", *tree);
    // Three task panes use at most 5000 to 5002, and the other parts start at 10003. As both
    // ranges grow with the number of panes, the first cannot run into the second.
    int second = CheckedAdd(10000, static_cast<int>(x.TaskPanes.size()));
    for (const auto &tree : x.OtherPackageParts)
        if (tree)
            FWriter.WritePartTree(FWriter.RelationshipId(second++), u"", *tree);
}

} // namespace sheet
