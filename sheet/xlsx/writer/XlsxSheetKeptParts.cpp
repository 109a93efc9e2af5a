// What a sheet read from a package kept and its save writes back: the header/footer picture
// drawing, the slicer and timeline references and the kept entries of the sheet's extension list,
// the sheet's unknown children, and the slicer, timeline, pivot-table, query-table and single-cell
// parts, numbered with the sheet's relationship counter in the order the sheet part names them.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/storage/package/ExtensionRecord.h"
#include "sheet/xlsx/writer/CommentsVmlWriter.h"
#include "sheet/xlsx/writer/ConditionalFormatWriter.h"

namespace sheet {

namespace {

constexpr char16_t X14Main[] = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
constexpr char16_t X15Main[] = u"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";
// Sparkline groups go before the slicer lists, every other kept ext after them.
constexpr char16_t SparklineUri[] = u"{05C60535-1F16-4FD2-B633-F4F36F0B64E0}";

bool IsSparklineExt(const TFutureStorageRecord &record) {
    // The tag is upper-cased before the comparison, so a GUID kept in lower case matches as well.
    // The constant therefore has to stay in upper case.
    return StrToUpperInvariant(record.GetTagName()) == SparklineUri;
}

} // namespace

// Writes the reference and takes one relationship number for it. A sheet that needs no such
// drawing leaves the counter as it was.
void TXlsxRecordWriter::WriteLegacyDrawingHF(TSheet &sheet, int &counter) {
    if (!TXlsxCommentsWriter::NeedsHeaderFooterVml(sheet, Strict()))
        return;
    counter = CheckedAdd(counter, 1);
    FWriter.OpenElement(u"legacyDrawingHF");
    FWriter.WriteAttrRelId(u"id", counter);
    FWriter.CloseElement();
}

int TXlsxRecordWriter::SheetPictureCount() const {
    const TDrawingGroup *group = Globals().SheetDrawingGroup(false);
    const TEscherBStoreRecord *store = group ? group->BStore() : nullptr;
    // A missing drawing group or picture store counts as no pictures.
    return store ? store->BlipCount() : 0;
}

// Pictures of the sheet drawings and of the header drawings together: 3 and 2 give 5. Either store
// may be missing and then adds 0.
int TXlsxRecordWriter::StoredPictureCount() const {
    const TDrawingGroup *group = Globals().HeaderDrawingGroup(false);
    const TEscherBStoreRecord *store = group ? group->BStore() : nullptr;
    return CheckedAdd(SheetPictureCount(), store ? store->BlipCount() : 0);
}

// Writes the extension list in a fixed order and numbers the slicer and timeline references on the
// way. With the counter at 4, two x14 slicers, one x15 slicer and one timeline get 5, 6, 7 and 8.
// WriteKeptSheetSideParts has to count from the same 4 for its parts to match.
void TXlsxRecordWriter::WriteSheetExtensions(TSheet &sheet, int index, int &counter) {
    const bool formats = TXlsxConditionalFormatWriter::HasConditionalFormats(sheet, true);
    const bool validations = TXlsxConditionalFormatWriter::HasDataValidations(sheet, true);
    const TFutureStorage *kept = sheet.Xlsx.ExtList.get();
    const std::vector<std::u16string> &x14Slicers = sheet.XlsxKept.X14Slicers, &x15Slicers = sheet.XlsxKept.X15Slicers;
    const int timelines = sheet.Xlsx.Timelines.Count();
    TOpenXmlWriter &w = FWriter;
    // Each source of an entry is tested first, so that no empty extLst is written. A new kind of
    // entry needs its test here too.
    if (formats || validations || (kept && kept->Count() > 0) || !x14Slicers.empty() || !x15Slicers.empty() ||
        timelines > 0) {
        w.OpenElement(u"extLst");
        // Wraps one generated entry: it declares the prefix on the ext element, then runs write
        // with that prefix in scope. The inner block ends the scope before ext is closed.
        auto ext = [&](const char16_t *prefix, const char16_t *ns, const char16_t *uri, auto &&write) {
            w.OpenElementEx(u"ext", false);
            w.WriteAttrPrefixed(u"xmlns", prefix, ns, u"");
            w.WriteAttrText(u"uri", uri);
            {
                TPrefixScope scope(w, prefix);
                write();
            }
            w.CloseElement();
        };
        if (formats)
            ext(u"x14", X14Main, u"{78C0D931-6437-407d-A8EE-F0AAD7539E65}",
                [&] { ConditionalFormats(index).WriteConditionalFormats(sheet, index + 1, true, SheetDxfIds(index)); });
        if (validations)
            ext(u"x14", X14Main, u"{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}",
                [&] { ConditionalFormats(index).WriteDataValidations(sheet, index + 1, true); });
        // Kept entries are written raw, without the ext wrapper of the generated ones. Two passes
        // over the same list, split by IsSparklineExt, write each entry once while the slicer
        // lists go in between.
        for (int i = 0; kept && i < kept->Count(); ++i)
            if (IsSparklineExt(kept->Item(i)))
                w.WriteRawXml(kept->Item(i).Xml());
        // Only the length of the list matters here; the XML it holds goes into the slicer parts
        // later.
        auto slicers = [&](const std::vector<std::u16string> &list, bool declare) {
            w.OpenElementPrefixed(u"slicerList", u"x14", false);
            // slicerList has the x14 prefix in both entries, but the x15 entry declares only x15,
            // so the list has to declare x14 itself there.
            if (declare)
                w.WriteAttrPrefixed(u"xmlns", u"x14", X14Main, u"");
            for (std::size_t i = 0; i < list.size(); ++i) {
                counter = CheckedAdd(counter, 1);
                w.OpenElementPrefixed(u"slicer", u"x14", false);
                w.WriteAttrRelId(u"id", counter);
                w.CloseElement();
            }
            w.CloseElement();
        };
        if (!x14Slicers.empty())
            ext(u"x14", X14Main, u"{A8765BA9-456A-4dab-B4F3-ACF838C121DE}", [&] { slicers(x14Slicers, false); });
        if (!x15Slicers.empty())
            ext(u"x15", X15Main, u"{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}", [&] { slicers(x15Slicers, true); });
        for (int i = 0; kept && i < kept->Count(); ++i)
            if (!IsSparklineExt(kept->Item(i)))
                w.WriteRawXml(kept->Item(i).Xml());
        if (timelines > 0)
            ext(u"x15", X15Main, u"{7E03D99C-DC04-49d9-9315-930204A7B6E9}", [&] {
                w.OpenElementPrefixed(u"timelineRefs", u"x15", false);
                for (int i = 0; i < timelines; ++i) {
                    counter = CheckedAdd(counter, 1);
                    w.OpenElementPrefixed(u"timelineRef", u"x15", false);
                    w.WriteAttrRelId(u"id", counter);
                    w.CloseElement();
                }
                w.CloseElement();
            });
        w.CloseElement();
    }
    // These children stand after the extension list, and are written even when there is no list.
    for (const std::u16string &xml : sheet.XlsxKept.FutureStorage)
        w.WriteRawXml(xml);
}

// Has to follow the reference order of WriteSheetExtensions: x14 slicers, x15 slicers, then
// timelines. A change of order in only one of the two would relate references to the wrong parts.
void TXlsxRecordWriter::WriteKeptSheetSideParts(TSheet &sheet, const std::u16string &partName,
                                                TSheetFileCounters &counters, int &counter) {
    // Takes the next relationship number before writing, just as the references did.
    auto kept = [&](const std::u16string &name, const char16_t *contentType, const std::u16string &type,
                    const std::u16string &xml) {
        counter = CheckedAdd(counter, 1);
        WriteKeptXmlPart(name, contentType, partName, type, counter, xml);
    };
    // Both lists share one run of file numbers: with that counter at 0, two x14 slicers and one
    // x15 slicer become slicer1 to slicer3.
    for (const std::vector<std::u16string> *list : {&sheet.XlsxKept.X14Slicers, &sheet.XlsxKept.X15Slicers})
        for (const std::u16string &xml : *list)
            kept(u"/xl/slicers/slicer" + IntToString(++counters.Slicers) + u".xml",
                 u"application/vnd.ms-excel.slicer+xml", OfficeUri(u"2007/relationships/slicer"), xml);
    for (int i = 0; i < sheet.Xlsx.Timelines.Count(); ++i)
        kept(u"/xl/timelines/timeline" + IntToString(++counters.Timelines) + u".xml",
             u"application/vnd.ms-excel.timeline+xml", OfficeUri(u"2011/relationships/timeline"),
             sheet.Xlsx.Timelines.Items(i).Xml);
    TXlsxPackagePartsWriter parts(FWriter, FWorkbook, FFile, FClock);
    // Pivot tables come before query tables, and both are given the relationship counter as the
    // timelines left it.
    parts.WritePivotTableParts(sheet.Xlsx.PivotTables, partName, counters.Package, counter);
    // Gathers the XML of the query tables in sheet order, as the parts writer takes a plain list
    // of texts.
    std::vector<std::u16string> queries;
    for (int i = 0; i < sheet.Xlsx.QueryTables.Count(); ++i)
        queries.push_back(sheet.Xlsx.QueryTables.Items(i).Xml);
    parts.WriteQueryTableParts(queries, counters.Package, counter, partName);
}

} // namespace sheet
