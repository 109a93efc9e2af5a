/*
 * Turns the flat run of BIFF records of a chart into a tree and answers questions from that tree.
 * Loading hangs each BEGIN to END block under the record before it and remembers the CHART record;
 * later calls walk down from there to find series, axes, legends and walls. Edits delete or insert
 * records in place and renumber the references that stay, and writing then stores the tree as it
 * stands. The tree reports to a cache whose linked series are regrouped once a block is loaded or
 * a clone's records are copied. Before a load there is no CHART record, and lookups return empty
 * results.
 */
#include "sheet/workbook/charts/ChartDef.h"

#include <algorithm>
#include <set>

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/model/values/DrawingColor.h"
#include "sheet/workbook/charts/ChartLabels.h"

namespace sheet {

namespace {

// 68 is both the number of the message text and the code the exception carries, so the two have to
// change together.
[[noreturn]] void RaiseInvalidChart(const std::u16string &detail) {
    throw EZoduVerXlsAdapterException(std::u16string(XlsAdapterMessageText(68)) + u"(" + detail + u")", 68);
}

// The id is taken before the data, because ReadRecord moves the source on and NextRecordId would
// then tell the id of the record after.
std::unique_ptr<TxBaseRecord> ReadChartRecord(IChartRecordSource &source, const TChartFormulaContext &context) {
    const int id = source.NextRecordId();
    TBytes data = source.ReadRecord();
    // AI records are made here rather than by the factory, because they need the formula context
    // and CreateChartRecord is not given one.
    if (id == ChartAIId)
        return std::make_unique<TChartAIRecord>(std::move(data), context);
    return CreateChartRecord(id, std::move(data));
}

} // namespace

// A record is a 4-byte header, the id and the body size as little-endian 16-bit numbers, followed
// by the body. With a size of 6 at byte 0, the next header is read at byte 10. An empty run gives
// an empty list.
std::vector<TRawChartRecord> SplitChartRecords(std::span<const std::uint8_t> bytes) {
    std::vector<TRawChartRecord> records;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 4)
            RaiseInvalidFile(u"a record header cut off at byte " + IntToString(static_cast<std::int64_t>(pos)));
        const int id = ReadUInt16LE(bytes, pos), size = ReadUInt16LE(bytes, pos + 2);
        // The header check above makes sure that subtracting 4 cannot wrap around. With 10 bytes
        // left and a size of 7, 6 < 7 raises the error; a size of 6 just fits.
        if (size > MaxReadRecordBody || bytes.size() - pos - 4 < static_cast<std::size_t>(size))
            RaiseInvalidFile(ChartRecordName(id) + u" record of " + IntToString(size) + u" bytes at byte " +
                             IntToString(static_cast<std::int64_t>(pos)) + u" runs past its end");
        // The body is copied, so the records do not depend on the caller's bytes afterwards.
        records.push_back({id, TBytes(bytes.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(pos + 4 + size))});
        pos += 4 + static_cast<std::size_t>(size);
    }
    return records;
}

// The list is given a raw pointer to the cache. FCache is declared before FRecords, so it is built
// first and destroyed last; swapping the members would break both.
TChartDef::TChartDef()
    : FCache(std::make_unique<TChartCache>()), FRecords(std::make_unique<TChartRecordList>(FCache.get())) {}

TChartDef::~TChartDef() = default;

// Reads with an explicit stack of lists instead of recursion. Records are added to the root list
// without clearing it, so this expects a newly built object.
void TChartDef::LoadChartBlock(IChartRecordSource &source, const TChartFormulaContext &context) {
    if (source.NextRecordId() != ChartRecordId)
        RaiseInvalidFile(u"a chart definition that does not start with CHART");
    auto chart = ReadChartRecord(source, context);
    // The raw pointer is taken before ownership moves to the list. The cast relies on the id check
    // above: a record with ChartRecordId is made as a TChartChartRecord.
    FChartRecord = static_cast<TChartChartRecord *>(chart.get());
    FRecords->AddRecord(std::move(chart));
    // A CHART without a BEGIN is complete by itself, and the record after it stays unread in the
    // source.
    if (source.NextRecordId() != ChartBeginId)
        return;
    // The lists to return to, one for each open block. The first pass reads the BEGIN just seen,
    // so the loop ends at the END that matches it: for BEGIN, A, BEGIN, B, END, END the size goes
    // 1, 1, 2, 2, 1, 0.
    std::vector<TChartRecordList *> parents;
    TChartRecordList *current = FRecords.get();
    do {
        if (source.AtEnd())
            RaiseInvalidFile(u"a chart whose BEGIN has no matching END");
        const int id = source.NextRecordId();
        auto record = ReadChartRecord(source, context);
        if (id == ChartBeginId) {
            // The block belongs to the last record of the current list. That list is not empty
            // here: the root starts with CHART and a child list with its BEGIN.
            auto *owner = dynamic_cast<TChartBaseRecord *>(current->At(current->Count() - 1));
            if (!owner) {
                const TBaseRecord *before = current->At(current->Count() - 1);
                RaiseInvalidChart(u"BEGIN after " + (before ? ChartRecordName(before->RecordId()) : u"nothing") +
                                  u", which cannot own a block");
            }
            // Checked before the push, so 64 open blocks are accepted and the 65th BEGIN raises
            // the error.
            if (static_cast<int>(parents.size()) >= MaxChartBlockDepth)
                RaiseInvalidFile(u"chart blocks nested deeper than " + IntToString(MaxChartBlockDepth));
            auto block = std::make_unique<TChartRecordList>(FCache.get());
            TChartRecordList *child = block.get();
            // BEGIN is stored as the first record of the block it opens, and END as the last.
            // InsertSeries and GetWall count on these places.
            block->AddRecord(std::move(record));
            owner->SetChildren(std::move(block));
            parents.push_back(current);
            current = child;
        } else if (id == ChartEndId) {
            // END goes into the block it closes, so it is added before stepping back to the
            // parent. The stack cannot be empty here, because the loop stops as soon as it is.
            current->AddRecord(std::move(record));
            current = parents.back();
            parents.pop_back();
        } else {
            current->AddRecord(std::move(record));
        }
    } while (!parents.empty());
    // Waits for the complete tree, because the property table of a GELFRAME can run on into the
    // records after it.
    CheckGelFrames(*FRecords);
    FCache->RegroupLinkedSeries();
}

void TChartDef::WriteRecords(IDataStream &stream, TSaveData *saveData) const {
    FRecords->WriteBiff(stream, saveData, 0);
}

std::int64_t TChartDef::RecordsSize() const {
    return FRecords->FullSize();
}

std::unique_ptr<TChartDef> TChartDef::Clone(const TSheetInfo *sheetInfo) const {
    auto copy = std::make_unique<TChartDef>();
    // The records are copied onto the new object's own cache, so later edits of the copy do not
    // reach the cache of the original.
    copy->FRecords = FRecords->CopyOnCache(copy->FCache.get(), sheetInfo);
    // The remembered CHART record has to be the copy's own, so it is looked up again by type. It
    // stays null when the original was never loaded.
    for (int i = 0; i < copy->FRecords->Count() && !copy->FChartRecord; ++i)
        copy->FChartRecord = dynamic_cast<TChartChartRecord *>(copy->FRecords->ItemAt(i));
    copy->FCache->RegroupLinkedSeries();
    return copy;
}

// Going in behind the last SERIES keeps the numbers of the existing series, so no reference needs
// changing. Without a CHART block nothing is inserted and the series passed in is destroyed.
void TChartDef::InsertSeries(std::unique_ptr<TChartSeriesRecord> series) {
    if (!FChartRecord || !FChartRecord->Children())
        return;
    TChartRecordList &block = *FChartRecord->Children();
    // Place 0 is the BEGIN. For BEGIN, X, SERIES, SERIES, END the loop ends with 4, which puts the
    // new series just before END.
    int at = 1;
    for (int i = 0; i < block.Count(); ++i)
        if (dynamic_cast<TChartSeriesRecord *>(block.ItemAt(i)))
            at = i + 1;
    block.InsertRecord(std::min(at, block.Count()), std::move(series));
}

// Works in three steps: collect the series to delete, renumber what the others refer to, then
// delete. Renumbering needs the full list first. A number out of range changes nothing and gives
// an empty list.
std::vector<int> TChartDef::DeleteSeries(int n) {
    if (!FChartRecord || !FChartRecord->Children())
        return {};
    TChartRecordList &block = *FChartRecord->Children();
    std::vector<TChartSeriesRecord *> series;
    for (int i = 0; i < block.Count(); ++i)
        if (auto *s = dynamic_cast<TChartSeriesRecord *>(block.ItemAt(i)))
            series.push_back(s);
    if (n < 0 || n >= static_cast<int>(series.size()))
        return {};
    // Error bars and trendlines of the deleted series go with it.
    std::vector<int> gone = {n};
    for (int i = 0; i < static_cast<int>(series.size()); ++i)
        if (series[static_cast<std::size_t>(i)]->ParentSeries() == n)
            gone.push_back(i);
    // n was put in first, though a dependent series may stand before it; the binary searches below
    // need ascending order.
    std::sort(gone.begin(), gone.end());
    // Series indexes after the deleted ones go down by the number deleted before them.
    auto renumbered = [&](int index) {
        // Subtracts the count of deleted numbers below index. With 1 and 3 deleted, 0 stays 0, 2
        // becomes 1 and 4 becomes 2.
        return index - static_cast<int>(std::lower_bound(gone.begin(), gone.end(), index) - gone.begin());
    };
    // Holds records rather than numbers, because a series number is not a place in the block:
    // other records stand there too, and places shift while deleting.
    std::set<const TBaseRecord *> doomed;
    for (int i : gone)
        doomed.insert(series[static_cast<std::size_t>(i)]);
    for (auto *s : series) {
        if (doomed.count(s))
            continue;
        if (auto *format = s->Last<TChartDataFormatRecord>()) {
            for (auto *f : s->All<TChartDataFormatRecord>()) {
                format = f;
                break;
            }
            format->SetSeriesIndex(renumbered(format->SeriesIndex()));
        }
        // The record counts parents from 1 and leaves 0 for none, so the number goes down by one
        // for renumbering and up again. With 1 and 3 deleted, a stored 5 is series 4, which
        // becomes 2 and is stored as 3.
        if (auto *parent = s->Last<TChartSerParentRecord>(); parent && parent->ParentSeries() > 0)
            parent->SetUInt16At(0, static_cast<std::uint16_t>(renumbered(parent->ParentSeries() - 1) + 1));
    }
    // Runs backwards, so that deleting a record does not move those still to be visited.
    for (int i = block.Count() - 1; i >= 0; --i) {
        TBaseRecord *r = block.ItemAt(i);
        if (auto *text = dynamic_cast<TChartTextRecord *>(r); text && text->LinkedObject() == loDataLabel) {
            auto *link = text->Last<TChartObjectLinkRecord>();
            // A text marked here is deleted by the check below in the same pass; any other data
            // label gets its new series number, stored at byte 2 of the link.
            if (std::binary_search(gone.begin(), gone.end(), link->Series()))
                doomed.insert(text);
            else
                link->SetUInt16At(2, static_cast<std::uint16_t>(renumbered(link->Series())));
        }
        if (doomed.count(r))
            block.DeleteRecord(i);
    }
    return gone;
}

std::vector<TChartAxisParentRecord *> TChartDef::AxisParents() const {
    return FChartRecord ? FChartRecord->All<TChartAxisParentRecord>() : std::vector<TChartAxisParentRecord *>();
}

// The pointers lead into the tree and stay good only while their records do. RemoveLegends can
// delete while going through them because it deletes only inside the formats' own blocks.
std::vector<TChartChartFormatRecord *> TChartDef::ChartFormats() const {
    std::vector<TChartChartFormatRecord *> out;
    for (auto *parent : AxisParents())
        for (auto *format : parent->All<TChartChartFormatRecord>())
            out.push_back(format);
    return out;
}

// A legend's block can open future-record blocks whose ENDBLOCK stands after the legend, outside
// its block. Deleting only the legend would leave those ends without a start, so they are worked
// out first and deleted with it.
void TChartDef::RemoveLegends() {
    for (auto *format : ChartFormats()) {
        TChartRecordList *block = format->Children();
        int index = -1;
        for (int i = 0; block && i < block->Count(); ++i)
            if (dynamic_cast<TChartLegendRecord *>(block->ItemAt(i)))
                index = i;
        if (index < 0)
            continue;
        // A multiset, because blocks of the same kind can be open more than once and each end
        // closes just one. It stays empty, and only the legend goes, when no ENDBLOCK follows
        // directly.
        std::multiset<int> open;
        if (dynamic_cast<TEndBlockRecord *>(block->At(index + 1))) {
            // The future-record blocks the legend's own block opens and leaves open, walked in stream
            // order: a block opened inside a nested block may be closed after it, and the other way round.
            // The load bounds the nesting depth.
            const auto walk = [&open](const auto &self, const TChartRecordList &list) -> void {
                for (int i = 0; i < list.Count(); ++i) {
                    const TBaseRecord *r = list.ItemAt(i);
                    if (const auto *start = dynamic_cast<const TStartBlockRecord *>(r))
                        open.insert(start->ObjectKind());
                    else if (const auto *end = dynamic_cast<const TEndBlockRecord *>(r)) {
                        // Erasing by iterator closes one block; erasing by value would close all
                        // open ones of that kind. An end that matches nothing open is passed over.
                        if (auto it = open.find(end->ObjectKind()); it != open.end())
                            open.erase(it);
                    }
                    if (const auto *c = dynamic_cast<const TChartBaseRecord *>(r); c && c->Children())
                        self(self, *c->Children());
                }
            };
            if (auto *legend = static_cast<TChartBaseRecord *>(block->ItemAt(index)); legend->Children())
                walk(walk, *legend->Children());
        }
        // The walk has to come before this, as the legend's children go with it. Afterwards the
        // record that followed the legend stands at index.
        block->DeleteRecord(index);
        while (!open.empty()) {
            // Each deletion brings the next record to the same place, so index does not advance.
            // The loop stops at the first record that is not an end of a block the legend left
            // open.
            auto *end = dynamic_cast<TEndBlockRecord *>(block->At(index));
            if (!end)
                break;
            auto it = open.find(end->ObjectKind());
            if (it == open.end())
                break;
            open.erase(it);
            block->DeleteRecord(index);
        }
    }
}

std::vector<IChartAxis> TChartDef::GetAxes(const TChartFormulaContext &context) const {
    std::vector<IChartAxis> axes;
    for (auto *parent : AxisParents()) {
        // Titles are texts of the axis group, not of the axis, so they are collected before the
        // axes that receive them. The link kind tells which axis a text names.
        IDataLabel categoryTitle, valueTitle;
        for (auto *text : parent->All<TChartTextRecord>()) {
            IDataLabel label = TextRecordLabel(*text, context, true, true);
            if (label->LinkKind() == loCategoryAxisTitle)
                categoryTitle = label;
            else if (label->LinkKind() == loValueAxisTitle)
                valueTitle = label;
        }
        std::unique_ptr<TBaseAxis> xAxis, yAxis;
        for (auto *axis : parent->All<TChartAxisRecord>()) {
            auto ticks = TAxisTickOptions::XlsDefault();
            auto lines = std::make_unique<TAxisLineOptions>();
            std::u16string numberFormat;
            // No FONTX: the chart's default text font applies.
            TZvChartFont font = EmptyChartFont();
            TChartValueRangeRecord *range = nullptr;
            TChartCatSerRangeRecord *catRange = nullptr;
            TChartAxcExtRecord *ext = nullptr;
            const TChartRecordList *block = axis->Children();
            for (int i = 0; block && i < block->Count(); ++i) {
                TBaseRecord *r = block->ItemAt(i);
                if (auto *tick = dynamic_cast<TChartTickRecord *>(r)) {
                    ticks->MajorTickType = tick->MajorTickType();
                    ticks->MinorTickType = tick->MinorTickType();
                    ticks->LabelPosition = tick->LabelPosition();
                    ticks->BackgroundMode = tick->BackgroundMode();
                    // The colour is packed with red in the lowest byte: 0x336699 gives red 0x99,
                    // green 0x66 and blue 0x33.
                    ticks->LabelColor = TDrawingColor::FromUIColor(TUIColor::FromRgb(
                        tick->Color() & 0xFF, (tick->Color() >> 8) & 0xFF, (tick->Color() >> 16) & 0xFF));
                    ticks->SetLabelRotation(tick->Rotation());
                } else if (auto *v = dynamic_cast<TChartValueRangeRecord *>(r)) {
                    range = v;
                } else if (auto *c = dynamic_cast<TChartCatSerRangeRecord *>(r)) {
                    catRange = c;
                } else if (auto *e = dynamic_cast<TChartAxcExtRecord *>(r)) {
                    ext = e;
                } else if (auto *fontX = dynamic_cast<TChartFontXRecord *>(r)) {
                    font = FontXChartFont(*fontX, context);
                } else if (auto *f = dynamic_cast<TChartIFmtRecord *>(r)) {
                    numberFormat = context.FormatString(f->FormatIndex());
                } else if (auto *which = dynamic_cast<TChartAxisLineFormatRecord *>(r)) {
                    // This record only names a line; its look is in the LINEFORMAT directly behind
                    // it. Without one, the line keeps its default.
                    auto *line = dynamic_cast<TChartLineFormatRecord *>(block->At(i + 1));
                    if (!line)
                        continue;
                    IChartLineOptions options = line->LineOptions();
                    // Which is 0 for the axis itself, 1 for major and 2 for minor grid lines.
                    // Number 3, walls or floor, is left to GetWall.
                    if (which->Which() == 0) {
                        lines->AxisLine = options;
                        lines->AxisHidden = !line->AxisOn();
                    } else if (which->Which() == 1) {
                        lines->MajorGridLines = options;
                    } else if (which->Which() == 2) {
                        lines->MinorGridLines = options;
                    }
                }
            }
            // Reads range without a test, so it may be called only once a VALUERANGE was found;
            // the condition at its call sees to that.
            auto valueAxis = [&](const IDataLabel &title) {
                auto a = TValueAxis::CreateDefault();
                a->Min = range->Min();
                a->Max = range->Max();
                a->MajorUnit = range->Major();
                a->MinorUnit = range->Minor();
                a->CrossesAt = range->Cross();
                a->Options = static_cast<TValueAxisOptions>(range->Flags() & 0xFF);
                a->Title = title;
                return a;
            };
            std::unique_ptr<TBaseAxis> made;
            // An axis of type 0 becomes a category axis when it has an AXCEXT. With only a
            // VALUERANGE, as the horizontal axis of a scatter chart has, it becomes a value axis
            // that still takes the category title.
            if (axis->AxisType() == 0 && ext) {
                auto a = TCategoryAxis::CreateDefault();
                a->Min = ext->Min();
                a->Max = ext->Max();
                a->MajorUnit = ext->MajorUnit();
                a->MajorUnitType = ext->MajorTimeUnit();
                a->MinorUnit = ext->MinorUnit();
                a->MinorUnitType = ext->MinorTimeUnit();
                a->BaseUnitType = ext->BaseUnit();
                a->Options = static_cast<TCategoryAxisOptions>(ext->Flags() & 0xFF);
                if (catRange) {
                    a->CrossesAt = catRange->CrossingPoint();
                    a->RangeOptions = std::make_unique<TAxisRangeOptions>(
                        catRange->LabelFrequency(), catRange->MarkFrequency(), catRange->Flags() & 1,
                        (catRange->Flags() & 2) != 0, (catRange->Flags() & 4) != 0);
                }
                a->Title = categoryTitle;
                made = std::move(a);
            } else if ((axis->AxisType() == 0 || axis->AxisType() == 1) && range) {
                made = valueAxis(axis->AxisType() == 0 ? categoryTitle : valueTitle);
            }
            // Other axis types, and axes without their range record, add nothing to the pair.
            if (!made)
                continue;
            made->TickOptions = std::move(ticks);
            made->LineOptions = std::move(lines);
            made->NumberFormat = numberFormat;
            made->Font = font;
            (axis->AxisType() == 0 ? xAxis : yAxis) = std::move(made);
        }
        // Added even when both axes are null, so that entry i here belongs to entry i of
        // AxisParents.
        axes.push_back(NewChartAxis(parent->AxisGroup(), std::move(xAxis), std::move(yAxis)));
    }
    return axes;
}

// Looks only at the first axis group, and takes the first line record of kind 3 on the axis asked
// for.
std::unique_ptr<TChartWallOptions> TChartDef::GetWall(int axisKind, const IFormatsWorkbook *workbook) const {
    constexpr int WallsOrFloor = 3;
    const std::vector<TChartAxisParentRecord *> parents = AxisParents();
    if (parents.empty())
        return nullptr;
    for (auto *axis : parents.front()->All<TChartAxisRecord>()) {
        const TChartRecordList *block = axis->Children();
        if (axis->AxisType() != axisKind || !block)
            continue;
        for (int i = 0; i < block->Count(); ++i) {
            auto *which = dynamic_cast<TChartAxisLineFormatRecord *>(block->ItemAt(i));
            if (!which || which->Which() != WallsOrFloor)
                continue;
            // Its formats run up to the next axis line, or to the block's end.
            int end = i + 1;
            // The last place is the block's END, so the search stops there. For BEGIN,
            // AXISLINEFORMAT, LINEFORMAT, AREAFORMAT, END, end becomes 4 and the formats at 2 and
            // 3 are read.
            while (end < block->Count() - 1 && !dynamic_cast<TChartAxisLineFormatRecord *>(block->ItemAt(end)))
                ++end;
            // With true, a stream that says no line gives a shown line without a style instead of
            // a hidden one.
            IChartFrameOptions frame = TChartFrameRecord::RunFrameOptions(*block, i + 1, end, workbook, true);
            return std::make_unique<TChartWallOptions>(frame->Fill(), frame->Line());
        }
    }
    return nullptr;
}

} // namespace sheet
