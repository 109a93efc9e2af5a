/*
 * Builds the raw records of a new chart without series, from BOF to EOF, for the five chart types
 * CanMakeChart accepts. NewChartRecords sets the order and nesting, while TRecords appends single
 * records or whole BEGIN to END blocks to one flat list. The order of the calls is therefore the
 * order of the records. NewChartSeriesPlace finds the position for series in the block of a chart
 * once it is held as a record list.
 */
#include "sheet/workbook/charts/NewChart.h"

#include "sheet/model/charts/ChartTypeOptions.h"
#include "sheet/workbook/condfmt/CfBytes.h"

namespace sheet {

namespace {

constexpr int BofId = 0x0809, EofId = 0x000A, DimensionsId = 0x0200;
constexpr int UnitsId = 0x1001, SclId = 0x00A0, PlotGrowthId = 0x1064, FrameId = 0x1032, LineFormatId = 0x1007,
              AreaFormatId = 0x100A, AxesUsedId = 0x1046, AxisParentId = 0x1041, PosId = 0x104F, AxisId = 0x101D,
              CatSerRangeId = 0x1020, AxcExtId = 0x1062, TickId = 0x101E, ValueRangeId = 0x101F, PlotAreaId = 0x1035,
              ChartFormatId = 0x1014, LegendId = 0x1015, BarId = 0x1017, LineId = 0x1018, PieId = 0x1019,
              AreaId = 0x101A, ScatterId = 0x101B;
constexpr int ChartForeground = 0x004D, ChartBackground = 0x004E;
constexpr std::uint32_t OnePoint = 0x10000; // 16.16 fixed point

// Nothing checks that Begin and End balance, so whoever calls Begin must also call End. Frame,
// ValueAxis and CategoryAxis close the blocks they open; Tick adds a single record.
class TRecords {
public:
    std::vector<TRawChartRecord> List;
    // Without data the record has an empty body, as BEGIN, END and EOF need. The writer is taken
    // by value, so its bytes can be moved out while the caller's copy stays intact.
    void Add(int id, TCfWriter data = {}) { List.push_back({id, std::move(data.Data)}); }
    void Begin() { Add(ChartBeginId); }
    void End() { Add(ChartEndId); }
    // The frame of the chart area or the plot area: automatic line and fill.
    void Frame() {
        TCfWriter frame;
        frame.U16(0);
        frame.U16(3); // automatic size and position
        Add(FrameId, frame);
        Begin();
        TCfWriter line;
        line.U32(0);
        line.U16(0);      // solid
        line.U16(0xFFFF); // hairline
        line.U16(0x0009); // automatic, automatic colour
        line.U16(ChartForeground);
        Add(LineFormatId, line);
        TCfWriter area;
        area.U32(0xFFFFFF);
        area.U32(0);
        area.U16(1); // solid
        area.U16(1); // automatic
        area.U16(ChartBackground);
        area.U16(ChartForeground);
        Add(AreaFormatId, area);
        End();
    }
    void Tick() {
        TCfWriter tick;
        tick.U8(2); // major marks outside
        tick.U8(0);
        tick.U8(3); // labels next to the axis
        tick.U8(1); // transparent
        tick.U32(0);
        tick.Zeros(16);
        tick.U16(0x0023); // automatic colour, background and rotation
        tick.U16(ChartForeground);
        tick.U16(0);
        Add(TickId, tick);
    }
    // Type 0 is the horizontal axis, which only a scatter chart has as a value axis, and type 1
    // the vertical one.
    void ValueAxis(int axisType) {
        Axis(axisType);
        Begin();
        TCfWriter range;
        // Room for five 8-byte floating-point numbers: the limits, the units and the crossing
        // point. They can stay zero because the flags behind them make everything automatic.
        range.Zeros(40);
        range.U16(0x011F); // everything automatic
        Add(ValueRangeId, range);
        Tick();
        End();
    }
    void CategoryAxis() {
        Axis(0);
        Begin();
        TCfWriter range;
        range.U16(1);
        range.U16(1);
        range.U16(1);
        range.U16(1); // the axis crosses between categories
        Add(CatSerRangeId, range);
        TCfWriter ext;
        for (int v : {0, 0, 1, 0, 1, 0, 0, 0})
            ext.U16(v);
        ext.U16(0x00EF); // automatic limits, units, base and crossing; no date axis
        Add(AxcExtId, ext);
        Tick();
        End();
    }

private:
    // Adds the AXIS record alone; the caller must open the block for the axis settings right after
    // it.
    void Axis(int axisType) {
        TCfWriter axis;
        axis.U16(axisType);
        axis.Zeros(16);
        Add(AxisId, axis);
    }
};

// Makes a body of 16-bit fields. A 32-bit field takes two words, the low one first.
TCfWriter Words(std::initializer_list<unsigned> words) {
    TCfWriter w;
    for (unsigned v : words)
        w.U16(v);
    return w;
}

} // namespace

// The list must agree with the switch in NewChartRecords, which does not check its argument: a
// type not listed here would get a scatter group over a category axis.
bool CanMakeChart(int chartType) {
    return chartType == ctArea || chartType == ctBar || chartType == ctLine || chartType == ctPie ||
           chartType == ctScatter;
}

std::vector<TRawChartRecord> NewChartRecords(int chartType) {
    TRecords r;
    // The second word, at offset 2, is the substream kind that TChartSubstream::Load requires of a
    // chart. With the bytes appended below the body is 16 bytes long.
    TCfWriter bof = Words({0x0600, 0x0020, 0x1FAA, 0x07CD});
    bof.Append(TBytes{0xC9, 0x00, 0x01, 0x00, 0x06, 0x04, 0x00, 0x00});
    r.Add(BofId, bof);
    r.Add(UnitsId, Words({0}));
    TCfWriter chart;
    chart.U32(0);
    chart.U32(0);
    // The size is 480 by 288 points in 16.16 fixed point, so the width is stored as 0x01E00000.
    chart.U32(480 * OnePoint);
    chart.U32(288 * OnePoint);
    r.Add(ChartRecordId, chart);
    r.Begin();
    r.Add(SclId, Words({1, 1}));
    TCfWriter growth;
    growth.U32(OnePoint);
    growth.U32(OnePoint);
    r.Add(PlotGrowthId, growth);
    r.Frame();
    // Only visible cells are plotted, empty ones as gaps; the plot area is always laid out
    // automatically.
    r.Add(ShtPropsRecordId, Words({0x0012, 0}));
    // One axis group, matching the single AXISPARENT block that follows.
    r.Add(AxesUsedId, Words({1}));
    // One word and four 32-bit numbers, each as low word and high word: 183, 163, 3554 and 3491,
    // 18 bytes in all.
    r.Add(AxisParentId, Words({0, 183, 0, 163, 0, 3554, 0, 3491, 0}));
    r.Begin();
    r.Add(PosId, Words({2, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A pie has no axes, so the axes, the plot area record and its frame are left out together.
    if (chartType != ctPie) {
        if (chartType == ctScatter)
            r.ValueAxis(0);
        else
            r.CategoryAxis();
        r.ValueAxis(1);
        r.Add(PlotAreaId);
        r.Frame();
    }
    TCfWriter format;
    format.Zeros(16);
    format.U16(chartType == ctPie ? 1 : 0); // a pie's slices vary their colours
    format.U16(0);
    r.Add(ChartFormatId, format);
    r.Begin();
    switch (chartType) {
    case ctBar:
        r.Add(BarId, Words({0, 150, 0}));
        break;
    case ctLine:
        r.Add(LineId, Words({0}));
        break;
    case ctArea:
        r.Add(AreaId, Words({0}));
        break;
    case ctPie:
        r.Add(PieId, Words({0, 0, 0}));
        break;
    // Scatter is the only accepted type that is left here.
    default:
        r.Add(ScatterId, Words({100, 1, 0}));
        break;
    }
    TCfWriter legend;
    for (std::uint32_t v : {3700u, 1600u, 300u, 800u})
        legend.U32(v);
    legend.U8(3); // on the right
    legend.U8(1);
    legend.U16(0x001F); // placed automatically, entries one below the other
    r.Add(LegendId, legend);
    r.Begin();
    r.Add(PosId, Words({5, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    r.End();
    r.End(); // the chart group
    r.End(); // the axis group
    r.End(); // the chart
    // Zero ranges, as there are no cells yet. No SIINDEX records are written;
    // TChartSubstream::Load completes them when it reads the chart.
    r.Add(DimensionsId, Words({0, 0, 0, 0, 0, 0, 0}));
    r.Add(EofId);
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // list would be copied.
    return std::move(r.List);
}

// Series go in front of SHTPROPS, which in a new chart puts them right after the frame of the
// chart area. Without that record the place is before the last record, but never below 1: a block
// of 10 records gives 9.
int NewChartSeriesPlace(const TChartRecordList &chartBlock) {
    for (int i = 0; i < chartBlock.Count(); ++i)
        if (chartBlock.ItemAt(i)->RecordId() == ShtPropsRecordId)
            return i;
    return std::max(chartBlock.Count() - 1, 1);
}

} // namespace sheet
