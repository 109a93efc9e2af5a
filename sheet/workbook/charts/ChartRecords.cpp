/*
 * Turns the id and raw bytes of a chart record into a typed object, keeps those objects as a tree,
 * and decodes the fields whose meaning takes more than one read. CreateChartRecord looks the id up
 * in one sorted table, checks the length there and only then constructs, so constructors and
 * fixed-offset accessors can index the data directly. A record may own a list of child records;
 * writing, sizing and copying recurse through that list. Lists report records that enter or leave
 * to a cache they share but do not own. Index mapping works on bare bytes, without a record
 * object.
 */
#include "sheet/workbook/charts/ChartRecords.h"

#include <algorithm>
#include <cstring>

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/charts/ChartReferences.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

using TFactory = std::unique_ptr<TxBaseRecord> (*)(int, TBytes);

// One instantiation per class gives the table a plain function pointer of type TFactory, which
// lets Classes be constexpr.
template <class T> std::unique_ptr<TxBaseRecord> Make(int id, TBytes data) {
    return std::make_unique<T>(id, std::move(data));
}

// A row of the table that drives naming, the length check and construction, so a new record class
// needs only a row here to take part in all three.
struct TChartClass {
    int Id;
    const char16_t *Name;
    // The bytes a record must hold to be loaded: up to the last byte its accessors read. A CHARTFORMAT
    // may end before its drawing order (bytes 18-19); that accessor checks its own bounds when asked.
    int MinLength;
    TFactory Factory;
};

// Ids with a class of their own; every other id of 0x1001 and up is a plain chart record.
constexpr TChartClass Classes[] = {
    {0x0852, u"STARTBLOCK", 6, Make<TStartBlockRecord>},
    {0x0853, u"ENDBLOCK", 6, Make<TEndBlockRecord>},
    {0x086B, u"DATALABEXTCONTENTS", 0, Make<TChartDataLabExtContentsRecord>},
    {0x089D, u"CRTLAYOUT12", 58, Make<TCrtLayout12Record>},
    {0x089E, u"CRTMLFRT", 0, Make<TCrtMlFrtRecord>},
    {0x08A4, u"SHAPEPROPSSTREAM", 0, Make<TChartShapePropsStreamRecord>},
    {0x08A7, u"CRTLAYOUT12A", 66, Make<TCrtLayout12ARecord>},
    {0x1002, u"CHART", 0, Make<TChartChartRecord>},
    {0x1003, u"SERIES", 12, Make<TChartSeriesRecord>},
    {0x1006, u"DATAFORMAT", 6, Make<TChartDataFormatRecord>},
    {0x1007, u"LINEFORMAT", 12, Make<TChartLineFormatRecord>},
    {0x1009, u"MARKERFORMAT", 18, Make<TChartMarkerFormatRecord>},
    {0x100A, u"AREAFORMAT", 12, Make<TChartAreaFormatRecord>},
    {0x100B, u"PIEFORMAT", 2, Make<TChartPieFormatRecord>},
    {0x100C, u"ATTACHEDLABEL", 0, Make<TChartAttachedLabelRecord>},
    {0x100D, u"SERIESTEXT", 3, Make<TChartSeriesTextRecord>},
    {0x1014, u"CHARTFORMAT", 18, Make<TChartChartFormatRecord>},
    {0x1015, u"LEGEND", 17, Make<TChartLegendRecord>},
    {0x1017, u"BAR", 6, Make<TChartBarRecord>},
    {0x1018, u"LINE", 2, Make<TChartLineRecord>},
    {0x1019, u"PIE", 6, Make<TChartPieRecord>},
    {0x101A, u"AREA", 2, Make<TChartAreaRecord>},
    {0x101B, u"SCATTER", 6, Make<TChartScatterRecord>},
    {0x101C, u"CRTLINE", 2, Make<TChartCrtLineRecord>},
    {0x101D, u"AXIS", 2, Make<TChartAxisRecord>},
    {0x101E, u"TICK", 30, Make<TChartTickRecord>},
    {0x101F, u"VALUERANGE", 42, Make<TChartValueRangeRecord>},
    {0x1020, u"CATSERRANGE", 8, Make<TChartCatSerRangeRecord>},
    {0x1021, u"AXISLINEFORMAT", 2, Make<TChartAxisLineFormatRecord>},
    {0x1024, u"DEFAULTTEXT", 2, Make<TChartDefaultTextRecord>},
    {0x1025, u"TEXT", 31, Make<TChartTextRecord>},
    {0x1026, u"FONTX", 2, Make<TChartFontXRecord>},
    {0x1027, u"OBJECTLINK", 6, Make<TChartObjectLinkRecord>},
    {0x1032, u"FRAME", 4, Make<TChartFrameRecord>},
    {0x1033, u"BEGIN", 0, Make<TBeginRecord>},
    {0x1034, u"END", 0, Make<TEndRecord>},
    {0x1035, u"PLOTAREA", 0, Make<TChartPlotAreaRecord>},
    {0x103A, u"CHART3D", 14, Make<TChart3DRecord>},
    {0x103D, u"DROPBAR", 2, Make<TChartDropBarRecord>},
    {0x103E, u"RADAR", 0, Make<TChartRadarRecord>},
    {0x103F, u"SURF", 0, Make<TChartSurfaceRecord>},
    {0x1041, u"AXISPARENT", 16, Make<TChartAxisParentRecord>},
    {0x1043, u"LEGENDXN", 4, Make<TChartLegendXnRecord>},
    {0x1044, u"SHTPROPS", 3, Make<TChartShtPropsRecord>},
    {0x104A, u"SERPARENT", 2, Make<TChartSerParentRecord>},
    {0x104E, u"IFMT", 2, Make<TChartIFmtRecord>},
    {0x104F, u"POS", 18, Make<TChartPosRecord>},
    {0x1050, u"ALRUNS", 2, Make<TChartALRunsRecord>},
    {0x105B, u"SERAUXERRBAR", 12, Make<TChartSerAuxErrBarRecord>},
    {0x105D, u"SERFMT", 2, Make<TChartSerFmtRecord>},
    {0x1062, u"AXCEXT", 18, Make<TChartAxcExtRecord>},
    {0x1064, u"PLOTGROWTH", 8, Make<TChartPlotGrowthRecord>},
    {0x1066, u"GELFRAME", 0, Make<TChartGelFrameRecord>},
};

// Records kept raw under their MS-XLS names, for messages.
struct TNamedId {
    int Id;
    const char16_t *Name;
};
// Scanned from the front, so unlike Classes these rows need no order.
constexpr TNamedId OtherNames[] = {
    {0x1001, u"UNITS"},     {0x1045, u"SERTOCRT"},   {0x1046, u"AXESUSED"},     {0x1051, u"AI"},
    {0x1060, u"FBI"},       {0x1068, u"FBI2"},       {0x1061, u"BOPPOP"},       {0x1063, u"DAT"},
    {0x1065, u"SIINDEX"},   {0x1067, u"BOPPOPCUSTOM"}, {0x1016, u"SERIESLIST"}, {0x1022, u"CRTLINK"},
    {0x104B, u"SERAUXTREND"}, {0x103C, u"PICF"},     {0x0850, u"CHARTFRTINFO"}, {0x0854, u"STARTOBJECT"},
    {0x0855, u"ENDOBJECT"}, {0x003C, u"CONTINUE"},
};

// Binary search, so Classes must stay in ascending id order; a row out of place could be missed,
// and its record would then be made as a plain one with no length check. Null for an id without a
// row.
const TChartClass *FindClass(int id) {
    auto it = std::lower_bound(std::begin(Classes), std::end(Classes), id,
                               [](const TChartClass &c, int v) { return c.Id < v; });
    return it != std::end(Classes) && it->Id == id ? it : nullptr;
}

// Checks the eight bytes itself, since callers pass computed offsets that the shortest length need
// not cover; a failure names the record by its id.
double ReadDouble(const TxBaseRecord &record, std::size_t offset) {
    CheckBodyHolds(record.Data, offset, 8, ChartRecordName(record.Id));
    return ReadDoubleAt(record.Data, offset);
}

} // namespace

std::u16string ChartRecordName(int id) {
    if (const TChartClass *c = FindClass(id))
        return c->Name;
    for (const TNamedId &n : OtherNames)
        if (n.Id == id)
            return n.Name;
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    // Fills the four digits from the right: i = 0 writes the lowest one at index 5, i = 3 the
    // highest at index 2. Id 0x1052, in neither table, gives "0x1052"; bits above the low 16 are
    // dropped.
    std::u16string text = u"0x0000";
    for (int i = 0; i < 4; ++i)
        text[5 - i] = Digits[(id >> (4 * i)) & 0xF];
    return text;
}

int ChartRecordMinLength(int id) {
    const TChartClass *c = FindClass(id);
    return c ? c->MinLength : 0;
}

// The id decides among three kinds: a class of its own, a plain chart record that may own a block
// (0x1051), or a basic record that cannot (0x0850).
std::unique_ptr<TxBaseRecord> CreateChartRecord(int id, TBytes data) {
    const TChartClass *c = FindClass(id);
    if (c) {
        // Must come before the factory call: the CHARTFORMAT and LINEFORMAT constructors already
        // read and write fixed offsets of the data.
        CheckBodyHolds(data, 0, static_cast<std::size_t>(c->MinLength), c->Name);
        return c->Factory(id, std::move(data));
    }
    if (id >= 0x1001)
        return std::make_unique<TxChartBaseRecord>(id, std::move(data));
    return std::make_unique<TxBaseRecord>(id, std::move(data));
}

// TChartBaseRecord

TChartBaseRecord::TChartBaseRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {}

// Passes on only the base part and leaves FChildren null. Every NewOfSameClass goes through here,
// so a copy starts without a block and CopyToList adds one afterwards.
TChartBaseRecord::TChartBaseRecord(const TChartBaseRecord &other) : TxBaseRecord(other) {}

// Defined here because destroying FChildren needs the complete TChartRecordList, which the header
// only declares ahead of this class.
TChartBaseRecord::~TChartBaseRecord() = default;

// Takes ownership and destroys any block held before; null leaves the record without a block.
void TChartBaseRecord::SetChildren(std::unique_ptr<TChartRecordList> children) {
    FChildren = std::move(children);
}

std::unique_ptr<TBaseRecord> TChartBaseRecord::CopyForSheet(const TSheetInfo *sheetInfo) const {
    // Tests for the list itself, so a block with no records in it is refused too.
    if (FChildren)
        RaiseXlsAdapterError(0);
    return TxBaseRecord::CopyForSheet(sheetInfo);
}

// The record's own bytes go first and the block after them, which restores file order at every
// depth. FullSize and BodySize add up the same two parts, so a change here must be made there as
// well.
void TChartBaseRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int row) {
    TxBaseRecord::WriteBiff(stream, saveData, row);
    if (FChildren)
        FChildren->WriteBiff(stream, saveData, row);
}

std::int64_t TChartBaseRecord::FullSize() const {
    return TxBaseRecord::FullSize() + (FChildren ? FChildren->FullSize() : 0);
}

std::int64_t TChartBaseRecord::BodySize() const {
    return TxBaseRecord::BodySize() + (FChildren ? FChildren->BodySize() : 0);
}

std::unique_ptr<TChartBaseRecord> TChartBaseRecord::CopyToList(TChartCache *cache,
                                                               const TSheetInfo *sheetInfo) const {
    // The cast is unchecked: it holds as long as every class below this one overrides
    // NewOfSameClass to return a chart record.
    std::unique_ptr<TChartBaseRecord> copy(static_cast<TChartBaseRecord *>(NewOfSameClass().release()));
    if (FChildren)
        copy->SetChildren(FChildren->CopyOnCache(cache, sheetInfo));
    return copy;
}

std::unique_ptr<TxBaseRecord> TxChartBaseRecord::NewOfSameClass() const {
    return std::make_unique<TxChartBaseRecord>(*this);
}

// TChartRecordList

TChartRecordList::~TChartRecordList() {
    // Children go first, so the cache never sees a freed record.
    while (Count() > 0)
        DeleteRecord(Count() - 1);
}

// Reports the record alone, not its block: the records of a block are reported by their own list
// as they are added to it.
void TChartRecordList::RecordAdded(TBaseRecord *record, int) {
    if (FCache)
        FCache->Add(record);
}

// The destructor empties the list itself because this override can be reached only while the
// TChartRecordList part still exists; the base destructor would no longer call it.
void TChartRecordList::RecordRemoved(TBaseRecord *record, int) {
    if (!FCache || !record)
        return;
    FCache->Remove(record);
    // A record that leaves takes its whole subtree out of the cache, or the cache would keep
    // entries for records no longer in the chart. Each nested list uses its own cache pointer.
    if (auto *chart = dynamic_cast<TChartBaseRecord *>(record); chart && chart->Children())
        for (int i = 0; i < chart->Children()->Count(); ++i)
            chart->Children()->RecordRemoved(chart->Children()->ItemAt(i), i);
}

std::unique_ptr<TChartRecordList> TChartRecordList::CopyOnCache(TChartCache *cache,
                                                                const TSheetInfo *sheetInfo) const {
    auto copy = std::make_unique<TChartRecordList>(cache);
    for (int i = 0; i < Count(); ++i) {
        const TBaseRecord *r = ItemAt(i);
        // Chart records go through CopyToList, which copies their block onto the new cache;
        // CopyForSheet would raise an error for a record with a block. The others have no block to
        // lose.
        if (const auto *chart = dynamic_cast<const TChartBaseRecord *>(r))
            copy->AddRecord(chart->CopyToList(cache, sheetInfo));
        else
            copy->AddRecord(r->CopyForSheet(sheetInfo));
    }
    return copy;
}

// Compares addresses, not contents, so an equal copy is not found; -1 when the record is not
// directly in this list.
int TChartRecordList::IndexOf(const TBaseRecord *record) const {
    for (int i = 0; i < Count(); ++i)
        if (ItemAt(i) == record)
            return i;
    return -1;
}

// Structure records

TChartChartFormatRecord::TChartChartFormatRecord(int id, TBytes data) : TChartRecordOf(id, std::move(data)) {
    // Relies on the 18 bytes CreateChartRecord has checked. The cleared bytes are also what gets
    // written back, so this record does not keep them as read.
    std::fill(Data.begin(), Data.begin() + 16, 0);
    Data[16] &= 1;
    Data[17] = 0;
}

// Positions are in 1/4000 of the chart, so 1000 becomes 0.25. Only the low 16 bits of each
// four-byte field are read, as signed numbers; the last read ends at byte 15, within the shortest
// length of 16.
TChartRelativeRectangle TChartAxisParentRecord::Rectangle() const {
    return TChartRelativeRectangle::Create(Int16At(2) / 4000.0, Int16At(6) / 4000.0, Int16At(10) / 4000.0,
                                           Int16At(14) / 4000.0, clmEdge, clmEdge, clmFactor, clmFactor);
}

TChartFrameRecord *TChartAxisParentRecord::PlotAreaFrame() const {
    const TChartRecordList *children = Children();
    if (!children)
        return nullptr;
    for (int i = children->Count() - 1; i >= 0; --i)
        if (dynamic_cast<const TChartPlotAreaRecord *>(children->ItemAt(i)))
            return dynamic_cast<TChartFrameRecord *>(children->At(i + 1));
    return nullptr;
}

TChartRelativeRectangle TChartLegendRecord::Rectangle() const {
    return TChartRelativeRectangle::Create(
        static_cast<std::int32_t>(UInt32At(0)) / 4000.0, static_cast<std::int32_t>(UInt32At(4)) / 4000.0,
        static_cast<std::int32_t>(UInt32At(8)) / 4000.0, static_cast<std::int32_t>(UInt32At(12)) / 4000.0, clmEdge,
        clmEdge, clmFactor, clmFactor);
}

// The order of the tests is the precedence: a CRTLAYOUT12 settles the answer even when a frame is
// present, then a frame that is not auto-sized gives 7, and only then does the docking byte count.
int TChartLegendRecord::Position() const {
    if (const auto *layout = Last<TCrtLayout12Record>())
        return layout->AllModesAutomatic() ? layout->AutoLayoutType() : 7;
    if (const auto *frame = Last<TChartFrameRecord>(); frame && !frame->AutoSize())
        return 7;
    return Docking();
}

bool TChartLegendRecord::Overlays() const {
    for (const auto *r : All<TCrtMlFrtRecord>()) {
        // Byte 24 is the last one read below, hence 25 bytes; shorter records are passed over, not
        // treated as an answer.
        if (r->DataLength() < 25)
            continue;
        if ((r->UInt32At(12) & 0xFFFF) > 9 && r->UInt16At(18) == 15 && r->Data[20] == 2 && r->UInt16At(22) == 47)
            return r->Data[24] == 1;
    }
    // Without a matching record, a legend that is not docked counts as overlaying.
    return Position() == 7;
}

NullableTChartRelativeRectangle TChartLegendRecord::Layout() const {
    if (const auto *layout = Last<TCrtLayout12Record>())
        return NullableTChartRelativeRectangle::FromValue(layout->Layout());
    return {};
}

double TChartValueRangeRecord::DoubleAt(std::size_t offset) const {
    return ReadDouble(*this, offset);
}

// Format, text and layout records

TChartLineFormatRecord::TChartLineFormatRecord(int id, TBytes data) : TChartRecordOf(id, std::move(data)) {
    constexpr int AutoColorIndex = 77;
    // The flag wins over the index: with flag 8 set any index becomes 77. Without it, index 77
    // sets the flag, so flags 1 with index 77 become 9.
    if (Flags() & 8)
        SetUInt16At(10, AutoColorIndex);
    else if (ColorIndex() == AutoColorIndex)
        SetUInt16At(8, static_cast<std::uint16_t>(Flags() | 8));
}

// At 12700 EMU to the point, the widths are 0.25, 2 and 3 points; weight 0 and unknown weights
// give 1 point.
int TChartLineFormatRecord::WidthEmu() const {
    switch (Weight()) {
    case -1:
        return 3175;
    case 1:
        return 25400;
    case 2:
        return 38100;
    default:
        return 12700;
    }
}

// Contexts 0 and 1 give 1 and 2, others 0. A record too short for a context reads as context 0 and
// so gives 1.
int TChartShapePropsStreamRecord::SeriesContextKind() const {
    const int c = Context();
    return c == 0 ? 1 : c == 1 ? 2 : 0;
}

int TChartShapePropsStreamRecord::ContextKind() const {
    const int c = Context();
    return c >= 0 && c <= 3 ? c + 1 : 0;
}


TChartTextPosition TChartTextRecord::Position() const {
    if (const auto *pos = Last<TChartPosRecord>())
        return {0, pos->X1(), pos->Y1()};
    // The comparison is unsigned, so a value with the top bit set ends at 4000.
    auto clamp = [](std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, 4000)); };
    return {1, clamp(UInt32At(8)), clamp(UInt32At(12))};
}

int TChartTextRecord::LinkedObject() const {
    const auto *link = Last<TChartObjectLinkRecord>();
    return link ? link->LinkedObject() : 0;
}

// 0 is also a valid series index, so check LinkedObject first to tell a missing link from the
// first series.
int TChartTextRecord::LinkedSeries() const {
    const auto *link = Last<TChartObjectLinkRecord>();
    return link ? link->Series() : 0;
}

int TChartTextRecord::LinkedPoint() const {
    const auto *link = Last<TChartObjectLinkRecord>();
    return link ? link->Point() : 0;
}

TChartRelativeRectangle TChartPosRecord::Rectangle() const {
    return TChartRelativeRectangle::Create(X1() / 4000.0, Y1() / 4000.0, X2() / 4000.0, Y2() / 4000.0, clmEdge,
                                           clmEdge, clmFactor, clmFactor);
}

namespace {

// Little-endian, and only the low 16 bits of the mapped value are kept. The caller must have
// checked that both bytes exist.
void MapUInt16At(TBytes &data, std::size_t at, const std::function<int(int)> &map) {
    const int value = map(data[at] | (data[at + 1] << 8));
    data[at] = static_cast<std::uint8_t>(value);
    data[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

void MapChartFontIndexes(int id, TBytes &data, const std::function<int(int)> &map) {
    // FBI and FBI2 keep the font after the three basis sizes and the scale flag.
    constexpr int FontXId = 0x1026, ALRunsId = 0x1050, FbiId = 0x1060, Fbi2Id = 0x1068, FbiFontAt = 8;
    auto remap = [&](std::size_t at) { MapUInt16At(data, at, map); };
    if (id == FontXId && data.size() >= 2) {
        remap(0);
    } else if ((id == FbiId || id == Fbi2Id) && data.size() >= FbiFontAt + 2) {
        remap(FbiFontAt);
    } else if (id == ALRunsId && data.size() >= 2) {
        const int count = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        // Runs are four bytes each from offset 2, with the font in the second half. The stored
        // count is not relied on: a count of 3 in 10 bytes maps two runs, as the third would end
        // at byte 14. Runs uses the same bound.
        for (int i = 0; i < count && 2 + 4 * static_cast<std::size_t>(i) + 4 <= data.size(); ++i)
            remap(4 + 4 * static_cast<std::size_t>(i));
    }
}

void MapChartNumberFormatIndexes(int id, TBytes &data, const std::function<int(int)> &map) {
    if (id == ChartIFmtId && data.size() >= 2)
        MapUInt16At(data, 0, map);
}

std::vector<TChartALRunsRecord::TRun> TChartALRunsRecord::Runs() const {
    std::vector<TRun> runs;
    const int count = Int16At(0);
    for (int i = 0; i < count && 2 + 4 * static_cast<std::size_t>(i) + 4 <= Data.size(); ++i)
        runs.push_back({UInt16At(2 + 4 * i), UInt16At(4 + 4 * i)});
    return runs;
}

double TChartSerAuxErrBarRecord::Value() const {
    return ReadDouble(*this, 4);
}

std::u16string TChartDataLabExtContentsRecord::Separator() const {
    if (DataLength() <= 16)
        return {};
    std::u16string text;
    TExcelString::ReadFrom(Data, 14, 2, u"DATALABEXTCONTENTS", text);
    return text;
}

// For i from 0 to 3; the last value fills bytes 50 to 57, which is where the shortest length of 58
// comes from.
double TCrtLayout12Record::Value(int i) const {
    return ReadDouble(*this, 26 + 8 * static_cast<std::size_t>(i));
}

bool TCrtLayout12Record::AllModesAutomatic() const {
    return Mode(0) == 0 && Mode(1) == 0 && Mode(2) == 0 && Mode(3) == 0;
}

TChartRelativeRectangle TCrtLayout12Record::Layout() const {
    return TChartRelativeRectangle::Create(Value(0), Value(1), Value(2), Value(3), ChartLayoutModeFromXls(Mode(0)),
                                           ChartLayoutModeFromXls(Mode(1)), ChartLayoutModeFromXls(Mode(2)),
                                           ChartLayoutModeFromXls(Mode(3)));
}

// The same four values as in CRTLAYOUT12 but eight bytes later, after the corners; the last ends
// at byte 65, hence the shortest length of 66.
double TCrtLayout12ARecord::Value(int i) const {
    return ReadDouble(*this, 34 + 8 * static_cast<std::size_t>(i));
}

// All four corners must agree, so a POS that differs in one of them no longer goes with this
// layout.
bool TCrtLayout12ARecord::Matches(const TChartPosRecord &pos) const {
    return Corner(0) == pos.X1() && Corner(1) == pos.Y1() && Corner(2) == pos.X2() && Corner(3) == pos.Y2();
}

TChartRelativeRectangle TCrtLayout12ARecord::Layout() const {
    return TChartRelativeRectangle::Create(Value(0), Value(1), Value(2), Value(3), ChartLayoutModeFromXls(Mode(0)),
                                           ChartLayoutModeFromXls(Mode(1)), ChartLayoutModeFromXls(Mode(2)),
                                           ChartLayoutModeFromXls(Mode(3)));
}

int TCrtMlFrtRecord::ChartStyle(int current) const {
    // Stored style 2 gives 102; a record about something else returns current, so callers can pass
    // the result of one record on to the next.
    if (DataLength() >= 29 && ChainType() == 2 && UInt16At(22) == 3)
        return UInt16At(24) + 100;
    return current;
}

int TCrtMlFrtRecord::MarkerType(int current) const {
    if (DataLength() != 30 || ChainType() != 19 || UInt16At(22) != 34)
        return current;
    // Not in step with the tokens: 36 gives 2 and 37 gives 1.
    constexpr int Types[] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9}; // tokens 35 to 44
    const int token = UInt16At(24);
    return token >= 35 && token <= 44 ? Types[token - 35] : current;
}

// Walks the chain token by token until one with id 102 decides.
int TCrtMlFrtRecord::EmptyCellMode() const {
    if (ChainType() != 5)
        return -1;
    const std::size_t chain = UInt32At(12);
    if (chain > Data.size())
        return -1;
    // Chain bytes count from offset 16, and the first four hold the chain type already tested.
    // Example: id 89 at offset 20 skips 4, then id 102 at 24 with argument 105 returns 2.
    std::size_t offset = 20;
    while (offset - 16 < chain && offset + 4 <= Data.size()) {
        const int token = UInt16At(offset + 2);
        auto arg = [&]() -> int { return offset + 6 <= Data.size() ? UInt16At(offset + 4) : -1; };
        std::size_t skip;
        switch (token) {
        case 30:
        case 32:
            if (arg() < 0)
                return -1;
            skip = 8 + static_cast<std::size_t>(arg());
            break;
        case 100:
            if (arg() < 0)
                return -1;
            skip = 8 + 2 * static_cast<std::size_t>(arg());
            break;
        case 53:
        case 54:
            skip = 8;
            break;
        case 89:
            skip = 4;
            break;
        case 91:
            skip = 6;
            break;
        case 102:
            if (arg() == 103)
                return 0;
            if (arg() == 105)
                return 2;
            skip = 6;
            break;
        default:
            // The length of an unknown token is not known, so the next one cannot be found and the
            // walk gives up.
            return -1;
        }
        offset += skip;
    }
    return -1;
}

// This class does not go through TChartRecordOf, so it needs its own override for copies to keep
// the class.
std::unique_ptr<TxBaseRecord> TCrtMlFrtRecord::NewOfSameClass() const {
    return std::make_unique<TCrtMlFrtRecord>(*this);
}

} // namespace sheet
