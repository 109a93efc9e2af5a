/*
 * Reads, copies and writes the pivot parts of an .xlsx file, and keeps the cell ranges in them in
 * step with edits to the sheets. Parts that need no such care stay as raw XML, while the location
 * and the cache source are parsed into fields so that their ranges can be shifted, moved or
 * renamed. The location follows edits that stay within one sheet; a worksheet source follows edits
 * to the sheet it names. The cache source passes each edit on to its worksheet source and to those
 * inside its consolidation. Attributes are read before an element's content, since reading the
 * content moves past them.
 */
#include "sheet/workbook/pivot/PivotRecords.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/tables/TableRanges.h"

namespace sheet {

namespace {

// False as well when the edit carries no sheet information, in which case a location is left as it
// is. Unequal indexes mean the edit goes from one sheet to another.
bool OnSameSheet(const TPivotSheetEdit &edit) {
    return edit.SheetInfo && edit.SheetInfo->SourceIndex == edit.SheetInfo->DestIndex;
}

} // namespace

// Each subclass overrides this to create its own type. Without the override, a copy made through a
// base pointer would turn into a plain record and lose the subclass's behaviour.
std::unique_ptr<TXlsxPivotRecord> TXlsxPivotRecord::ClonePivot() const {
    return std::unique_ptr<TXlsxPivotRecord>(new TXlsxPivotRecord(Xml(), TKeepAsIs{}));
}

void TXlsxPivotRecord::SaveToXlsx(TOpenXmlWriter &writer) const {
    writer.WriteRawXml(Xml());
}

std::unique_ptr<TXlsxPivotRecord> TXlsxPivotTableRecord::ClonePivot() const {
    return std::unique_ptr<TXlsxPivotRecord>(new TXlsxPivotTableRecord(Xml(), TKeepAsIs{}));
}

std::unique_ptr<TXlsxPivotRecord> TXlsxPivotCacheRecord::ClonePivot() const {
    return std::unique_ptr<TXlsxPivotRecord>(new TXlsxPivotCacheRecord(Xml(), TKeepAsIs{}));
}

// --- location ---------------------------------------------------------------------------------

std::unique_ptr<TXlsxPivotRecord> TXlsxPivotLocationRecord::ClonePivot() const {
    // Copied field by field, so a new field has to be added here as well as in Read and
    // SaveToXlsx, or clones would silently lose it.
    auto copy = std::make_unique<TXlsxPivotLocationRecord>();
    copy->Ref = Ref;
    copy->FirstHeaderRow = FirstHeaderRow;
    copy->FirstDataRow = FirstDataRow;
    copy->FirstDataCol = FirstDataCol;
    copy->RowPageCount = RowPageCount;
    copy->ColPageCount = ColPageCount;
    return copy;
}

std::unique_ptr<TXlsxPivotLocationRecord> TXlsxPivotLocationRecord::Read(TOpenXmlReader &reader) {
    auto location = std::make_unique<TXlsxPivotLocationRecord>();
    location->Ref = reader.GetAttrRange(u"ref", false);
    location->FirstHeaderRow = reader.GetAttrInt(u"firstHeaderRow", 0);
    location->FirstDataRow = reader.GetAttrInt(u"firstDataRow", 0);
    location->FirstDataCol = reader.GetAttrInt(u"firstDataCol", 0);
    location->RowPageCount = reader.GetAttrInt(u"rowPageCount", 0);
    location->ColPageCount = reader.GetAttrInt(u"colPageCount", 0);
    // Has to follow the attribute reads, because it takes the reader past the element.
    reader.FinishElement();
    return location;
}

void TXlsxPivotLocationRecord::SaveToXlsx(TOpenXmlWriter &writer) const {
    writer.OpenElementEx(u"location", false);
    // A location read without a range is written without one, not with an invented address.
    if (Ref.HasValue)
        writer.WriteAttrRange(u"ref", Ref, false);
    // These three are written even when they are 0. The page counts below are left out at 0, which
    // Read supplies again for a missing attribute.
    writer.WriteAttrInt(u"firstHeaderRow", FirstHeaderRow);
    writer.WriteAttrInt(u"firstDataRow", FirstDataRow);
    writer.WriteAttrInt(u"firstDataCol", FirstDataCol);
    writer.WriteAttrIntIfNotDefault(u"rowPageCount", RowPageCount, 0);
    writer.WriteAttrIntIfNotDefault(u"colPageCount", ColPageCount, 0);
    writer.CloseElement();
}

void TXlsxPivotLocationRecord::ArrangeInsertRange(const TXlsCellRange &range, int rowCount,
                                                  const TPivotSheetEdit &edit, int colCount) {
    // The record holds no sheet of its own, so it is up to the caller to pass on only the edits
    // that concern the pivot table's sheet.
    if (Ref.HasValue && OnSameSheet(edit))
        ShiftRangeForInsert(Ref, range, rowCount, 1, colCount);
}

void TXlsxPivotLocationRecord::ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit,
                                                int newCol) {
    if (Ref.HasValue && OnSameSheet(edit))
        MoveRangeWith(Ref, range, newRow, newCol);
}

// --- worksheet source -------------------------------------------------------------------------

void TWorksheetSource::ReadAttributes(TOpenXmlReader &reader) {
    // Kept apart from Read because a rangeSet element carries the same three attributes directly;
    // TRangeSet calls this without there being a worksheetSource element.
    Ref = reader.GetAttrRange(u"ref", false);
    Name = reader.GetAttrText(u"name");
    Sheet = reader.GetAttrText(u"sheet");
}

std::unique_ptr<TWorksheetSource> TWorksheetSource::Read(TOpenXmlReader &reader) {
    auto source = std::make_unique<TWorksheetSource>();
    source->ReadAttributes(reader);
    reader.FinishElement();
    return source;
}

void TWorksheetSource::WriteAttributes(TOpenXmlWriter &writer) const {
    // A source can be given by name alone, in which case there is no range to write.
    if (Ref.HasValue)
        writer.WriteAttrRange(u"ref", Ref, false);
    writer.WriteAttrText(u"name", Name);
    writer.WriteAttrText(u"sheet", Sheet);
}

void TWorksheetSource::Write(TOpenXmlWriter &writer) const {
    writer.OpenElement(u"worksheetSource");
    WriteAttributes(writer);
    writer.CloseElement();
}

void TWorksheetSource::ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit,
                                          int colCount) {
    // Unlike a location, a source knows its sheet by name, so an edit elsewhere leaves it alone. A
    // source without a range has nothing to shift, since the name it refers to stands for the
    // cells.
    if (Ref.HasValue && StrEqualsByMode(edit.SheetName, Sheet, 1))
        ShiftRangeForInsert(Ref, range, rowCount, 0, colCount);
}

void TWorksheetSource::ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit,
                                        int newCol) {
    if (Ref.HasValue && StrEqualsByMode(edit.SheetName, Sheet, 1))
        MoveRangeWith(Ref, range, newRow, newCol);
}

void TWorksheetSource::RenameTable(const std::u16string &oldName, const std::u16string &newName) {
    // Only the name changes; the range and the sheet stay. A source given by range has no matching
    // name and is not touched.
    if (StrEqualsByMode(Name, oldName, 1))
        Name = newName;
}

// --- consolidation ----------------------------------------------------------------------------

std::unique_ptr<TRangeSet> TRangeSet::Read(TOpenXmlReader &reader) {
    auto set = std::make_unique<TRangeSet>();
    // The four attributes are i1 to i4, one more than the array index. -1 marks a missing one,
    // because 0 is a valid item index.
    for (int k = 0; k < 4; ++k)
        set->PageItems[k] = reader.GetAttrInt(u"i" + IntToString(k + 1), -1);
    // Source is used without a check here, in Write and in Clone, so a range set must hold one
    // from its construction on.
    set->Source->ReadAttributes(reader);
    reader.FinishElement();
    return set;
}

void TRangeSet::Write(TOpenXmlWriter &writer) const {
    writer.OpenElementEx(u"rangeSet", false);
    // Missing items stay missing: {2, -1, 0, -1} gives i1="2" and i3="0" and nothing for i2 and
    // i4.
    for (int k = 0; k < 4; ++k)
        if (PageItems[k] >= 0)
            writer.WriteAttrInt(u"i" + IntToString(k + 1), PageItems[k]);
    Source->WriteAttributes(writer);
    writer.CloseElement();
}

// The source is copied by value into the clone's own object, so shifting the ranges of one pivot
// cache does not move those of its copy.
std::unique_ptr<TRangeSet> TRangeSet::Clone() const {
    auto copy = std::make_unique<TRangeSet>();
    copy->PageItems = PageItems;
    *copy->Source = *Source;
    return copy;
}

std::unique_ptr<TConsolidation> TConsolidation::Read(TOpenXmlReader &reader) {
    auto consolidation = std::make_unique<TConsolidation>();
    // A missing attribute means true. Write then always states the value, so a file without it
    // gains autoPage="1" when saved.
    consolidation->AutoPage = reader.GetAttrBool(u"autoPage", true);
    // Pages are kept as raw XML and range sets are parsed because they hold cell ranges. Other
    // children are skipped and so do not come back on saving. Every branch has to consume its
    // element for the reader to arrive at the next one.
    reader.ReadChildren([&] {
        const std::u16string name = reader.QualifiedName();
        if (name == u"pages") {
            consolidation->PagesXml = reader.ReadElementXml();
        } else if (name == u"rangeSets") {
            reader.ReadChildren([&] {
                if (reader.QualifiedName() == u"rangeSet")
                    consolidation->RangeSets.push_back(TRangeSet::Read(reader));
                else
                    reader.SkipElement();
            });
        } else {
            reader.SkipElement();
        }
    });
    return consolidation;
}

void TConsolidation::Write(TOpenXmlWriter &writer) const {
    writer.OpenElementEx(u"consolidation", false);
    writer.WriteAttrText(u"autoPage", AutoPage ? u"1" : u"0");
    if (!PagesXml.empty())
        writer.WriteRawXml(PagesXml);
    if (!RangeSets.empty()) {
        writer.OpenElementEx(u"rangeSets", false);
        // Taken from the list itself. The count in the file is not read, so it cannot disagree
        // with the sets written.
        writer.WriteAttrInt(u"count", static_cast<int>(RangeSets.size()));
        for (const auto &set : RangeSets)
            set->Write(writer);
        writer.CloseElement();
    }
    writer.CloseElement();
}

std::unique_ptr<TConsolidation> TConsolidation::Clone() const {
    auto copy = std::make_unique<TConsolidation>();
    copy->AutoPage = AutoPage;
    copy->PagesXml = PagesXml;
    // The list owns its sets through unique pointers, so each is cloned in turn.
    for (const auto &set : RangeSets)
        copy->RangeSets.push_back(set->Clone());
    return copy;
}

// --- cache source -----------------------------------------------------------------------------

std::unique_ptr<TXlsxPivotRecord> TCacheSourceRecord::ClonePivot() const {
    auto copy = std::make_unique<TCacheSourceRecord>();
    copy->SourceType = SourceType;
    copy->ConnectionId = ConnectionId;
    // The optional parts stay null in the copy when they are null here, and the writer depends on
    // that to leave their elements out.
    if (WorksheetSource)
        copy->WorksheetSource = std::make_unique<TWorksheetSource>(*WorksheetSource);
    if (Consolidation)
        copy->Consolidation = Consolidation->Clone();
    copy->Kept = TFutureStorage::CopyOrNil(Kept.get());
    return copy;
}

std::unique_ptr<TXlsxPivotCacheRecord> TCacheSourceRecord::Read(TOpenXmlReader &reader) {
    const std::u16string type = reader.GetAttrText(u"type");
    // An external source has no cell ranges to maintain, so the whole element is kept as text and
    // a plain raw record is returned, not a TCacheSourceRecord. The type has to be read first,
    // while the reader is still on the opening tag.
    if (type == u"external")
        return std::make_unique<TXlsxPivotCacheRecord>(reader.ReadElementXml());
    auto source = std::make_unique<TCacheSourceRecord>();
    source->SourceType = type;
    // -1 stands for no connection. SaveToXlsx writes only numbers above 0, so a stored 0 is left
    // out too.
    source->ConnectionId = reader.GetAttrInt64(u"connectionId", -1);
    // Children other than the two known ones are kept as raw records and written after them, so
    // they survive a load and save even though nothing here interprets them.
    reader.ReadChildren([&] {
        const std::u16string name = reader.QualifiedName();
        if (name == u"consolidation")
            source->Consolidation = TConsolidation::Read(reader);
        else if (name == u"worksheetSource")
            source->WorksheetSource = TWorksheetSource::Read(reader);
        else
            TFutureStorage::AppendRecord(source->Kept, std::make_unique<TXlsxPivotCacheRecord>(reader.ReadElementXml()));
    });
    return source;
}

void TCacheSourceRecord::SaveToXlsx(TOpenXmlWriter &writer) const {
    writer.OpenElement(u"cacheSource");
    writer.WriteAttrText(u"type", SourceType);
    if (ConnectionId > 0)
        writer.WriteAttrInt64(u"connectionId", ConnectionId);
    if (WorksheetSource)
        WorksheetSource->Write(writer);
    if (Consolidation)
        Consolidation->Write(writer);
    writer.WriteFutureStorage(Kept.get());
    writer.CloseElement();
}

// The one place that knows where worksheet sources can be: directly in the cache source or in the
// range sets of a consolidation. It passes references, so f changes them in place. As a template
// defined in this source file, it can be called only from here unless it is instantiated
// explicitly.
template <class F> void TCacheSourceRecord::ForEachSource(F f) {
    if (WorksheetSource)
        f(*WorksheetSource);
    if (Consolidation)
        for (const auto &set : Consolidation->RangeSets)
            f(*set->Source);
}

void TCacheSourceRecord::ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TPivotSheetEdit &edit,
                                            int colCount) {
    // Each source compares its own sheet name with the edit, so one insertion may shift some range
    // sets of a consolidation and leave the others.
    ForEachSource([&](TWorksheetSource &s) { s.ArrangeInsertRange(range, rowCount, edit, colCount); });
}

void TCacheSourceRecord::ArrangeMoveRange(const TXlsCellRange &range, int newRow, const TPivotSheetEdit &edit,
                                          int newCol) {
    ForEachSource([&](TWorksheetSource &s) { s.ArrangeMoveRange(range, newRow, edit, newCol); });
}

void TCacheSourceRecord::RenameTable(const std::u16string &oldName, const std::u16string &newName) {
    // Every source with the old name is changed, not just the first, since several range sets may
    // refer to the same table.
    ForEachSource([&](TWorksheetSource &s) { s.RenameTable(oldName, newName); });
}

// The two numbers are not used, because the name is marked for the workbook as a whole. Nothing is
// marked unless the tracker is collecting, nor for a source given by range alone, whose name is
// empty.
void TCacheSourceRecord::MarkUsedNames(int, int, IUsedNameTracker &tracker) {
    if (WorksheetSource && !WorksheetSource->Name.empty() && tracker.Collecting())
        tracker.MarkWorkbookNameUsed(WorksheetSource->Name);
}

} // namespace sheet
