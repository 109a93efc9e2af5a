// The chart record tree on hand-made chart substreams: nesting, the record fix-ups, the refusals
// of damaged streams, legends, series insertion and deletion, and the series data cache.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/charts/ChartLabels.h"
#include "sheet/workbook/charts/ChartRecords.h"
#include "sheet/workbook/charts/ChartSubstream.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {
namespace {

// BEGIN and END bracket the block that the record just before BEGIN owns. The short names let the
// record lists below read like the stream they stand for.
constexpr int Begin = ChartBeginId, End = ChartEndId;
// Ids that the lists below use by name. Some records stay as bare numbers, such as 0x1070, which
// stands for a record that the tree does not list by kind but must still carry through.
constexpr int AxisParent = 0x1041, ChartFormat = 0x1014, Legend = 0x1015, Frame = 0x1032, Bar = 0x1017, Pie = 0x1019,
              LineFormat = 0x1007, CrtLayout12 = 0x089D, StartBlock = 0x0852, EndBlock = 0x0853, SerParent = 0x104A,
              ShtProps = 0x1044, Area = 0x101A, Line = 0x1018, CrtMlFrt = 0x089E, GelFrame = 0x1066,
              ShapeProps = 0x08A4, AreaFormat = 0x100A;

// Record bodies start as zeros of the right length and get single fields patched in. The length
// matters as much as the content, since several tests cut a body one byte short to provoke a
// refusal.
TBytes Zeros(std::size_t n) {
    return TBytes(n, 0);
}

// Writes the low 16 bits of the value, low byte first. The data comes in by value and goes out as
// the result, so calls nest and the caller's bytes stay as they were. A negative value goes in as
// two's complement: -400 becomes 0x70, 0xFE. There is no range check, so the body must hold at
// least at + 2 bytes.
TBytes With16(TBytes data, std::size_t at, int value) {
    data[at] = static_cast<std::uint8_t>(value);
    data[at + 1] = static_cast<std::uint8_t>(value >> 8);
    return data;
}

TRawChartRecord R(int id, TBytes data = {}) {
    return {id, std::move(data)};
}

// A SERIES body of 12 zero bytes and no block. Callers add BEGIN and END themselves when the
// series is to hold records.
TRawChartRecord Series() {
    return R(ChartSeriesId, Zeros(12));
}

// The word at offset 0 is the point number, where 0xFFFF means the whole series and reads back as
// point -1. The word at offset 2 is the series number, which must move down when an earlier series
// is deleted.
TRawChartRecord DataFormat(int seriesIndex) {
    return R(ChartDataFormatId, With16(With16(Zeros(8), 0, 0xFFFF), 2, seriesIndex));
}

// A record that repeats its own id in its first word and keeps the object kind at offset 4. The
// kind is what pairs a STARTBLOCK with its ENDBLOCK.
TRawChartRecord Future(int id, int kind) {
    return R(id, With16(With16(Zeros(12), 0, id), 4, kind));
}

// Puts the parts one after another, so that a block built by a helper can be spliced between
// single records.
std::vector<TRawChartRecord> Join(std::initializer_list<std::vector<TRawChartRecord>> parts) {
    std::vector<TRawChartRecord> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A chart with the given records inside its CHART block.
std::vector<TRawChartRecord> Chart(std::vector<TRawChartRecord> inside) {
    // CHART takes index 0 and its BEGIN index 1, so the first record given here is at index 2 of
    // what Written returns. The fixed indexes in the tests count from there.
    return Join({{R(ChartRecordId, Zeros(16)), R(Begin)}, inside, {R(End)}});
}

// Loads from the CHART record, without the BOF and EOF of a whole substream. The source vector
// dies on return while the tree lives on, so the tests also rely on the tree not reading from it
// later.
std::unique_ptr<TChartDef> LoadDef(std::vector<TRawChartRecord> records) {
    auto def = std::make_unique<TChartDef>();
    TChartRecordVector source(std::move(records));
    def->LoadChartBlock(source, {});
    return def;
}

// Writes the tree and splits the bytes into records again. Each call also compares RecordsSize
// with the bytes really written, so every test that goes through here checks that the two agree
// after its edits.
std::vector<TRawChartRecord> Written(const TChartDef &def) {
    MemOle2 out;
    def.WriteRecords(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.GetBytes().size()), def.RecordsSize());
    return SplitChartRecords(out.GetBytes());
}

std::vector<int> Ids(const std::vector<TRawChartRecord> &records) {
    std::vector<int> ids;
    for (const auto &r : records)
        ids.push_back(r.Id);
    return ids;
}

// The bodies must come back byte for byte and the BEGIN and END records in the same places, down
// to a frame inside a legend inside a chart group. The empty block after 0x1070 must survive as
// well.
TEST(ChartTree, NestedBlocksWriteBackAsRead) {
    const auto records =
        Chart({R(AxisParent, Zeros(18)), R(Begin), R(ChartFormat, Zeros(20)), R(Begin), R(Bar, Zeros(6)),
               R(Legend, Zeros(20)), R(Begin), R(Frame, Zeros(4)), R(Begin), R(LineFormat, Zeros(12)), R(End), R(End),
               R(End), R(End), R(0x1070, {1, 2}), R(Begin), R(End)});
    auto def = LoadDef(records);
    const auto out = Written(*def);
    // Stops here when the ids differ, because the loop below indexes both lists by the length of
    // one of them.
    ASSERT_EQ(Ids(out), Ids(records));
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i].Data, records[i].Data) << i;
    // The unlisted 0x1070 owns its block.
    auto *unlisted = dynamic_cast<TChartBaseRecord *>(def->ChartRecord()->Children()->ItemAt(2));
    // The BEGIN is itself item 0 of the children and AXISPARENT is item 1, which puts the 0x1070
    // at item 2.
    ASSERT_NE(unlisted, nullptr);
    EXPECT_NE(unlisted->Children(), nullptr);
}

// Some records are not written back as read: loading brings fields that must agree into step. Each
// case gives the body before and the body expected after one load and write.
TEST(ChartTree, RecordsKeptInStepOnLoad) {
    struct Case {
        int Id;
        TBytes Read, Written;
    };
    // The bytes 0 to 15 hold 1 to 16, so that any byte that is not cleared shows. The flag word at
    // offset 16 is 0x0903 and the drawing order at offset 18 is 4.
    TBytes format = Zeros(20);
    for (int i = 0; i < 16; ++i)
        format[i] = static_cast<std::uint8_t>(i + 1);
    format[16] = 3;
    format[17] = 9;
    format[18] = 4;
    // After loading, the first 16 bytes are zero and 0x0903 has shrunk to its lowest bit, 1. The
    // drawing order 4 stays, since the order of the groups depends on it.
    TBytes formatOut = Zeros(20);
    formatOut[16] = 1;
    formatOut[18] = 4;
    const Case cases[] = {
        {ChartFormat, format, formatOut},
        // Automatic colour set: the colour index becomes automatic.
        {LineFormat, With16(With16(Zeros(12), 8, 0x0008), 10, 8), With16(With16(Zeros(12), 8, 0x0008), 10, 77)},
        // The automatic colour index without the flag: the flag is set.
        {LineFormat, With16(Zeros(12), 10, 77), With16(With16(Zeros(12), 8, 0x0008), 10, 77)},
        {LineFormat, With16(Zeros(12), 10, 8), With16(Zeros(12), 10, 8)},
    };
    for (const Case &c : cases) {
        auto def = LoadDef(Chart({R(c.Id, c.Read)}));
        const auto out = Written(*def);
        // CHART, BEGIN, the record under test and END, which makes the record index 2.
        ASSERT_EQ(out.size(), 4u);
        EXPECT_EQ(out[2].Data, c.Written) << Utf8(ChartRecordName(c.Id));
    }
}

// The weight at offset 6 and the pattern at offset 4 are read independently. With 12700 EMU to a
// point, weight 0xFFFF is a quarter point, and 0, 1 and 2 are one, two and three points. Weight 3
// is past the known ones and falls back to one point. Of the patterns tried, 5 is the one that
// means no line.
TEST(ChartTree, LineFormatWidthsAndNoLine) {
    struct Case {
        int Weight, Pattern, Emu;
        bool NoLine;
    };
    const Case cases[] = {{0xFFFF, 0, 3175, false},
                          {0, 0, 12700, false},
                          {1, 1, 25400, false},
                          {2, 2, 38100, false},
                          {3, 5, 12700, true}};
    for (const Case &c : cases) {
        TChartLineFormatRecord line(LineFormat, With16(With16(Zeros(12), 6, c.Weight), 4, c.Pattern));
        EXPECT_EQ(line.WidthEmu(), c.Emu) << c.Weight;
        EXPECT_EQ(line.NoLine(), c.NoLine) << c.Pattern;
    }
}

// Each stream must fail with the given error code and a message holding the given text, so that a
// user can tell which record is broken. Code 68 stands for a BEGIN in a place where no block may
// start, code 4 for the other damage here.
TEST(ChartTree, DamagedStreamsAreRefusedNamingTheRecord) {
    struct Case {
        const char *What;
        std::vector<TRawChartRecord> Records;
        int Code;
        const char *Names;
    };
    // The loop runs up to and including the limit, so it opens one block more than
    // MaxChartBlockDepth inside the CHART block. The blocks are left unclosed, because loading has
    // to stop at the depth before it could look for their END.
    std::vector<TRawChartRecord> deep = {R(ChartRecordId, Zeros(16)), R(Begin)};
    for (int i = 0; i <= MaxChartBlockDepth; ++i) {
        deep.push_back(R(0x1070));
        deep.push_back(R(Begin));
    }
    // The lengths are chosen against what each record needs. The AI formula case has 9 bytes and
    // states a formula of 5 bytes after its 8-byte head, so it would need 13. A code of -1 marks
    // the one stream that has to load.
    const Case cases[] = {
        {"BEGIN after a plain record", Chart({R(0x0870, {1}), R(Begin), R(End)}), 68, "BEGIN after 0x0870"},
        {"BEGIN after a record that never owns a block", Chart({R(CrtMlFrt, Zeros(20)), R(Begin), R(End)}), 68,
         "CRTMLFRT"},
        {"END without BEGIN", {R(ChartRecordId, Zeros(16)), R(Begin), R(End), R(End)}, -1, ""},
        {"no END", {R(ChartRecordId, Zeros(16)), R(Begin), R(AxisParent, Zeros(18))}, 4, "no matching END"},
        {"short CHARTFORMAT", Chart({R(ChartFormat, Zeros(17))}), 4, "CHARTFORMAT record of 17 bytes"},
        {"short AI", Chart({R(ChartAIId, Zeros(7))}), 4, "AI record of 7 bytes"},
        {"AI formula past its record", Chart({R(ChartAIId, With16(Zeros(9), 6, 5))}), 4, "AI record of 9 bytes"},
        {"short TEXT", Chart({R(ChartTextId, Zeros(30))}), 4, "TEXT record of 30 bytes"},
        {"nested too deep", deep, 4, "nested deeper"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Code < 0) {
            // The END closing the CHART block ends the chart; the stray one is not read.
            auto def = LoadDef(c.Records);
            // What is left is CHART, BEGIN and the first END.
            EXPECT_EQ(Ids(Written(*def)).size(), 3u);
            continue;
        }
        try {
            LoadDef(c.Records);
            ADD_FAILURE() << "loaded";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
            EXPECT_NE(Utf8(e.Message()).find(c.Names), std::string::npos) << Utf8(e.Message());
        }
    }
}

// Here the whole substream is loaded, so the checks cover what surrounds the CHART block: the BOF
// before it, and the series data and EOF after it. All these refusals carry code 4.
TEST(ChartTree, SubstreamEndsAreChecked) {
    struct Case {
        const char *What;
        std::vector<TRawChartRecord> Records;
        const char *Names;
    };
    // The word at offset 2 of a BOF is the kind of substream: 0x20 for a chart, 0x10 for a
    // worksheet. The message shows the refused kind in decimal, hence 16.
    const TBytes chartBof = With16(Zeros(16), 2, 0x20), sheetBof = With16(Zeros(16), 2, 0x10);
    const Case cases[] = {
        {"no BOF", Chart({}), "does not start with BOF"},
        {"a worksheet BOF", Join({{R(0x0809, sheetBof)}, Chart({})}), "substream kind 16"},
        {"no EOF", Join({{R(0x0809, chartBof)}, Chart({})}), "without EOF"},
        {"short SIINDEX", Join({{R(0x0809, chartBof)}, Chart({}), {R(SIIndexRecordId, {1}), R(0x000A)}}),
         "SIINDEX record of 1 bytes"},
        {"short NUMBER", Join({{R(0x0809, chartBof)}, Chart({}), {R(SIIndexRecordId, {1, 0}), R(0x0203, Zeros(10))}}),
         "NUMBER record of 10 bytes"},
        {"short DIMENSIONS", Join({{R(0x0809, chartBof)}, Chart({}), {R(DimensionsRecordId, Zeros(10))}}),
         "DIMENSIONS record of 10 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TChartSubstream chart;
        TChartRecordVector source(c.Records);
        try {
            chart.Load(source, {});
            ADD_FAILURE() << "loaded";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(Utf8(e.Message()).find(c.Names), std::string::npos) << Utf8(e.Message());
        }
    }
    // The header is an id and a length of two bytes each. The first stream states 5 bytes of body
    // and has 2; the second ends inside the header itself. Both have to throw instead of reading
    // past the end.
    EXPECT_THROW(SplitChartRecords(TBytes{0x03, 0x10, 0x05, 0x00, 1, 2}), EZoduVerXlsAdapterException);
    EXPECT_THROW(SplitChartRecords(TBytes{0x03, 0x10, 0x05}), EZoduVerXlsAdapterException);
}

// A legend in the one chart group of a chart, with the records of its own block.
std::unique_ptr<TChartDef> LegendChart(int docking, std::vector<TRawChartRecord> legendBlock,
                                       std::vector<TRawChartRecord> after = {}) {
    // The docking byte is at offset 16 of the 20-byte LEGEND body. The legend stands after the BAR
    // inside the chart group, and the records of the last argument follow it in that same group,
    // outside the legend's own block.
    TBytes legend = Zeros(20);
    legend[16] = static_cast<std::uint8_t>(docking);
    std::vector<TRawChartRecord> group = {R(Bar, Zeros(6)), R(Legend, legend)};
    // With no records for the block, the legend gets no BEGIN and END at all, which is how the
    // plain docking case is tested.
    if (!legendBlock.empty())
        group = Join({group, {R(Begin)}, legendBlock, {R(End)}});
    return LoadDef(Chart(Join(
        {{R(AxisParent, Zeros(18)), R(Begin), R(ChartFormat, Zeros(20)), R(Begin)}, group, after, {R(End), R(End)}})));
}

// A CRTLAYOUT12 body of 58 bytes. The automatic layout type sits above bit 0 of the word at offset
// 16, so type 4 is stored as 8. The modes for x, y and height are the words at 18, 20 and 24.
TBytes Layout12(int xMode, int yMode, int heightMode, int autoType) {
    TBytes data = Zeros(58);
    data = With16(data, 16, autoType << 1);
    data = With16(data, 18, xMode);
    data = With16(data, 20, yMode);
    return With16(data, 24, heightMode);
}

// Several records speak about where the legend is, and the cases pin down which one wins. A layout
// or a frame without automatic size overrides the docking byte, and position 7 is the result for a
// legend placed by hand.
TEST(ChartTree, LegendPositionAndOverlay) {
    struct Case {
        const char *What;
        int Docking;
        std::vector<TRawChartRecord> Block;
        int Position;
        bool Overlays;
    };
    // A chain record of 26 bytes. The word at offset 12 gives the length counted from offset 16,
    // so 26 bytes make 10. The last word, at offset 24, is the answer: 0 for no overlay and 1 for
    // overlay.
    TBytes overlayOff = Zeros(26);
    overlayOff = With16(With16(With16(overlayOff, 12, 10), 18, 15), 22, 47);
    overlayOff[20] = 2;
    TBytes overlayOn = overlayOff;
    overlayOn[24] = 1;
    // The same bytes with a stated length of 9, one less than the token needs. The record then
    // counts for nothing, and the overlay falls back to what the docking byte gives.
    const TBytes overlayShort = With16(overlayOn, 12, 9);
    // The extension changes the overlay alone: in the frame case that has one the position stays 7
    // and the overlay goes from true to false. An automatic layout of type 4 replaces the docking
    // 3 with its own position 4.
    const Case cases[] = {
        {"docking byte", 3, {}, 3, false},
        {"automatic frame", 2, {R(Frame, With16(Zeros(4), 2, 1))}, 2, false},
        {"frame without automatic size", 3, {R(Frame, Zeros(4))}, 7, true},
        {"layout with a height mode", 3, {R(CrtLayout12, Layout12(0, 0, 1, 2))}, 7, true},
        {"automatic layout", 3, {R(CrtLayout12, Layout12(0, 0, 0, 4))}, 4, false},
        {"extension says no overlay", 3, {R(Frame, Zeros(4)), R(CrtMlFrt, overlayOff)}, 7, false},
        {"extension says overlay", 3, {R(CrtMlFrt, overlayOn)}, 3, true},
        {"extension of chain length 9 is not read", 3, {R(CrtMlFrt, overlayShort)}, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        auto def = LegendChart(c.Docking, c.Block);
        // The chart works on the tree it is given instead of a copy, which is why later tests
        // change the chart and then write the tree.
        TXlsChart chart(*def, nullptr, {});
        IChartLegend legend = chart.Legend();
        ASSERT_TRUE(legend);
        EXPECT_EQ(legend->Placement(), c.Position);
        EXPECT_EQ(legend->Overlay(), c.Overlays);
    }
}

// The first part reads one AXISPARENT directly. The second loads small trees to see which record
// gives the group its type and which FRAME belongs to the plot area.
TEST(ChartTree, StructureRecordsOfTheAxisGroup) {
    // Four fields of four bytes at 2, 6, 10 and 14, in units of 1/4000 of the chart. Just the low
    // halves are set here. The second holds 0xFE70, which is 65136 as a 32-bit number and -400 as
    // a signed 16-bit one, so the reader must take the low half with its sign.
    TChartAxisParentRecord parent(AxisParent, With16(With16(With16(With16(Zeros(18), 2, 400), 6, -400), 10, 2000), 14, 4000));
    const TChartRelativeRectangle r = parent.Rectangle();
    // Exact comparison works because 400 / 4000 is a single division, rounded to the same double
    // as the literal 0.1.
    EXPECT_EQ(r.X, 0.1);
    EXPECT_EQ(r.Y, -0.1) << "signed low halves";
    EXPECT_EQ(r.Width, 0.5);
    EXPECT_EQ(r.Height, 1.0);
    struct Case {
        const char *What;
        std::vector<TRawChartRecord> Plot, Types; // in the axis group's block, in the chart group's
        int TypeId, FirstSliceAngle;
        bool PlotFrame;
    };
    const TRawChartRecord pie10 = R(Pie, With16(Zeros(6), 0, 10)), bar = R(Bar, Zeros(6)), frame = R(Frame, Zeros(4)),
                          plotArea = R(0x1035), line = R(LineFormat, Zeros(12));
    // The last type record of a group decides its type. A FRAME is the plot area's when it comes
    // directly after PLOTAREA; with a LINEFORMAT between them, or with the FRAME first, there is
    // none.
    const Case cases[] = {
        {"two PIE records: the last one", {}, {pie10, R(Pie, With16(Zeros(6), 0, 90))}, Pie, 90, false},
        {"a BAR after a PIE", {}, {pie10, bar}, Bar, -1, false},
        {"PLOTAREA then FRAME", {line, plotArea, frame}, {bar}, Bar, -1, true},
        {"PLOTAREA then another record", {plotArea, line, frame}, {bar}, Bar, -1, false},
        {"PLOTAREA before the chart group", {frame, plotArea}, {bar}, Bar, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        auto def = LoadDef(Chart(Join({{R(AxisParent, Zeros(18)), R(Begin)},
                                       c.Plot,
                                       {R(ChartFormat, Zeros(20)), R(Begin)},
                                       c.Types,
                                       {R(End), R(End)}})));
        const std::vector<TChartAxisParentRecord *> parents = def->AxisParents();
        ASSERT_EQ(parents.size(), 1u);
        const auto *format = parents[0]->Last<TChartChartFormatRecord>();
        ASSERT_NE(format, nullptr);
        ASSERT_NE(format->TypeRecord(), nullptr);
        EXPECT_EQ(format->TypeRecord()->Id, c.TypeId);
        // The angle is compared just for a PIE. The -1 in the BAR cases fills the column and is
        // not compared with anything.
        if (const auto *pie = dynamic_cast<const TChartPieRecord *>(format->TypeRecord()))
            EXPECT_EQ(pie->FirstSliceAngle(), c.FirstSliceAngle);
        EXPECT_EQ(parents[0]->PlotAreaFrame() != nullptr, c.PlotFrame);
    }
}

// The legend's block opens a STARTBLOCK of kind 5, while its ENDBLOCK lies behind the legend in
// the chart group. Removing the legend alone would leave an ENDBLOCK without its start, so the
// removal has to reach past the legend's own block.
TEST(ChartTree, RemovingTheLegendTakesTheBlockEndsItLeftOpen) {
    auto def = LegendChart(3, {Future(StartBlock, 5), R(Frame, Zeros(4))},
                           {Future(EndBlock, 5), Future(EndBlock, 6), R(Frame, Zeros(4))});
    def->RemoveLegends();
    // Both the LEGEND with its block and the ENDBLOCK of kind 5 are gone. The FRAME in this list
    // is the one that stood after the legend, not the one from its block.
    const std::vector<int> want = {ChartRecordId, Begin,    AxisParent, Begin, ChartFormat, Begin,
                                   Bar,           EndBlock, Frame,      End,   End,         End};
    const auto out = Written(*def);
    EXPECT_EQ(Ids(out), want);
    EXPECT_EQ(out[7].Data[4], 6); // the ENDBLOCK of kind 6 stays
    TXlsChart chart(*def, nullptr, {});
    EXPECT_FALSE(chart.Legend());
}

// A SERPARENT makes a SERIES record a helper of another series, such as its error bars. It is then
// not counted as a series but hangs in LinkedSeries of its parent. Insertions and deletions must
// keep the record numbers and parent numbers in step.
TEST(ChartTree, SeriesAddedDeletedAndLinked) {
    // SERPARENT stores the parent's number from 1, so {2, 0} means the second SERIES record.
    // ParentSeries gives the same number from 0.
    auto def = LoadDef(Chart({Series(), R(Begin), DataFormat(0), R(End), Series(), R(Begin), DataFormat(1), R(End),
                              Series(), R(Begin), R(SerParent, {2, 0}), R(End), R(AxisParent, Zeros(18))}));
    // The third series is the second one's error bars.
    EXPECT_EQ(def->Cache().SeriesCount(), 2);
    EXPECT_EQ(def->Cache().SeriesAt(1)->LinkedSeries.size(), 1u);

    def->InsertSeries(std::make_unique<TChartSeriesRecord>(ChartSeriesId, Zeros(12)));
    EXPECT_EQ(def->Cache().SeriesCount(), 3);
    // The three series blocks take the indexes 2 to 13, four records each with BEGIN and END. The
    // new SERIES has no block, so it fills index 14 and pushes AXISPARENT to 15.
    auto ids = Ids(Written(*def));
    EXPECT_EQ(ids[14], ChartSeriesId); // after the last SERIES block, before AXISPARENT
    EXPECT_EQ(ids[15], AxisParent);

    // The series that was second is now first. Its DATAFORMAT has to change from 1 to 0, or its
    // formats would apply to the wrong series, and its error bars have to name parent 1 instead of
    // 2.
    def->DeleteSeries(0);
    EXPECT_EQ(def->Cache().SeriesCount(), 2);
    const auto *first = def->Cache().SeriesAt(0);
    EXPECT_EQ(first->Last<TChartDataFormatRecord>()->SeriesIndex(), 0);
    // The error bars follow their parent's new number.
    EXPECT_EQ(first->LinkedSeries.size(), 1u);
    EXPECT_EQ(first->LinkedSeries[0]->ParentSeries(), 0);

    // A series deleted with its own error bars, as LibreOffice writes them: each pair of bars
    // right after its series. What follows goes down by all three records.
    auto paired = LoadDef(Chart({Series(),
                                 R(Begin),
                                 DataFormat(0),
                                 R(End),
                                 Series(),
                                 R(Begin),
                                 DataFormat(1),
                                 R(SerParent, {1, 0}),
                                 R(End),
                                 Series(),
                                 R(Begin),
                                 DataFormat(2),
                                 R(SerParent, {1, 0}),
                                 R(End),
                                 Series(),
                                 R(Begin),
                                 DataFormat(3),
                                 R(End),
                                 Series(),
                                 R(Begin),
                                 DataFormat(4),
                                 R(SerParent, {4, 0}),
                                 R(End),
                                 R(AxisParent, Zeros(18))}));
    // The result lists the numbers of the removed SERIES records, counted over helpers too.
    // Records 3 and 4 move down by three and become 0 and 1, and the parent number 4 stored in the
    // last one becomes 1, which ParentSeries gives as 0.
    EXPECT_EQ(paired->DeleteSeries(0), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(paired->Cache().SeriesCount(), 1);
    const auto *kept = paired->Cache().SeriesAt(0);
    EXPECT_EQ(kept->Last<TChartDataFormatRecord>()->SeriesIndex(), 0);
    ASSERT_EQ(kept->LinkedSeries.size(), 1u);
    EXPECT_EQ(kept->LinkedSeries[0]->ParentSeries(), 0);
    EXPECT_EQ(kept->LinkedSeries[0]->Last<TChartDataFormatRecord>()->SeriesIndex(), 1);

    // With no SERIES to insert after, the new one goes to the start of the CHART block, directly
    // after its BEGIN.
    auto empty = LoadDef(Chart({R(AxisParent, Zeros(18))}));
    empty->InsertSeries(std::make_unique<TChartSeriesRecord>(ChartSeriesId, Zeros(12)));
    EXPECT_EQ(Ids(Written(*empty))[2], ChartSeriesId);
}

// The X axis has a FONTX record with an index into the workbook's fonts; the Y axis has none and
// must report an empty font, which stands for the chart's default.
TEST(ChartTree, AxisFontIsItsFontXOrTheChartDefault) {
    constexpr int Axis = 0x101D, AxcExt = 0x1062, ValueRange = 0x101F, FontX = 0x1026;
    TMemoryWorkbook book(1);
    TZvFont font = TZvFont::InitDefault();
    font.Name = u"Courier New";
    const int index = book.AddFont(font);
    TChartFormulaContext context;
    // The axis records hold a font index and not a font, so the name can be found only through the
    // workbook of the context.
    context.Workbook = &book;
    auto def = LoadDef(Chart({R(AxisParent, Zeros(18)), R(Begin), R(Axis, Zeros(18)), R(Begin), R(AxcExt, Zeros(18)),
                              R(FontX, With16(Zeros(2), 0, index)), R(End), R(Axis, With16(Zeros(18), 0, 1)), R(Begin),
                              R(ValueRange, Zeros(42)), R(End), R(End)}));
    const std::vector<IChartAxis> axes = def->GetAxes(context);
    // One AXISPARENT gives one entry that holds both axes. The first word of an AXIS body tells
    // them apart: 0 for X, 1 for Y.
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0]->XAxis()->Font.Font.Name, u"Courier New");
    EXPECT_TRUE(ChartFontIsEmpty(axes[0]->YAxis()->Font));
}

// Titles and values are set as texts and come back from the records. A text that starts with an
// equals sign is stored as a formula, another one as a literal in a SERIESTEXT after its AI
// record.
TEST(ChartTree, SeriesReferencesSetFromTexts) {
    TMemoryWorkbook book(1);
    TBookNames names(book);
    TChartFormulaContext context;
    // Texts have to be turned into formula tokens and back, so the context gets names, functions
    // and the workbook, unlike the empty contexts used in most tests here.
    context.Names = &names;
    context.FunctionCache = book.FunctionCache();
    context.Workbook = &book;
    // A literal name, kept after its reference as files hold it, and automatic values.
    auto def = LoadDef(
        Chart({Series(), R(Begin), R(ChartAIId, {0, 1, 0, 0, 0, 0, 0, 0}),
               R(ChartSeriesTextId, {0, 0, 3, 0, 'O', 'l', 'd'}), R(ChartAIId, {1, 0, 0, 0, 0, 0, 0, 0}), R(End)}));
    // Series are numbered from 1 at this level, while the tree's own cache and DeleteSeries count
    // from 0.
    TXlsChart chart(*def, nullptr, context);
    EXPECT_EQ(chart.GetSeries(1, true, false, true)->TitleFormula(), u"Old");
    EXPECT_EQ(CellValueToText(chart.GetSeries(1, true, false, true)->TitleValue()), u"Old");

    // The definition sets a title and values but no categories. Storing it must still leave an AI
    // record for the categories.
    IChartSeries definition = NewChartSeries();
    definition->SetTitleFormula(u"New");
    definition->SetValuesFormula(u"=Sheet1!$B$2:$B$5");
    chart.SetSeries(1, *definition);
    IChartSeries series = chart.GetSeries(1, true, false, false);
    EXPECT_EQ(series->TitleFormula(), u"New");
    EXPECT_NE(series->ValuesFormula().find(u"$B$2:$B$5"), std::u16string::npos) << Utf8(series->ValuesFormula());
    // The old literal goes, the new one follows its reference, the missing categories come last.
    const std::vector<int> want = {ChartRecordId,     Begin,     ChartSeriesId, Begin, ChartAIId,
                                   ChartSeriesTextId, ChartAIId, ChartAIId,     End,   End};
    // In the written list index 4 is the title's AI, 5 its SERIESTEXT, 6 the AI of the values and
    // 7 that of the categories.
    auto out = Written(*def);
    EXPECT_EQ(Ids(out), want);
    EXPECT_EQ(out[6].Data[1], crtFormula);

    // A title that is now a reference needs no literal, so the SERIESTEXT has to go and the list
    // is one record shorter. The cache then knows three references for the one series: title,
    // values and categories.
    definition->SetTitleFormula(u"=Sheet1!$A$1");
    chart.SetSeries(1, *definition);
    out = Written(*def);
    EXPECT_EQ(Ids(out).size(), want.size() - 1);
    EXPECT_EQ(out[4].Data[1], crtFormula);
    EXPECT_EQ(def->Cache().References().size(), 3u);

    // A literal name holds 255 characters, a formula 1024 bytes: the sum of 114 references of
    // the sheet measures 1024, that of 115 measures 1033.
    auto sum = [](int count) {
        std::u16string formula = u"=Sheet1!$A$1";
        for (int i = 2; i <= count; ++i) {
            const std::string row = std::to_string(i);
            formula += u"+Sheet1!$A$" + std::u16string(row.begin(), row.end());
        }
        return formula;
    };
    // Each limit is tried at the last size that fits and at the first that does not.
    const struct {
        std::u16string Title;
        bool Stored;
    } limits[] = {
        {std::u16string(255, u'x'), true}, {std::u16string(256, u'x'), false}, {sum(114), true}, {sum(115), false}};
    for (const auto &l : limits) {
        SCOPED_TRACE(l.Title.size());
        // The same definition is used again with another title; its values formula from above
        // stays set.
        definition->SetTitleFormula(l.Title);
        if (l.Stored) {
            chart.SetSeries(1, *definition);
            const std::u16string title = chart.GetSeries(1, true, false, false)->TitleFormula();
            // A stored formula is recognised by its last two references, which proves that it was
            // not cut off at the end. A literal must come back whole.
            if (l.Title[0] == u'=')
                EXPECT_NE(title.find(u"$A$113+Sheet1!$A$114"), std::u16string::npos) << Utf8(title);
            else
                EXPECT_EQ(title, l.Title);
        } else {
            EXPECT_THROW(chart.SetSeries(1, *definition), Exception);
        }
    }
}

TEST(ChartTree, TextPlacesAndLabelContentsAtTheirEdges) {
    // The position counts in 1/4000 of the chart, and values past the far edge are held to it:
    // 5000 and 4001 both become 4000, while 3999 stays.
    const struct {
        std::uint32_t X, Y;
        TChartTextPosition Place;
    } places[] = {{5000, 10, {1, 4000, 10}}, {4000, 4001, {1, 4000, 4000}}, {3999, 0, {1, 3999, 0}}};
    for (const auto &p : places) {
        TBytes data = Zeros(32);
        // X is the 32-bit field at offset 8 and Y the one at offset 12, both with the low byte
        // first.
        for (int i = 0; i < 4; ++i) {
            data[8 + i] = static_cast<std::uint8_t>(p.X >> (8 * i));
            data[12 + i] = static_cast<std::uint8_t>(p.Y >> (8 * i));
        }
        EXPECT_EQ(TChartTextRecord(ChartTextId, data).Position(), p.Place) << p.X << "," << p.Y;
    }

    // Flags from the 13th byte on, the separator only past 16 bytes.
    TBytes withSeparator = Zeros(14);
    withSeparator[12] = 0x1F;
    withSeparator.insert(withSeparator.end(), {2, 0, 0, ',', ' '});
    // The bodies end at the edges of the fields. Twelve bytes hold no flags, so they read as 0.
    // Thirteen hold just the low flag byte, 5. Sixteen state a separator of one character but hold
    // none, so the result is an empty text instead of a read past the end.
    const struct {
        TBytes Data;
        int Flags;
        std::u16string Separator;
    } labels[] = {{Zeros(12), 0, u""},
                  {With16(Zeros(13), 11, 0x0500), 5, u""},
                  {With16(Zeros(16), 14, 0x0001), 0, u""},
                  {withSeparator, 0x1F, u", "}};
    for (const auto &l : labels) {
        const TChartDataLabExtContentsRecord record(0x086B, l.Data);
        EXPECT_EQ(record.Flags(), l.Flags) << l.Data.size();
        EXPECT_EQ(record.Separator(), l.Separator) << l.Data.size();
    }
}

TEST(ChartTree, FontAndNumberFormatIndexesOfRecordsMapped) {
    // Every index goes up by 10; records cut short and run counts past the data map what they hold.
    // Both maps run on every record, each on its own records only.
    const auto map = [](int index) { return index + 10; };
    // Index 0xFF plus 10 is 0x0109, stored as {9, 1}, so the carry has to reach the high byte. In
    // 0x1050 a count comes first, then runs of a first character and a font index. A count of 3
    // over two runs maps both, a run cut by one byte is left alone, and a count of 0xFFFF maps
    // nothing. In 0x1060 and 0x1068 the index is at offset 8, in 0x104E it is a number format at
    // offset 0.
    const struct {
        int Id;
        TBytes Data, Mapped;
    } cases[] = {
        {0x1026, {5, 0}, {15, 0}},
        {0x1026, {0xFF, 0}, {9, 1}},
        {0x1026, {5}, {5}},
        {0x1050, {0, 0, 1, 0, 5, 0}, {0, 0, 1, 0, 5, 0}},
        {0x1050, {1, 0, 1, 0, 5, 0}, {1, 0, 1, 0, 15, 0}},
        {0x1050, {2, 0, 0, 0, 5, 0, 3, 0, 6, 0}, {2, 0, 0, 0, 15, 0, 3, 0, 16, 0}},
        {0x1050, {3, 0, 0, 0, 5, 0, 3, 0, 6, 0}, {3, 0, 0, 0, 15, 0, 3, 0, 16, 0}},
        {0x1050, {2, 0, 0, 0, 5, 0, 3, 0, 6}, {2, 0, 0, 0, 15, 0, 3, 0, 6}},
        {0x1050, {0xFF, 0xFF, 0, 0, 5, 0}, {0xFF, 0xFF, 0, 0, 5, 0}},
        {0x1025, {5, 0}, {5, 0}},
        {0x1060, {1, 0, 2, 0, 3, 0, 1, 0, 5, 0}, {1, 0, 2, 0, 3, 0, 1, 0, 15, 0}},
        {0x1060, {1, 0, 2, 0, 3, 0, 1, 0, 5}, {1, 0, 2, 0, 3, 0, 1, 0, 5}},
        {0x1068, {1, 0, 2, 0, 3, 0, 1, 0, 0xFF, 0}, {1, 0, 2, 0, 3, 0, 1, 0, 9, 1}},
        {0x104E, {0xA5, 0}, {0xAF, 0}},
        {0x104E, {0xA5}, {0xA5}},
    };
    for (const auto &c : cases) {
        TBytes data = c.Data;
        // The order of the two calls does not matter as long as each leaves the other's ids alone.
        // If both touched one id, its index would go up by 20 and the comparison would fail.
        MapChartFontIndexes(c.Id, data, map);
        MapChartNumberFormatIndexes(c.Id, data, map);
        EXPECT_EQ(data, c.Mapped) << std::hex << c.Id << std::dec << " of " << c.Data.size() << " bytes";
    }
}

// A chain record answers a question just when its type, its tag and its size fit. Otherwise it
// gives back the value passed in, here -5 or -1, which no real answer uses.
TEST(ChartTree, ExtensionChainsGiveStyleAndMarker) {
    // The chain type is the word at offset 18, the tag the one at 22 and the token's value the one
    // at 24.
    const auto chain = [](std::size_t size, int type, int tag, int token) {
        return TCrtMlFrtRecord(CrtMlFrt, With16(With16(With16(Zeros(size), 18, type), 22, tag), 24, token));
    };
    // For markers the size must be exactly 30, so 29 and 31 both fail. The tokens 35 to 44 are
    // valid, and 34 and 45 lie just outside. They do not map in sequence: 36 gives marker 2 and 37
    // gives marker 1.
    const struct {
        std::size_t Size;
        int Type, Tag, Token, Marker;
    } markers[] = {{30, 19, 34, 35, 0},  {30, 19, 34, 36, 2},  {30, 19, 34, 37, 1}, {30, 19, 34, 44, 9},
                   {30, 19, 34, 34, -5}, {30, 19, 34, 45, -5}, {29, 19, 34, 36, -5}, {31, 19, 34, 36, -5},
                   {30, 18, 34, 36, -5}, {30, 19, 33, 36, -5}};
    for (const auto &m : markers)
        EXPECT_EQ(chain(m.Size, m.Type, m.Tag, m.Token).MarkerType(-5), m.Marker)
            << m.Size << " bytes, type " << m.Type << ", tag " << m.Tag << ", token " << m.Token;
    // A style is 100 plus the token, so 5 gives 105. It needs chain type 2 and tag 3.
    EXPECT_EQ(chain(29, 2, 3, 5).ChartStyle(-1), 105);
    EXPECT_EQ(chain(28, 2, 3, 5).ChartStyle(-1), -1) << "a style needs 29 bytes";
    EXPECT_EQ(chain(29, 3, 3, 5).ChartStyle(-1), -1);
}

// A text keeps its place, and the extra layout carries a checksum of the place it was made for.
// When the text was moved by a program that does not know the layout, the two differ and the
// layout must be ignored.
TEST(ChartTree, TextLayoutOnlyForItsPlace) {
    // The text stands at (100, 200); the layout's checksum is x XOR y, XOR 1 for position code 10.
    const struct {
        int Checksum, XMode, YMode, Code;
        bool Manual;
        int Position;
    } cases[] = {{172, 1, 2, 3, true, 3},  {173, 1, 2, 3, false, 3}, {171, 1, 2, 3, false, 3},
                 {172, 0, 2, 3, false, 0}, {172, 1, 0, 3, false, 0}, {173, 1, 1, 10, true, 10},
                 {172, 1, 1, 10, false, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(&c - cases);
        // The place goes into offsets 8 and 12 and the position code into byte 28, the fields that
        // the checksum is computed from.
        TBytes data = With16(With16(Zeros(32), 8, 100), 12, 200);
        data[28] = static_cast<std::uint8_t>(c.Code);
        TChartTextRecord text(ChartTextId, data);
        // The layout has its checksum at offset 12 and the two modes at 18 and 20. The x value is
        // a double at offset 26, copied as raw bytes since that offset is not aligned for one.
        TBytes layout = With16(With16(With16(Zeros(58), 12, c.Checksum), 18, c.XMode), 20, c.YMode);
        const double x = 0.25;
        std::memcpy(layout.data() + 26, &x, sizeof x);
        // The block is put together by hand and given to the text, so that the label can be read
        // from one record without loading a chart. The text owns the block from SetChildren on.
        auto block = std::make_unique<TChartRecordList>(nullptr);
        block->AddRecord(CreateChartRecord(CrtLayout12, layout));
        text.SetChildren(std::move(block));
        const IDataLabel label = TextRecordLabel(text, {}, false, false);
        ASSERT_EQ(label->ManualLayout().HasValue(), c.Manual);
        if (c.Manual) {
            EXPECT_EQ(label->ManualLayout().Value().X, 0.25);
            EXPECT_EQ(label->ManualLayout().Value().XMode, c.XMode);
            // The width mode was left at zero, which means automatic, so a manual place does not
            // bring a manual size with it.
            EXPECT_EQ(label->ManualLayout().Value().WidthMode, clmAuto);
        }
        EXPECT_EQ(label->Options()->Position, c.Position);
    }
}

// With one series the valid index is 1, so 0 and 2 are the nearest wrong ones on either side. The
// message must name the parameter.
TEST(ChartTree, SeriesIndexChecked) {
    auto def = LoadDef(Chart({Series(), R(Begin), R(End)}));
    TXlsChart chart(*def, nullptr, {});
    for (int index : {0, 2}) {
        try {
            chart.GetSeries(index, true, true, true);
            ADD_FAILURE() << index;
        } catch (const EZoduVerException &e) {
            EXPECT_NE(Utf8(e.Message()).find("SeriesIndex"), std::string::npos) << Utf8(e.Message());
        }
    }
    EXPECT_THROW(chart.SetTitle(nullptr), Exception);
}

// Without SHTPROPS the mode follows from the chart types: 1 when areas are the only groups that
// count, 0 otherwise. With SHTPROPS the byte at offset 2 decides, whatever the types are.
TEST(ChartTree, PlotEmptyCells) {
    TBytes props = Zeros(4);
    props[2] = 2;
    struct Case {
        const char *What;
        std::vector<TRawChartRecord> Groups;
        int Mode;
    };
    auto group = [](int type) {
        return std::vector<TRawChartRecord>{R(ChartFormat, Zeros(20)), R(Begin), R(type, Zeros(6)), R(End)};
    };
    // A BAR beside an area is passed over, so the result stays 1, but a chart of bars alone gives
    // 0. A line, a pie or a scatter group beside the area turns the result to 0.
    const Case cases[] = {
        {"area only, no settings", group(Area), 1},
        {"area and line, no SHTPROPS", Join({group(Area), group(Line)}), 0},
        {"line with SHTPROPS", group(Line), 2},
        {"area and bar: a bar does not count", Join({group(Area), group(Bar)}), 1},
        {"bar only", group(Bar), 0},
        {"area and pie", Join({group(Area), group(Pie)}), 0},
        {"area and scatter", Join({group(Area), group(0x101B)}), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<TRawChartRecord> inside = {R(AxisParent, Zeros(18)), R(Begin)};
        inside = Join({inside, c.Groups, {R(End)}});
        // The expected mode 2 doubles as the switch that adds the SHTPROPS record, because no case
        // without it expects 2.
        if (c.Mode == 2)
            inside.insert(inside.begin(), R(ShtProps, props));
        auto def = LoadDef(Chart(inside));
        TXlsChart chart(*def, nullptr, {});
        EXPECT_EQ(chart.PlotEmptyCells(), c.Mode);
    }
}

// The settings must reach the records whether or not the chart came with an SHTPROPS. The test
// therefore saves, loads again and asks a second chart.
TEST(ChartTree, EmptyCellsAndHiddenDataAreSaved) {
    TBytes props = Zeros(4);
    props[0] = 2; // visible cells only
    for (bool withProps : {true, false}) {
        SCOPED_TRACE(withProps);
        std::vector<TRawChartRecord> inside = {Series(), R(Begin), R(End), R(AxisParent, Zeros(18))};
        if (withProps)
            inside.push_back(R(ShtProps, props));
        auto def = LoadDef(Chart(inside));
        TXlsChart chart(*def, nullptr, {});
        chart.SetPlotEmptyCells(pecInterpolate);
        chart.SetShowHiddenData(true);
        // A mode outside the known ones is refused, and the checks below show that the
        // interpolation set before it is still in force.
        EXPECT_THROW(chart.SetPlotEmptyCells(3), EZoduVerException);
        // What a chart read from the saved records says.
        auto saved = LoadDef(Written(*def));
        TXlsChart reread(*saved, nullptr, {});
        EXPECT_EQ(reread.PlotEmptyCells(), pecInterpolate);
        EXPECT_TRUE(reread.ShowHiddenData());
        // The series block fills the indexes 2 to 4. An SHTPROPS that was read stays behind
        // AXISPARENT at 6; one that had to be created goes in before AXISPARENT, at 5.
        const auto ids = Ids(Written(*saved));
        EXPECT_EQ(ids[withProps ? 6 : 5], ShtProps);
    }
}

// A chain of type 5 gives the mode through token 102: argument 103 means 0 and 105 means 2.
// Another argument, or another token, gives -1 for no answer.
TEST(ChartTree, EmptyCellModeFromTheExtensionChain) {
    struct Case {
        std::vector<std::uint16_t> Tokens; // id, argument pairs after the 4-byte token header
        int Mode;
    };
    const Case cases[] = {{{102, 103}, 0}, {{102, 105}, 2}, {{102, 104}, -1}, {{7, 0}, -1}};
    for (const Case &c : cases) {
        // The first 20 bytes are the head. Each token then adds six bytes: a four-byte header with
        // the id in its second word, and the argument.
        TBytes data = Zeros(20);
        for (std::size_t i = 0; i < c.Tokens.size(); i += 2) {
            TBytes token = With16(With16(Zeros(4), 0, 0), 2, c.Tokens[i]);
            data.insert(data.end(), token.begin(), token.end());
            data.push_back(static_cast<std::uint8_t>(c.Tokens[i + 1]));
            data.push_back(static_cast<std::uint8_t>(c.Tokens[i + 1] >> 8));
        }
        data = With16(data, 18, 5);
        // The length has to be set after the tokens are in, since it is derived from the final
        // size: one token makes 26 bytes and a length of 10.
        data = With16(data, 12, static_cast<int>(data.size() - 16));
        TCrtMlFrtRecord record(CrtMlFrt, data);
        EXPECT_EQ(record.EmptyCellMode(), c.Mode) << c.Tokens[0];
    }
}

// A NUMBER body of 14 bytes: row, column and XF index as words, then the value as a double at
// offset 6.
TBytes Number(int row, int col, int xf, double value) {
    TBytes data = With16(With16(With16(Zeros(14), 0, row), 2, col), 4, xf);
    std::memcpy(data.data() + 6, &value, 8);
    return data;
}

// Sheets of one workbook whose external-sheet entry i is sheet i.
class TSheetPerEntry : public IAdjustGlobals, public IExternSheetReferences {
public:
    // One object serves as both the workbook's globals and its reference table. Every mapping
    // gives back the index it got, so the sheet number in a token can be read directly as the
    // sheet it means, and the expected bytes need no table beside them.
    IExternSheetReferences *References() override { return this; }
    IAdjustNameList *Names() override { return nullptr; }
    int GetLocalSheet(int index) override { return index; }
    void GetSheetRange(int index, int &first, int &last) override { first = last = index; }
    int AddLocalSheet(int sheet) override { return sheet; }
    bool IsLocalBook(int) override { return true; }
    int TranslateExternSheet(int index, const TTokenSheetInfo &) override { return index; }
    int TranslateExternName(int index, int &, const TTokenSheetInfo &) override { return index; }
};

// The references are kept as formula tokens, so edits on the sheets they point to have to change
// them even though the chart lives on another sheet. The literal title beside them must not
// change.
TEST(ChartTree, SeriesReferencesFollowTheirSheet) {
    TMemoryWorkbook book(3);
    TBookNames names(book);
    TChartFormulaContext context;
    context.Names = &names;
    context.FunctionCache = book.FunctionCache();
    // Values from $B$2:$B$5 of the first sheet; a literal name.
    const TBytes values = {1, 2, 0, 0, 0, 0, 11, 0, 0x3B, 0, 0, 1, 0, 4, 0, 1, 0, 1, 0};
    // The 19 bytes of the values record are an 8-byte head, whose last word states 11 formula
    // bytes, then the token 0x3B with the sheet entry 0, the rows 1 to 4 and the columns 1 to 1,
    // counted from 0.
    auto def = std::make_unique<TChartDef>();
    TChartRecordVector source(Chart({Series(), R(Begin), R(ChartAIId, {0, 1, 0, 0, 0, 0, 0, 0}),
                                     R(ChartSeriesTextId, {0, 0, 1, 0, 'N'}), R(ChartAIId, values), R(End)}));
    def->LoadChartBlock(source, context);
    // Index 6 is the AI of the values, after CHART, BEGIN, SERIES, BEGIN, the title's AI and its
    // SERIESTEXT.
    EXPECT_EQ(Written(*def)[6].Data, values) << "written back with the same tokens";
    EXPECT_TRUE(def->Cache().RefersToOtherSheets());

    TSheetPerEntry sheets;
    TTokenSheetInfo info;
    info.SourceFormulaSheet = 2; // the chart's own sheet
    // Source and destination are the same globals, because the edits stay within one workbook.
    info.SourceGlobals = info.DestGlobals = &sheets;
    // A full row as a range. Ranges count rows and columns from 1, while the tokens count from 0,
    // so an insertion above row 2 moves the stored rows 1 to 4 to 2 to 5.
    const auto rowsAt = [](int row) { return TXlsCellRange::Create(row, 1, row, MaxColIndex + 1); };
    struct Case {
        const char *What;
        std::function<void(TChartCache &)> Change;
        TBytes Area; // sheet, rows and columns after the change
    };
    // The cases run in this order on one cache, each starting from the result of the one before;
    // the rows 2 to 5 of the later cases come from the first insertion. Each change also sets the
    // edited sheet in the shared info itself. Deleting is an insertion with a count of -1 over the
    // two rows 9 and 10.
    const Case cases[] = {
        {"a row inserted above row 2 of the first sheet",
         [&](TChartCache &c) {
             info.InsSheet = 0;
             c.InsertRowsOrColumns(rowsAt(2), 1, 0, info, &names);
         },
         {0, 0, 2, 0, 5, 0, 1, 0, 1, 0}},
        {"rows inserted on another sheet",
         [&](TChartCache &c) {
             info.InsSheet = 1;
             c.InsertRowsOrColumns(rowsAt(1), 3, 0, info, &names);
         },
         {0, 0, 2, 0, 5, 0, 1, 0, 1, 0}},
        {"two rows below the series deleted",
         [&](TChartCache &c) {
             info.InsSheet = 0;
             c.InsertRowsOrColumns(TXlsCellRange::Create(9, 1, 10, MaxColIndex + 1), -1, 0, info, &names);
         },
         {0, 0, 2, 0, 5, 0, 1, 0, 1, 0}},
        {"the values moved to column D",
         [&](TChartCache &c) {
             info.InsSheet = 0;
             c.MoveCells(TXlsCellRange::Create(3, 2, 6, 2), 3, 4, info, &names);
         },
         {0, 0, 2, 0, 5, 0, 3, 0, 3, 0}},
        {"the first sheet copied to the fourth place",
         [&](TChartCache &c) {
             TTokenSheetInfo copy = info;
             copy.SourceFormulaSheet = 0;
             copy.InsSheet = 3;
             c.AdjustSheetIndexes(copy, &names);
         },
         {3, 0, 2, 0, 5, 0, 3, 0, 3, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        c.Change(def->Cache());
        const TBytes written = Written(*def)[6].Data;
        // The size is checked first because the next line cuts the body at a fixed offset. The
        // nine bytes skipped there are the 8-byte head and the token byte.
        ASSERT_EQ(written.size(), values.size());
        EXPECT_EQ(TBytes(written.begin() + 9, written.end()), c.Area);
        EXPECT_EQ(Written(*def)[4].Data, (TBytes{0, 1, 0, 0, 0, 0, 0, 0})) << "the literal stays";
    }
}

// A property table of a solid red fill: fill type 0x0180 = 0, fill colour 0x0181 = 0x0000FF.
TBytes RedFillTable() {
    // The first byte packs the version into its low four bits and the number of properties above
    // them: 2 * 16 + 3 is 0x23. The length 12 is two properties of six bytes, and the colour has
    // red in its lowest byte.
    return {0x23, 0x00, 0x0B, 0xF0, 12, 0, 0,    0, // version 3, two properties, OPT, 12 bytes
            0x80, 0x01, 0,    0,    0,  0, 0x81, 0x01, 0xFF, 0, 0, 0};
}

// A property table too long for one record runs on in the records that follow. Reading has to join
// them, while writing must give the same separate records back.
TEST(ChartShapeRecords, GelFrameTableRunsOnIntoTheRecordsAfterIt) {
    const TBytes table = RedFillTable();
    // The cut after 13 bytes falls inside the first property, five bytes past the 8-byte table
    // header, so neither part can be read as a table by itself.
    const TBytes first(table.begin(), table.begin() + 13), rest(table.begin() + 13, table.end());
    const auto records = Chart({R(Frame, Zeros(4)), R(Begin), R(GelFrame, first), R(GelFrame, rest), R(End)});
    auto def = LoadDef(records);
    auto out = Written(*def);
    ASSERT_EQ(out.size(), records.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i].Data, records[i].Data) << i;
    const TChartRecordList &block = *def->ChartRecord()->Last<TChartFrameRecord>()->Children();
    int last = -1;
    // The table is read from the block, starting at the GELFRAME at item 1, since BEGIN is item 0.
    // The last argument receives the item where the table ends, so a caller knows which records to
    // skip.
    auto opt = static_cast<const TChartGelFrameRecord *>(block.ItemAt(1))->PropertyTable(block, 1, last);
    EXPECT_EQ(last, 2) << "the second GELFRAME is part of the table";
    EXPECT_EQ(opt->GetUInt(0x0181, 0), 0xFFu);
    EXPECT_TRUE(GelFrameFill(*opt, nullptr));

    struct Case {
        const char *What;
        std::vector<TRawChartRecord> Inside;
    };
    // All three fail at load with code 20. The first two have a table that lacks bytes when the
    // block closes or when a record that owns a block comes. The third has two bytes, less than
    // the table header needs.
    const Case refused[] = {
        {"the block ends first", {R(GelFrame, first), R(End)}},
        {"a record with a block comes", {R(GelFrame, first), R(Frame, Zeros(4)), R(Begin), R(End), R(End)}},
        {"no table header", {R(GelFrame, {0x23, 0x00}), R(End)}},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.What);
        std::vector<TRawChartRecord> inside = {R(Frame, Zeros(4)), R(Begin)};
        inside.insert(inside.end(), c.Inside.begin(), c.Inside.end());
        try {
            LoadDef(Chart(inside));
            ADD_FAILURE() << "loaded";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 20);
            EXPECT_NE(Utf8(e.Message()).find("GELFRAME"), std::string::npos) << Utf8(e.Message());
        }
    }
}

// The head is 24 bytes: the context at offset 12, the checksum at 16, left zero here, and the XML
// length at 20. The length is passed separately from the text so that a record can state a length
// that does not match.
TBytes ShapePropsData(int context, const std::string &xml, std::uint32_t length) {
    TBytes data = With16(Zeros(24), 12, context);
    for (int i = 0; i < 4; ++i)
        data[20 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    for (char c : xml)
        data.push_back(static_cast<std::uint8_t>(c));
    return data;
}

// The stream gives its XML, says whether a fill and a line are set, and must be written back with
// its original bytes, even where the stated length is wrong.
TEST(ChartShapeRecords, ShapePropertiesStreamsAreReadAndWrittenBack) {
    const std::string ns = R"( xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart")"
                           R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")";
    const std::string fill = R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)";
    const std::string line = R"(<a:ln w="12700"><a:noFill/></a:ln>)";
    struct Case {
        const char *What;
        TBytes Data;
        int Context, SeriesKind, OtherKind;
        bool NoFill, NoLine;
        std::string Xml;
    };
    const std::string both = "<c:spPr" + ns + ">" + fill + line + "</c:spPr>";
    // Stated lengths past the end are cut to what the record holds. The length 0x0001000A would
    // give 10 characters if only its low word were read. NoFill and NoLine ask whether the element
    // is there: a line element with noFill inside still makes NoLine false, and an empty text
    // makes both true.
    const Case cases[] = {
        {"no properties", ShapePropsData(1, "", 0), 1, 2, 2, true, true, ""},
        {"a fill", ShapePropsData(0, "<c:spPr" + ns + ">" + fill + "</c:spPr>", 200), 0, 1, 1, false, true,
         "<c:spPr" + ns + ">" + fill + "</c:spPr>"},
        {"a line without fill", ShapePropsData(3, "<c:spPr" + ns + ">" + line + "</c:spPr>", 1000), 3, 0, 4, true,
         false, "<c:spPr" + ns + ">" + line + "</c:spPr>"},
        {"both, the length past the data", ShapePropsData(2, both, 0x00010000u + 10), 2, 0, 3, false, false, both},
        {"an empty element", ShapePropsData(4, "<c:spPr" + ns + "/>", 300), 4, 0, 0, true, true, "<c:spPr" + ns + "/>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        auto def = LoadDef(Chart({R(Frame, Zeros(4)), R(Begin), R(ShapeProps, c.Data), R(End)}));
        const auto *stream = def->ChartRecord()->Last<TChartFrameRecord>()->Last<TChartShapePropsStreamRecord>();
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->Context(), c.Context);
        EXPECT_EQ(stream->SeriesContextKind(), c.SeriesKind);
        EXPECT_EQ(stream->ContextKind(), c.OtherKind);
        EXPECT_EQ(stream->Xml(), c.Xml);
        EXPECT_EQ(stream->NoFill(), c.NoFill);
        EXPECT_EQ(stream->NoLine(), c.NoLine);
        // CHART, BEGIN, FRAME and its BEGIN come first, which puts the stream at index 4.
        EXPECT_EQ(Written(*def)[4].Data, c.Data);
    }
    auto broken = LoadDef(Chart({R(Frame, Zeros(4)), R(Begin), R(ShapeProps, ShapePropsData(0, "<a:ln", 5)), R(End)}));
    EXPECT_THROW(broken->ChartRecord()->Last<TChartFrameRecord>()->Last<TChartShapePropsStreamRecord>()->NoFill(),
                 Exception)
        << "XML that does not read fails at first use, not at load";
}

// The XML belongs to the older format records only while they have the values it was written for.
// The checksum over those records tells whether they were changed since.
TEST(ChartShapeRecords, ShapePropertiesApplyToTheFormatsOfTheirChecksum) {
    TBytes lineData = Zeros(12);
    lineData[0] = 0x40;
    lineData = With16(With16(lineData, 6, 1), 10, 9);
    const TChartLineFormatRecord line(LineFormat, lineData);
    // The same line with pattern 2 instead of 0, a single field changed, which must already change
    // the checksum.
    const TChartLineFormatRecord other(LineFormat, With16(lineData, 4, 2));
    TBytes areaData = Zeros(16);
    areaData[0] = 0x80;
    const TChartAreaFormatRecord area(AreaFormat, areaData);
    // The lowest bit of the word at offset 10 marks the area as automatic. Its colour then counts
    // for nothing, and the checksum equals that of the line without any area.
    const TChartAreaFormatRecord automatic(AreaFormat, With16(areaData, 10, 1));

    const std::uint32_t lineOnly = ShapePropsChecksum(line, nullptr, false);
    EXPECT_NE(lineOnly, ShapePropsChecksum(other, nullptr, false));
    EXPECT_NE(lineOnly, ShapePropsChecksum(line, &area, false)) << "a set area counts";
    EXPECT_EQ(lineOnly, ShapePropsChecksum(line, &automatic, false)) << "an automatic one does not";
    EXPECT_EQ(lineOnly, ShapePropsChecksum(line, &area, true)) << "nor one beside a GELFRAME";
    // The computed checksum goes into offset 16 with the low byte first, so the stream now belongs
    // to exactly this line.
    TBytes data = ShapePropsData(0, "", 0);
    for (int i = 0; i < 4; ++i)
        data[16 + i] = static_cast<std::uint8_t>(lineOnly >> (8 * i));
    const TChartShapePropsStreamRecord stream(ShapeProps, data);
    EXPECT_TRUE(stream.Matches(line, nullptr, false));
    EXPECT_FALSE(stream.Matches(other, nullptr, false));
}

// The cached values of a chart are a DIMENSIONS record and an SIINDEX for each kind, with cells
// behind each. The three parts test the completion of the kinds, the written bounds, and the cells
// of one index record.
TEST(SeriesDataCache, CompletedCellsAndColumns) {
    struct Case {
        const char *What;
        std::vector<int> Kinds;
        std::vector<int> After;
    };
    // Missing kinds are appended behind the ones that are there, which is why values and bubbles
    // give 1, 3, 2. With three records in place nothing is added, even if one kind occurs twice.
    const Case cases[] = {
        {"none", {}, {1, 2, 3}},
        {"values and bubbles", {1, 3}, {1, 3, 2}},
        {"three records", {1, 1, 2}, {1, 1, 2}},
    };
    for (const Case &c : cases) {
        TSeriesData data;
        for (int kind : c.Kinds)
            data.AddIndexRecord(std::make_unique<TChartSIIndexRecord>(kind));
        data.EnsureIndexRecords();
        std::vector<int> kinds;
        for (int i = 0; i < data.Count(); ++i)
            kinds.push_back(data.Item(i).Kind);
        EXPECT_EQ(kinds, c.After) << c.What;
        if (c.Kinds.empty()) {
            MemOle2 out;
            data.WriteRecords(out, nullptr);
            const auto records = SplitChartRecords(out.GetBytes());
            ASSERT_EQ(records.size(), 4u);
            // The ends in DIMENSIONS are one past the last row and column, so these bytes describe
            // the single cell at row 0 and column 0.
            EXPECT_EQ(records[0].Data, (TBytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
            EXPECT_EQ(records[1].Data.size(), 2u);
        }
    }

    // Bounds past the BIFF8 grid are written at its edges, negative ones as 0; a copy keeps the
    // bounds and the cells.
    const struct {
        TXlsCellRange Bounds;
        TBytes Dimensions;
    } bounds[] = {
        {TXlsCellRange::Create(2, 3, 70000, 300), {2, 0, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1, 0, 0}},
        {TXlsCellRange::Create(65535, 255, 65535, 255), {0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0xFF, 0, 0, 1, 0, 0}},
        {TXlsCellRange::Create(65536, 256, 65536, 256), {0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0xFF, 0, 0, 1, 0, 0}},
        {TXlsCellRange::Create(65534, 254, 65534, 254), {0xFE, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFE, 0, 0xFF, 0, 0, 0}},
        {TXlsCellRange::Create(-1, -1, -2, -2), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &b : bounds) {
        TSeriesData wide(b.Bounds);
        wide.AddIndexRecord(std::make_unique<TChartSIIndexRecord>(sdkValues));
        wide.Item(0).AddCellRecord(0x0203, Number(0, 0, 0, 7));
        const std::unique_ptr<TSeriesData> copy = wide.Clone(nullptr);
        // The original and its copy run through the same checks, so a copy that lost its bounds or
        // its cells would fail like a wrong original.
        for (const TSeriesData *data : {&wide, copy.get()}) {
            MemOle2 out;
            data->WriteRecords(out, nullptr);
            const auto records = SplitChartRecords(out.GetBytes());
            // DIMENSIONS, the SIINDEX and its one NUMBER.
            ASSERT_EQ(records.size(), 3u);
            EXPECT_EQ(records[0].Data, b.Dimensions) << b.Bounds.Top;
            EXPECT_EQ(data->Item(0).Cells.Value(0, 0).AsNumber(), 7);
        }
    }

    TChartSIIndexRecord values(sdkValues);
    values.AddCellRecord(0x0203, Number(0, 0, 15, 1));
    values.AddCellRecord(0x0203, Number(0, 0, 15, 2)); // replaces the first
    values.AddCellRecord(0x0203, Number(0, 1, 0, 3));
    values.AddCellRecord(0x0203, Number(0, 2, 0, 4));
    values.AddCellRecord(0x0203, Number(1, 2, 0, 5));
    MemOle2 out;
    values.WriteBiff(out, nullptr, 0);
    auto records = SplitChartRecords(out.GetBytes());
    // The SIINDEX and four cells: five were added, but the second one took the place of the first
    // at row 0 and column 0.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(ReadUInt16LE(records[1].Data, 4), 0); // XF 15 written as 0
    EXPECT_EQ(values.Cells.Value(0, 0).AsNumber(), 2);

    // Column 1 goes with its cell, and what stood in column 2 moves to column 1 in both rows.
    // Column 2 must be empty afterwards, or the old values would be written twice.
    values.DeleteColumn(1);
    EXPECT_EQ(values.Cells.Value(0, 0).AsNumber(), 2);
    EXPECT_EQ(values.Cells.Value(0, 1).AsNumber(), 4);
    EXPECT_EQ(values.Cells.Value(1, 1).AsNumber(), 5);
    EXPECT_TRUE(values.Cells.Value(1, 2).IsEmpty());
    // The SIINDEX takes 4 bytes of header and 2 of body, and each of the three remaining cells 4
    // and 14.
    EXPECT_EQ(values.FullSize(), 6 + 3 * 18);
}

// A chart's series data completed where it lies, as a file gave it, comes out as the same chart
// loaded and written again: DIMENSIONS and the three kinds right after the CHART block, cells with
// XF 0; a nested substream and the records after the data stay; completing again changes nothing.
TEST(ChartSeriesData, CompletedInPlaceAsALoadedChartWritesIt) {
    const TBytes chartBof = With16(Zeros(16), 2, 0x20);
    const TRawChartRecord window2 = R(0x023E, Zeros(10)), eof = R(0x000A);
    const struct {
        const char *What;
        std::vector<TRawChartRecord> Records;
    } cases[] = {
        {"no series data", Join({{R(0x0809, chartBof)}, Chart({}), {window2, eof}})},
        {"values without dimensions",
         Join({{R(0x0809, chartBof)}, Chart({Series()}), {R(SIIndexRecordId, {1, 0}), R(0x0203, Number(1, 0, 15, 7))},
               {window2, eof}})},
        {"a nested substream with its own data",
         Join({{R(0x0809, chartBof)}, Chart({}), {R(0x0809, chartBof), R(SIIndexRecordId, {2, 0}), eof},
               {R(SIIndexRecordId, {2, 0}), R(0x0204, Zeros(9)), eof}})},
        {"all three with dimensions",
         Join({{R(0x0809, chartBof)}, Chart({}),
               {R(DimensionsRecordId, Zeros(14)), R(SIIndexRecordId, {1, 0}), R(SIIndexRecordId, {2, 0}),
                R(SIIndexRecordId, {3, 0}), eof}})},
    };
    // The expected records come from the other route, a load and a write of the same input. The
    // two ways of completing the data are thus held against each other and not against a fixed
    // list.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TChartSubstream loaded;
        TChartRecordVector source(c.Records);
        loaded.Load(source, {});
        MemOle2 out;
        loaded.WriteRecords(out, nullptr);
        const std::vector<TRawChartRecord> want = SplitChartRecords(out.GetBytes());
        std::vector<TBiffRecordRead> records;
        // The same input once more as plain records, the form that CompleteSeriesData changes in
        // place.
        for (const TRawChartRecord &r : c.Records) {
            records.emplace_back();
            records.back().Id = r.Id;
            records.back().Body = r.Data;
        }
        // The second pass runs on the completed records and must find nothing to add.
        for (int pass = 0; pass < 2; ++pass) {
            CompleteSeriesData(records);
            ASSERT_EQ(records.size(), want.size()) << pass;
            for (std::size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(records[i].Id, want[i].Id) << i;
                EXPECT_EQ(records[i].Body, want[i].Data) << i;
            }
        }
    }
    // A chart sheet's records start at CHART; without a CHART block nothing changes.
    std::vector<TBiffRecordRead> sheet(3), none(2);
    sheet[0].Id = ChartRecordId, sheet[0].Body = Zeros(16), sheet[1].Id = Begin, sheet[2].Id = End;
    CompleteSeriesData(sheet);
    // The three records given plus DIMENSIONS and one SIINDEX for each of the three kinds.
    EXPECT_EQ(sheet.size(), 7u);
    none[0].Id = 0x0809, none[0].Body = chartBof, none[1].Id = 0x000A;
    CompleteSeriesData(none);
    EXPECT_EQ(none.size(), 2u);
    // A series record too short for its kind is refused and leaves every record as it was.
    std::vector<TBiffRecordRead> damaged(7);
    // Index 5 is the SIINDEX, which gets a single byte where two are needed. It stands near the
    // end, so the refusal comes after the CHART block has already been passed, and a change made
    // too early would show.
    const int ids[] = {0x0809, ChartRecordId, Begin, End, 0x023E, SIIndexRecordId, 0x000A};
    for (std::size_t i = 0; i < damaged.size(); ++i)
        damaged[i].Id = ids[i], damaged[i].Body = Zeros(i == 5 ? 1 : 4);
    // A copy taken before the call, to show that a refusal leaves no half-completed list behind.
    const std::vector<TBiffRecordRead> before = damaged;
    try {
        CompleteSeriesData(damaged);
        ADD_FAILURE() << "completed";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
    ASSERT_EQ(damaged.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(damaged[i].Body, before[i].Body) << i;
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// The unnamed namespace opened again here is the same one as above, so the helpers and ids from
// there can be used, and names added here must not repeat them. The tests below look at the chart
// through TXlsChart, the model built on the record tree.
constexpr int PlotArea = 0x1035, Pos = 0x104F, TextId = 0x1025, ObjectLink = 0x1027, DefaultText = 0x1024,
              MarkerFormat = 0x1009, SerFmt = 0x105D, PieFormat = 0x100B, SerAuxErrBar = 0x105B;

// A colour 0xRRGGBB as the format records keep it, red first.
TBytes WithRgb(TBytes data, std::size_t at, std::uint32_t rgb) {
    // Just three bytes are set, so 0x123456 becomes 0x12, 0x34, 0x56 and the fourth byte keeps its
    // value. In the property tables the red byte is the lowest one of a number, which gives the
    // same order in memory.
    data[at] = static_cast<std::uint8_t>(rgb >> 16);
    data[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
    data[at + 2] = static_cast<std::uint8_t>(rgb);
    return data;
}

// A frame whose AREAFORMAT has its colour at offset 0 and pattern 1, solid, at offset 8. Different
// colours tell the tests which of several frames was taken.
std::vector<TRawChartRecord> FilledFrame(std::uint32_t rgb) {
    return {R(Frame, Zeros(4)), R(Begin), R(AreaFormat, With16(WithRgb(Zeros(16), 0, rgb), 8, 1)), R(End)};
}

// Gives the solid fill's colour without its alpha. With no fill, or one that is not solid, the
// result is 0xFF000000, which no 24-bit colour equals, so a comparison with an expected colour
// fails instead of crashing.
std::uint32_t FillRgb(const IChartFillOptions &fill) {
    const auto *solid =
        fill && fill->ShapeFill() ? dynamic_cast<const TSolidFill *>(fill->ShapeFill()->OwnFill().get()) : nullptr;
    return solid ? ResolveDrawingColor(solid->Color, nullptr).ToArgb() & 0xFFFFFF : 0xFF000000u;
}

// In an axis block each AXISLINEFORMAT names the part, 0 for the axis line and 1 for the major
// gridlines, and the LINEFORMAT right after it gives the line. The order of these pairs therefore
// carries meaning.
TEST(XlsChartModel, AxisAndGridLinesKeepTheirLineFormat) {
    constexpr int Axis = 0x101D, AxcExt = 0x1062, ValueRange = 0x101F, AxisLineFormat = 0x1021;
    auto lineFormat = [](std::uint32_t rgb, int pattern, int weight, int flags) {
        return R(LineFormat, With16(With16(With16(WithRgb(Zeros(12), 0, rgb), 4, pattern), 6, weight), 8, flags));
    };
    auto def =
        LoadDef(Chart({R(AxisParent, Zeros(18)), R(Begin), R(Axis, Zeros(18)), R(Begin), R(AxcExt, Zeros(18)),
                       R(AxisLineFormat, {0, 0}), lineFormat(0xFF0000, 0, 1, 4), R(AxisLineFormat, {1, 0}),
                       lineFormat(0x00FF00, 1, 2, 0), R(End), R(Axis, With16(Zeros(18), 0, 1)), R(Begin),
                       R(ValueRange, Zeros(42)), R(AxisLineFormat, {0, 0}), lineFormat(0, 5, 0, 0), R(End), R(End)}));
    const std::vector<IChartAxis> axes = def->GetAxes({});
    ASSERT_EQ(axes.size(), 1u);
    // Reads through the line's own style without checking it, so the style must be known to be
    // there. The assertion on both styles below comes before the first use for that reason.
    auto rgbOf = [](const IChartLineOptions &line) {
        const auto *solid = dynamic_cast<const TSolidFill *>(line->ShapeLine()->OwnLineStyle()->Fill.get());
        return solid ? ResolveDrawingColor(solid->Color, nullptr).ToArgb() & 0xFFFFFF : 0xFF000000u;
    };
    const TAxisLineOptions &x = *axes[0]->XAxis()->LineOptions;
    ASSERT_TRUE(x.AxisLine && x.MajorGridLines);
    EXPECT_FALSE(x.AxisHidden);
    ASSERT_TRUE(x.AxisLine->ShapeLine()->OwnLineStyle() && x.MajorGridLines->ShapeLine()->OwnLineStyle());
    EXPECT_EQ(rgbOf(x.AxisLine), 0xFF0000u);
    // Weight 1 is 25400 EMU and weight 2 is 38100, as in the width test of the LINEFORMAT record.
    EXPECT_EQ(x.AxisLine->ShapeLine()->OwnLineStyle()->Width.Value(), 25400);
    EXPECT_EQ(rgbOf(x.MajorGridLines), 0x00FF00u);
    EXPECT_EQ(x.MajorGridLines->ShapeLine()->OwnLineStyle()->Width.Value(), 38100);
    EXPECT_EQ(x.MajorGridLines->ShapeLine()->OwnLineStyle()->Dashing.Value(), ldLongDash);
    EXPECT_FALSE(x.MinorGridLines);
    const TAxisLineOptions &y = *axes[0]->YAxis()->LineOptions;
    EXPECT_TRUE(y.AxisHidden);
    // A hidden axis still has a line object, but one that says it has no line. Hidden is thus
    // different from an axis without any line format, such as the minor gridlines above.
    ASSERT_TRUE(y.AxisLine);
    EXPECT_FALSE(y.AxisLine->ShapeLine()->HasLine());
}

TEST(XlsChartModel, ThreeDViewOfTheFirstGroupThatHasOne) {
    constexpr int Chart3D = 0x103A;
    // Rotation 30, elevation -20 (seen from below), distance 15, height 120, depth 150.
    TBytes view = With16(With16(With16(With16(With16(Zeros(14), 0, 30), 2, -20), 4, 15), 6, 120), 8, 150);
    // The CHART3D record lies in the block of the chart group, beside its type record, so the
    // chart has to look through its groups to find the view.
    auto def = LoadDef(Chart({R(AxisParent, Zeros(18)), R(Begin), R(ChartFormat, Zeros(20)), R(Begin), R(Bar, Zeros(6)),
                              R(Chart3D, view), R(End), R(End)}));
    TXlsChart chart(*def, nullptr, {});
    const IChart3DOptions options = chart.Chart3DOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->RotationAngle(), 30);
    EXPECT_EQ(options->Elevation(), -20);
    EXPECT_EQ(options->Perspective(), 15);
    EXPECT_EQ(options->HeightPercent(), 120);
    EXPECT_EQ(options->DepthPercent(), 150);
    // The same chart without the CHART3D is flat, and the options are then null instead of a set
    // of default angles.
    auto flat = LoadDef(Chart(
        {R(AxisParent, Zeros(18)), R(Begin), R(ChartFormat, Zeros(20)), R(Begin), R(Bar, Zeros(6)), R(End), R(End)}));
    EXPECT_FALSE(TXlsChart(*flat, nullptr, {}).Chart3DOptions());
}

// A chart group with its type record. The drawing order is the word at offset 18 of the
// CHARTFORMAT, the field that loading keeps.
std::vector<TRawChartRecord> Group(int type, int drawingOrder) {
    return {R(ChartFormat, With16(Zeros(20), 18, drawingOrder)), R(Begin), R(type, Zeros(6)), R(End)};
}

// The bar group comes first in the stream but has order 1, the line group in the second axis group
// has order 0. The options must come sorted by order, and the plot area must come from the axis
// group of the one drawn first.
TEST(XlsChartModel, GroupsInDrawingOrderAndThePlotAreaOfOrderZero) {
    auto def = LoadDef(Chart(Join({{R(AxisParent, Zeros(18)), R(Begin), R(PlotArea)},
                                   FilledFrame(0x0000FF),
                                   Group(Bar, 1),
                                   {R(End), R(AxisParent, With16(Zeros(18), 0, 1)), R(Begin), R(PlotArea)},
                                   FilledFrame(0xFF0000),
                                   Group(Line, 0),
                                   {R(End)}})));
    TXlsChart chart(*def, nullptr, {});
    const auto groups = chart.ChartOptions();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->ChartType(), ctLine);
    EXPECT_EQ(groups[0]->AxisGroup(), 1);
    EXPECT_EQ(groups[1]->ChartType(), ctBar);
    EXPECT_EQ(FillRgb(chart.PlotArea()->Frame()->Fill()), 0xFF0000u) << "the frame beside the group of order 0";
    EXPECT_FALSE(chart.PlotArea()->Position().Automatic);
    // Compares pointers: two calls give the same object, so the plot area is not built anew each
    // time.
    EXPECT_EQ(chart.PlotArea(), chart.PlotArea()) << "computed once";

    // A chart without any group still gives one entry, of unknown type, so callers can read the
    // first option without checking for an empty list. Its plot area and frame exist too, just
    // without a fill.
    auto none = LoadDef(Chart({}));
    TXlsChart empty(*none, nullptr, {});
    ASSERT_EQ(empty.ChartOptions().size(), 1u);
    EXPECT_EQ(empty.ChartOptions()[0]->ChartType(), ctUnknown);
    EXPECT_FALSE(empty.PlotArea()->Frame()->Fill());
    EXPECT_FALSE(empty.Background());

    // Of two groups of one drawing order the later gives the plot area.
    auto same = LoadDef(Chart(Join({{R(AxisParent, Zeros(18)), R(Begin), R(PlotArea)},
                                    FilledFrame(0x0000FF),
                                    Group(Bar, 1),
                                    {R(End), R(AxisParent, With16(Zeros(18), 0, 1)), R(Begin), R(PlotArea)},
                                    FilledFrame(0xFF0000),
                                    Group(Line, 1),
                                    {R(End)}})));
    TXlsChart tied(*same, nullptr, {});
    EXPECT_EQ(FillRgb(tied.PlotArea()->Frame()->Fill()), 0xFF0000u);
}

// The position of the plot area is in the POS record, but whether it counts as automatic is a flag
// in SHTPROPS.
TEST(XlsChartModel, PlotAreaPositionAutomaticFromSheetProperties) {
    TBytes pos = Zeros(18);
    // The POS fields are four bytes apart from offset 4 on, in 1/4000 of the chart: 400 gives 0.1
    // and 2000 gives 0.5. The body ends after the low half of the last field.
    pos = With16(With16(With16(With16(pos, 4, 400), 8, 800), 12, 2000), 16, 1000);
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        TBytes props = Zeros(4);
        props[0] = automatic ? 0x10 : 0;
        auto def =
            LoadDef(Chart(Join({{R(ShtProps, props), R(AxisParent, Zeros(18)), R(Begin), R(Pos, pos), R(PlotArea)},
                                FilledFrame(0xFFFFFF),
                                Group(Bar, 0),
                                {R(End)}})));
        TXlsChart chart(*def, nullptr, {});
        const TChartPlotAreaPosition &position = chart.PlotArea()->Position();
        // Bit 0x10 of the first byte decides. The rectangle is read either way, so an automatic
        // plot area still tells where it was last placed.
        EXPECT_EQ(position.Automatic, automatic);
        EXPECT_EQ(position.Rectangle.X, 0.1);
        EXPECT_EQ(position.Rectangle.Width, 0.5);
    }
}

// TEXT records serve as titles and as labels. The OBJECTLINK in their block tells which: 1 for the
// chart title, 4 for a label of a series or point. A TEXT right after DEFAULTTEXT is neither,
// since it describes the default text.
TEST(XlsChartModel, TitleLabelsAndBackground) {
    // The colour goes into offset 4 as a 32-bit number with the low byte first, the linked object
    // and the point number into the OBJECTLINK. Further records are put before the END, so they
    // belong to the block of the text.
    auto text = [](int linked, int point, std::uint32_t color = 0, std::vector<TRawChartRecord> more = {}) {
        TBytes data = Zeros(32);
        for (int i = 0; i < 4; ++i)
            data[4 + i] = static_cast<std::uint8_t>(color >> (8 * i));
        std::vector<TRawChartRecord> records{R(TextId, data), R(Begin),
                                             R(ObjectLink, With16(With16(Zeros(6), 0, linked), 4, point))};
        records.insert(records.end(), more.begin(), more.end());
        records.push_back(R(End));
        return records;
    };
    // Two texts have the same link 4, but the first follows DEFAULTTEXT and must not count, so one
    // data label remains. The colour 0xFFCC6633 is stored as 33 66 CC FF, and the title reads as
    // 0x3366CC.
    auto def = LoadDef(Chart(Join({FilledFrame(0x00FF00),
                                   {R(DefaultText, Zeros(2))},
                                   text(4, -1),
                                   text(1, 0, 0xFFCC6633,
                                        {R(ChartAIId, {0, 1, 0, 0, 0, 0, 0, 0}),
                                         R(ChartSeriesTextId, {0, 0, 5, 0, 'T', 'i', 't', 'l', 'e'}),
                                         R(0x1050, {2, 0, 0, 0, 1, 0, 2, 0, 2, 0})}),
                                   text(4, -1),
                                   {R(AxisParent, Zeros(18)), R(Begin)},
                                   Group(Bar, 0),
                                   {R(End)}})));
    TXlsChart chart(*def, nullptr, {});
    ASSERT_TRUE(chart.Title());
    EXPECT_EQ(chart.Title()->LinkKind(), loChartTitle);
    EXPECT_EQ(FillRgb(chart.Title()->TextOptions()->TextFill()), 0x3366CCu) << "red lowest, the fourth byte ignored";
    ASSERT_EQ(chart.Title()->TextValues().size(), 1u);
    const TRichString &typed = chart.Title()->TextValues()[0].RichText;
    EXPECT_EQ(typed.Text, u"Title");
    // The 0x1050 record holds two runs, from character 0 and from character 2. The title text and
    // its runs come from different records and are joined into one rich string.
    ASSERT_EQ(typed.Runs.size(), 2u) << "the runs of the title's ALRUNS";
    EXPECT_EQ(typed.Runs[1].FirstChar, 2);
    EXPECT_EQ(chart.DataLabels().size(), 1u) << "the text after DEFAULTTEXT is no label";
    ASSERT_TRUE(chart.Background());
    EXPECT_EQ(FillRgb(chart.Background()->Fill()), 0x00FF00u);
    // Kept so that the pointer can be compared after the refused calls.
    const IDataLabel title = chart.Title();
    // Changes that the xls model does not support must throw with their exact message instead of
    // doing nothing silently. The arguments are mostly null, since the refusal does not depend on
    // them.
    const struct {
        std::function<void()> Call;
        std::u16string Message;
    } refused[] = {
        {[&] { chart.SetBackground(nullptr); }, u"Setting the background is not implemented for xls files."},
        {[&] { chart.SetDefaultFont(EmptyChartFont()); }, u"Setting the default font is not supported in xls files."},
        {[&] { chart.SetPlotArea(nullptr); }, u"SetPlotArea is not implemented for xls files."},
        {[&] { chart.SetTitle(nullptr); }, u"SetTitle is not implemented for xls files."},
        {[&] { chart.SetLegend(nullptr); }, u"Setting the chart legend is not implemented for xls files."},
        {[&] { chart.SetChartAxis(nullptr); }, u"SetChartAxis is not implemented for xls files."},
        {[&] { chart.SetChartOptions(1, nullptr); }, u"SetChartOptions is not supported in xls charts."},
        {[&] { chart.AddSubchart(nullptr); }, u"AddSubchart is not supported in xls files."},
        {[&] { chart.GetSubchartSeries(1, 1, true, true, true); }, u"This method is not implemented in xls charts."},
        {[&] { chart.SetSubchartSeries(1, 1, TChartSeries()); }, u"This method is not implemented in xls charts."},
    };
    for (const auto &c : refused)
        try {
            c.Call();
            ADD_FAILURE() << "refusal " << &c - refused;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    EXPECT_EQ(chart.Title(), title) << "the title read from the file stays";
    EXPECT_EQ(FillRgb(chart.Background()->Fill()), 0x00FF00u);
    EXPECT_EQ(chart.SubchartCount(), 1);
    EXPECT_EQ(chart.SubchartSeriesCount(7), 0);
}

// The style is not in the CHART block but in a chain record after it, passed to the chart as a
// separate list. Without that list's record, or with a token out of range, the style is 2.
TEST(XlsChartModel, ChartStyleFromTheTrailingExtensionChain) {
    auto def = LoadDef(Chart({R(AxisParent, Zeros(18)), R(Begin), R(ChartFormat, Zeros(20)), R(End)}));
    // A style token of chain type 2; -1: no extension record after the chart.
    const struct {
        // The tokens 1 to 48 give 101 to 148. The tokens 0 and 49 lie just outside, and 101 and
        // 148 show that a finished style number is not accepted as a token.
        int Token, Style;
    } cases[] = {{-1, 2}, {0, 2}, {1, 101}, {48, 148}, {49, 2}, {100, 2}, {101, 2}, {148, 2}};
    for (const auto &c : cases) {
        TMiscRecordList trailing;
        if (c.Token >= 0)
            trailing.AddRecord(
                std::make_unique<TxBaseRecord>(CrtMlFrt, With16(With16(With16(Zeros(29), 18, 2), 22, 3), 24, c.Token)));
        TXlsChart chart(*def, nullptr, {}, &trailing);
        EXPECT_EQ(chart.ChartStyle(), c.Style) << c.Token;
        // A style that was set takes the place of the one from the records, in every case,
        // including those where the default was in use.
        chart.SetChartStyle(7);
        EXPECT_EQ(chart.ChartStyle(), 7);
    }
}

// One DATAFORMAT block with a record for each kind of option, all with values that are not the
// defaults, so an option that is not read shows up.
TEST(XlsChartModel, SeriesOptionsOfTheDataFormatBlock) {
    // The marker has its second colour at offset 4, its type at 8, its flags at 10 and its size at
    // 16. The flags 0x30 set bits 4 and 5, which switch off the fill and the border, so the colour
    // given has no effect on the fill.
    TBytes marker = With16(With16(WithRgb(Zeros(20), 4, 0x123456), 8, cmtTriangle), 10, 0x30);
    marker = With16(marker, 16, 140);
    auto def = LoadDef(Chart(
        Join({{Series(), R(Begin), DataFormat(0), R(Begin),
               R(LineFormat, With16(With16(WithRgb(Zeros(12), 0, 0x0000FF), 4, 1), 8, 0)),
               R(AreaFormat, With16(With16(WithRgb(Zeros(16), 0, 0x00FFFF), 8, 1), 10, 2)), R(MarkerFormat, marker),
               R(SerFmt, {5, 0}), R(PieFormat, {25, 0}), R(End), R(End), R(AxisParent, Zeros(18)), R(Begin)},
              Group(Line, 0),
              {R(End)}})));
    TXlsChart chart(*def, nullptr, {});
    const IChartSeries series = chart.GetSeries(1, false, true, false);
    // The DATAFORMAT holds 0xFFFF as its point number, which is -1 here and stands for the series
    // as a whole.
    const TChartSeriesOptions *options = series->PointOptions().Find(-1);
    ASSERT_TRUE(options);
    ASSERT_TRUE(options->Line());
    EXPECT_FALSE(options->Line()->AutomaticLine());
    EXPECT_EQ(options->Line()->ShapeLine()->OwnLineStyle()->Dashing.Value(), ldLongDash);
    ASSERT_TRUE(options->Fill());
    EXPECT_EQ(FillRgb(options->Fill()), 0x00FFFFu);
    EXPECT_TRUE(options->Fill()->InvertIfNegative());
    ASSERT_TRUE(options->MarkerOptions());
    EXPECT_EQ(options->MarkerOptions()->MarkerType, cmtTriangle);
    EXPECT_EQ(options->MarkerOptions()->Size, 140);
    EXPECT_EQ(options->MarkerOptions()->MarkerFill->FillType(), ftNoFill) << "bit 4: no fill";
    EXPECT_FALSE(options->MarkerOptions()->BorderLine->ShapeLine()->HasLine()) << "bit 5: no border";
    ASSERT_TRUE(options->MiscOptions());
    // The SERFMT value 5 has bits 0 and 2 set, for the smoothed line and the shadow. Bit 1, for 3D
    // bubbles, is clear.
    EXPECT_TRUE(options->MiscOptions()->Smoothed);
    EXPECT_TRUE(options->MiscOptions()->Shadow);
    EXPECT_FALSE(options->MiscOptions()->Bubble3D);
    ASSERT_TRUE(options->PieOptions());
    EXPECT_EQ(options->PieOptions()->Explosion, 25);
    // The group's own formatting is the data format of its block.
    EXPECT_FALSE(chart.ChartOptions()[0]->SeriesOptions());
}

// A GELFRAME whose picture fill carries its picture (a 1x1 PNG) in the table, and the picture's size.
TBytes PictureFillTable(std::uint32_t widthEmu, std::uint32_t heightEmu) {
    const TBytes png{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                     0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                     0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78,
                     0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xC9, 0xFE, 0x92,
                     0xEF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    auto put32 = [](TBytes &b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    TBytes props;
    // Adds one property of six bytes: the id word and a 32-bit value. The upper two bits of the
    // word are flags.
    auto prop = [&](int word, std::uint32_t op) {
        props.push_back(static_cast<std::uint8_t>(word));
        props.push_back(static_cast<std::uint8_t>(word >> 8));
        put32(props, op);
    };
    prop(0x0180, 3); // picture fill
    // The word 0xC186 is property 0x0186 with both flag bits set. Its value is then not the
    // content but the length of the data, which follows behind the whole list of properties.
    prop(0xC186, static_cast<std::uint32_t>(png.size()));
    prop(0x0189, widthEmu);
    prop(0x018A, heightEmu);
    // The picture goes in after the last six-byte property. Put between them, its bytes would be
    // read as further properties.
    props.insert(props.end(), png.begin(), png.end());
    TBytes table{0x43, 0x00, 0x0B, 0xF0}; // version 3, four properties, OPT
    // The length covers the four properties, 24 bytes, and the picture data together.
    put32(table, static_cast<std::uint32_t>(props.size()));
    table.insert(table.end(), props.begin(), props.end());
    return table;
}

// A picture marker has no marker type of its own in the older records: the MARKERFORMAT says
// square here, and the picture fill beside it turns the marker into a picture.
TEST(XlsChartModel, PictureMarkersTakeTheFillsPictureAndItsSize) {
    TBytes marker = With16(With16(Zeros(20), 8, cmtSquare), 16, 140);
    auto def =
        LoadDef(Chart(Join({{Series(), R(Begin), DataFormat(0), R(Begin), R(GelFrame, PictureFillTable(254000, 127000)),
                             R(MarkerFormat, marker), R(End), R(End), R(AxisParent, Zeros(18)), R(Begin)},
                            Group(Line, 0),
                            {R(End)}})));
    TXlsChart chart(*def, nullptr, {});
    const IChartSeries series = chart.GetSeries(1, false, true, false);
    const TChartSeriesOptions *options = series->PointOptions().Find(-1);
    ASSERT_TRUE(options && options->MarkerOptions());
    const TChartSeriesMarkerOptions &m = *options->MarkerOptions();
    EXPECT_EQ(m.MarkerType, cmtPicture);
    EXPECT_FALSE(m.AutomaticFill);
    EXPECT_EQ(m.MarkerFill->FillType(), ftBlip);
    // The size in the table is in EMU and the result in points: 254000 / 12700 is 20 and 127000 /
    // 12700 is 10.
    EXPECT_DOUBLE_EQ(m.PictureSize.Width, 20);
    EXPECT_DOUBLE_EQ(m.PictureSize.Height, 10);
}

// Each direction of the error bars is a SERIES record of its own, linked to its parent by
// SERPARENT. The model has to join up to two of them into one set of bars for an axis.
TEST(XlsChartModel, ErrorBarsFromTheLinkedSeries) {
    // The first byte is the direction, where 1 is plus on X, 3 plus on Y and 4 minus on Y. The
    // second is the source, 1 for a percentage and 2 for a fixed value. The third switches the end
    // caps on, and the value is a double at offset 4.
    auto bars = [](int direction, int source, double value) {
        TBytes data = Zeros(14);
        data[0] = static_cast<std::uint8_t>(direction);
        data[1] = static_cast<std::uint8_t>(source);
        data[2] = 1;
        std::memcpy(data.data() + 4, &value, 8);
        return std::vector<TRawChartRecord>{Series(), R(Begin), R(SerParent, {1, 0}), R(SerAuxErrBar, data), R(End)};
    };
    auto def = LoadDef(Chart(Join({{Series(), R(Begin), DataFormat(0), R(End)},
                                   bars(1, 2, 1.5),
                                   bars(4, 1, 10),
                                   bars(3, 1, 10),
                                   {R(AxisParent, Zeros(18)), R(Begin)},
                                   Group(Line, 0),
                                   {R(End)}})));
    TXlsChart chart(*def, nullptr, {});
    // Four SERIES records are in the stream, but the three with a SERPARENT belong to the first
    // and are not counted.
    ASSERT_EQ(chart.SeriesCount(), 1);
    IChartSeries series = chart.GetSeries(1, true, false, true);
    ASSERT_TRUE(series->XErrorBars());
    EXPECT_EQ(series->XErrorBars()->Direction, ebdX);
    EXPECT_EQ(series->XErrorBars()->BarType, ebbPlus);
    EXPECT_EQ(series->XErrorBars()->ErrorType, ebeFixedValue);
    EXPECT_EQ(series->XErrorBars()->ErrorValue, 1.5);
    EXPECT_EQ(series->XErrorBars()->EndCaps, 1);
    // The minus bars come before the plus bars here, and the two still have to be joined into one
    // set that shows both.
    ASSERT_TRUE(series->YErrorBars());
    EXPECT_EQ(series->YErrorBars()->BarType, ebbBoth) << "minus then plus";
    EXPECT_EQ(series->YErrorBars()->ErrorType, ebePercentage);
    // Deleting the series takes its three linked series with it.
    chart.DeleteSeries(1);
    EXPECT_EQ(chart.SeriesCount(), 0);
    // The same number of records as a chart built without any series, so no part of the four
    // blocks was left behind.
    EXPECT_EQ(Written(*def).size(),
              Chart(Join({{R(AxisParent, Zeros(18)), R(Begin)}, Group(Line, 0), {R(End)}})).size());
}

} // namespace
} // namespace sheet
