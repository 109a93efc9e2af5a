// The records of a chart substream as a tree: every BEGIN ... END block hangs under the record
// before it. Records keep their bytes as read and are written back so; the classes below read the
// fixed fields the chart model needs. Each interpreted class has a fixed shortest length, checked
// when the record is made, so the accessors never read past the data.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/charts/ChartLayout.h"
#include "sheet/model/charts/ChartSeriesOptions.h"
#include "sheet/model/charts/DataLabels.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/workbook/records/BaseRecordList.h"

namespace sheet {

class TChartCache;
class TChartAIRecord;
class TEscherOPTRecord;
class IFormatsWorkbook;
class TChartSeriesRecord;

constexpr int ChartRecordId = 0x1002;
constexpr int ChartBeginId = 0x1033;
constexpr int ChartEndId = 0x1034;
constexpr int ChartSeriesId = 0x1003;
constexpr int ChartAIId = 0x1051;
constexpr int ChartSeriesTextId = 0x100D;
constexpr int ChartSerToCrtId = 0x1045;
constexpr int ChartDataFormatId = 0x1006;
constexpr int ChartTextId = 0x1025;
constexpr int ChartObjectLinkId = 0x1027;
constexpr int ChartIFmtId = 0x104E;
constexpr int ShtPropsRecordId = 0x1044;

// The MS-XLS name of a chart record id, "0xNNNN" for ids without one.
std::u16string ChartRecordName(int id);

class TChartRecordList;

class TChartBaseRecord : public TxBaseRecord {
public:
    TChartBaseRecord(int id, TBytes data);
    TChartBaseRecord(const TChartBaseRecord &other); // the copy has no block
    ~TChartBaseRecord() override;
    std::u16string ClassName() const override { return u"TChartBaseRecord"; }

    TChartRecordList *Children() const { return FChildren.get(); }
    void SetChildren(std::unique_ptr<TChartRecordList> children);
    std::unique_ptr<TChartRecordList> TakeChildren() { return std::move(FChildren); }

    // Adapter error 0 for a record with a block: blocks are copied with their cache.
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override;
    // A copy with its block, the block's lists bound to cache.
    virtual std::unique_ptr<TChartBaseRecord> CopyToList(TChartCache *cache, const TSheetInfo *sheetInfo) const;

    // The last record of class T among the block's direct children.
    template <class T> T *Last() const;
    template <class T> std::vector<T *> All() const;

private:
    std::unique_ptr<TChartRecordList> FChildren;
};

// The class of every chart record that may own a block.
class TxChartBaseRecord : public TChartBaseRecord {
public:
    using TChartBaseRecord::TChartBaseRecord;
    std::u16string ClassName() const override { return u"TxChartBaseRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override;
};

// A chart record class of its own: copies keep the class.
template <class Self, class Base = TxChartBaseRecord> class TChartRecordOf : public Base {
public:
    using Base::Base;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<Self>(static_cast<const Self &>(*this));
    }
};

// The records of one block in file order; AI and SERIES records entering or leaving any list of a
// chart enter or leave the chart's cache.
class TChartRecordList : public TBaseRecordList<TBaseRecord> {
public:
    explicit TChartRecordList(TChartCache *cache) : FCache(cache) {}
    ~TChartRecordList() override;
    std::u16string ClassName() const override { return u"TChartRecordList"; }

    TChartCache *Cache() const { return FCache; }
    void RecordAdded(TBaseRecord *record, int index) override;
    void RecordRemoved(TBaseRecord *record, int index) override;
    // Copies every record into a new list on cache.
    std::unique_ptr<TChartRecordList> CopyOnCache(TChartCache *cache, const TSheetInfo *sheetInfo) const;
    int IndexOf(const TBaseRecord *record) const;
    TBaseRecord *At(int index) const { return index >= 0 && index < Count() ? ItemAt(index) : nullptr; }

private:
    TChartCache *FCache; // not owned
};

template <class T> T *TChartBaseRecord::Last() const {
    if (!FChildren)
        return nullptr;
    for (int i = FChildren->Count() - 1; i >= 0; --i)
        if (auto *r = dynamic_cast<T *>(FChildren->ItemAt(i)))
            return r;
    return nullptr;
}

template <class T> std::vector<T *> TChartBaseRecord::All() const {
    std::vector<T *> out;
    if (FChildren)
        for (int i = 0; i < FChildren->Count(); ++i)
            if (auto *r = dynamic_cast<T *>(FChildren->ItemAt(i)))
                out.push_back(r);
    return out;
}

// Structure records.

class TChartChartRecord : public TChartRecordOf<TChartChartRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
};
class TBeginRecord : public TChartRecordOf<TBeginRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
};
class TEndRecord : public TChartRecordOf<TEndRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
};
class TChartAttachedLabelRecord : public TChartRecordOf<TChartAttachedLabelRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
};
class TChartPlotAreaRecord : public TChartRecordOf<TChartPlotAreaRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
};

// BAR, LINE, PIE, AREA, SCATTER, RADAR and SURF: the type record of a chart group.
class TChartFormatBaseRecord : public TxChartBaseRecord {
public:
    using TxChartBaseRecord::TxChartBaseRecord;
};
template <class Self> class TChartFormatOf : public TChartRecordOf<Self, TChartFormatBaseRecord> {
public:
    using TChartRecordOf<Self, TChartFormatBaseRecord>::TChartRecordOf;
};

class TChartBarRecord : public TChartFormatOf<TChartBarRecord> {
public:
    using TChartFormatOf::TChartFormatOf;
    int Overlap() const { return Int16At(0); }
    int Gap() const { return Int16At(2); }
    int Flags() const { return UInt16At(4); }
};
class TChartLineRecord : public TChartFormatOf<TChartLineRecord> {
public:
    using TChartFormatOf::TChartFormatOf;
    int Flags() const { return UInt16At(0); }
};
class TChartAreaRecord : public TChartFormatOf<TChartAreaRecord> {
public:
    using TChartFormatOf::TChartFormatOf;
    int Flags() const { return UInt16At(0); }
};
class TChartPieRecord : public TChartFormatOf<TChartPieRecord> {
public:
    using TChartFormatOf::TChartFormatOf;
    int FirstSliceAngle() const { return UInt16At(0); }
    int DonutHole() const { return UInt16At(2); }
    int Flags() const { return UInt16At(4); }
};
class TChartScatterRecord : public TChartFormatOf<TChartScatterRecord> {
public:
    using TChartFormatOf::TChartFormatOf;
    int BubbleSizeRatio() const { return UInt16At(0); }
    int BubbleSizeKind() const { return UInt16At(2); }
    int Flags() const { return UInt16At(4); }
};
class TChartRadarRecord : public TChartFormatOf<TChartRadarRecord> {
public:
    using TChartFormatOf::TChartFormatOf;
};
class TChartSurfaceRecord : public TChartFormatOf<TChartSurfaceRecord> {
public:
    using TChartFormatOf::TChartFormatOf;
};

class TChart3DRecord : public TChartRecordOf<TChart3DRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Rotation() const { return UInt16At(0); }
    int Elevation() const { return Int16At(2); }
    int Distance() const { return UInt16At(4); }
    int Height() const { return UInt16At(6); }
    int Depth() const { return UInt16At(8); }
    int Flags() const { return UInt16At(12); }
};

class TChartLegendRecord;

class TChartChartFormatRecord : public TChartRecordOf<TChartChartFormatRecord> {
public:
    // Clears the reserved bytes 0 to 15 and all but bit 0 of the flags.
    TChartChartFormatRecord(int id, TBytes data);
    bool VariedColors() const { return (UInt16At(16) & 1) != 0; }
    int DrawingOrder() const { return UInt16At(18); }
    TChartFormatBaseRecord *TypeRecord() const { return Last<TChartFormatBaseRecord>(); }
    TChart3DRecord *Chart3D() const { return Last<TChart3DRecord>(); }
    TChartLegendRecord *Legend() const { return Last<TChartLegendRecord>(); }
};

class TChartFrameRecord;

class TChartAxisParentRecord : public TChartRecordOf<TChartAxisParentRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int AxisGroup() const { return UInt16At(0); }
    TChartRelativeRectangle Rectangle() const;
    // The FRAME right after the last PLOTAREA of the block.
    TChartFrameRecord *PlotAreaFrame() const;
};

class TChartCrtLineRecord : public TChartRecordOf<TChartCrtLineRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Kind() const { return UInt16At(0); }
};
class TChartDropBarRecord : public TChartRecordOf<TChartDropBarRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Gap() const { return UInt16At(0); }
};
class TChartDefaultTextRecord : public TChartRecordOf<TChartDefaultTextRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int TextKind() const { return UInt16At(0); }
};

class TChartLegendRecord : public TChartRecordOf<TChartLegendRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    TChartRelativeRectangle Rectangle() const;
    int Docking() const { return Data[16]; }
    // 7 (not docked) when a layout or the frame says so, else the docking byte.
    int Position() const;
    bool Overlays() const;
    // The manual layout of the block's CRTLAYOUT12, empty without one.
    NullableTChartRelativeRectangle Layout() const;
};

class TChartLegendXnRecord : public TChartRecordOf<TChartLegendXnRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int EntryIndex() const { return Int16At(0); }
    bool Deleted() const { return (UInt16At(2) & 1) != 0; }
    bool HasOwnLabel() const { return (UInt16At(2) & 2) != 0; }
};

class TChartShtPropsRecord : public TChartRecordOf<TChartShtPropsRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int EmptyCellMode() const { return Data[2]; }
    bool ShowHiddenData() const { return (Data[0] & 2) == 0; }
    bool AlwaysAutomaticPlotArea() const { return (Data[0] & 0x10) != 0; }
};

class TChartSerParentRecord : public TChartRecordOf<TChartSerParentRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int ParentSeries() const { return UInt16At(0); } // 1-based
};

class TChartPlotGrowthRecord : public TChartRecordOf<TChartPlotGrowthRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    double Horizontal() const { return UInt32At(0) / 65536.0; }
    double Vertical() const { return UInt32At(4) / 65536.0; }
};

// Future-record blocks: the object kind after the 12-byte header... of which only the first 4
// bytes (id and flags) come before it.
class TStartBlockRecord : public TChartRecordOf<TStartBlockRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int ObjectKind() const { return UInt16At(4); }
};
class TEndBlockRecord : public TChartRecordOf<TEndBlockRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int ObjectKind() const { return UInt16At(4); }
};

// Axis records.

class TChartAxisRecord : public TChartRecordOf<TChartAxisRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int AxisType() const { return UInt16At(0); } // 0 category, 1 value, 2 series
};
class TChartTickRecord : public TChartRecordOf<TChartTickRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int MajorTickType() const { return Data[0]; }
    int MinorTickType() const { return Data[1]; }
    int LabelPosition() const { return Data[2]; }
    int BackgroundMode() const { return Data[3]; }
    std::uint32_t Color() const { return UInt32At(4) & 0xFFFFFF; }
    int Rotation() const { return UInt16At(28); }
};
class TChartValueRangeRecord : public TChartRecordOf<TChartValueRangeRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    double Min() const { return DoubleAt(0); }
    double Max() const { return DoubleAt(8); }
    double Major() const { return DoubleAt(16); }
    double Minor() const { return DoubleAt(24); }
    double Cross() const { return DoubleAt(32); }
    int Flags() const { return UInt16At(40); }
    double DoubleAt(std::size_t offset) const;
};
class TChartCatSerRangeRecord : public TChartRecordOf<TChartCatSerRangeRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int CrossingPoint() const { return UInt16At(0); }
    int LabelFrequency() const { return UInt16At(2); }
    int MarkFrequency() const { return UInt16At(4); }
    int Flags() const { return UInt16At(6); }
};
class TChartAxisLineFormatRecord : public TChartRecordOf<TChartAxisLineFormatRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Which() const { return UInt16At(0); }
};
class TChartIFmtRecord : public TChartRecordOf<TChartIFmtRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int FormatIndex() const { return UInt16At(0); }
};
class TChartAxcExtRecord : public TChartRecordOf<TChartAxcExtRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Min() const { return UInt16At(0); }
    int Max() const { return UInt16At(2); }
    int MajorUnit() const { return UInt16At(4); }
    int MajorTimeUnit() const { return UInt16At(6); }
    int MinorUnit() const { return UInt16At(8); }
    int MinorTimeUnit() const { return UInt16At(10); }
    int BaseUnit() const { return UInt16At(12); }
    int Flags() const { return UInt16At(16); }
};

// Format, text and layout records.

class TChartDataFormatRecord : public TChartRecordOf<TChartDataFormatRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Point() const { return UInt16At(0) == 0xFFFF ? -1 : UInt16At(0); }
    int SeriesIndex() const { return UInt16At(2); }
    void SetSeriesIndex(int index) { SetUInt16At(2, static_cast<std::uint16_t>(index)); }
    int SeriesOrder() const { return UInt16At(4); }
    // The formatting its block gives the point or, for point -1, the whole series.
    std::unique_ptr<TChartSeriesOptions> SeriesOptions(const IFormatsWorkbook *workbook) const;
};

class TChartLineFormatRecord : public TChartRecordOf<TChartLineFormatRecord> {
public:
    // Keeps the automatic-colour flag and the automatic colour index in step.
    TChartLineFormatRecord(int id, TBytes data);
    std::uint32_t Color() const { return UInt32At(0) & 0xFFFFFF; }
    int Pattern() const { return UInt16At(4); }
    int Weight() const { return Int16At(6); }
    int Flags() const { return UInt16At(8); }
    int ColorIndex() const { return UInt16At(10); }
    bool Automatic() const { return (Flags() & 1) != 0; }
    bool AxisOn() const { return (Flags() & 4) != 0; }
    bool NoLine() const { return Pattern() == 5; }
    // The line width in EMU.
    int WidthEmu() const;
    // A solid line of the colour, weight and dash; absent for the no-line pattern.
    IChartLineOptions LineOptions() const;
    // The same, automatic when the record says so.
    IChartSeriesLineOptions LineOptionsWithAuto() const;
};

class TChartMarkerFormatRecord : public TChartRecordOf<TChartMarkerFormatRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    std::uint32_t Foreground() const { return UInt32At(0) & 0xFFFFFF; }
    std::uint32_t Background() const { return UInt32At(4) & 0xFFFFFF; }
    int MarkerType() const { return UInt16At(8); }
    int Flags() const { return UInt16At(10); }
    int Size() const { return UInt16At(16); }
    bool Automatic() const { return (Flags() & 1) != 0; }
    bool NoFill() const { return (Flags() & 0x10) != 0; }
    bool NoBorder() const { return (Flags() & 0x20) != 0; }
    // A solid line of the foreground colour, 12700 EMU wide.
    IChartLineOptions BorderLine() const;
};

class TChartAreaFormatRecord : public TChartRecordOf<TChartAreaFormatRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    std::uint32_t Foreground() const { return UInt32At(0) & 0xFFFFFF; }
    std::uint32_t Background() const { return UInt32At(4) & 0xFFFFFF; }
    int Pattern() const { return UInt16At(8); }
    bool Automatic() const { return (UInt16At(10) & 1) != 0; }
    bool InvertIfNegative() const { return (UInt16At(10) & 2) != 0; }
    // The foreground colour, filled unless the pattern is 0.
    IChartSeriesFillOptions FillOptions() const;
};

class TChartPieFormatRecord : public TChartRecordOf<TChartPieFormatRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Explosion() const { return UInt16At(0); }
};
class TChartSerFmtRecord : public TChartRecordOf<TChartSerFmtRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Flags() const { return UInt16At(0); }
};
class TChartFrameRecord : public TChartRecordOf<TChartFrameRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    bool AutoSize() const { return (UInt16At(2) & 1) != 0; }
    bool AutoPosition() const { return (UInt16At(2) & 2) != 0; }
    // The frame its block describes; see BlockFrameOptions.
    IChartFrameOptions FrameOptions(const IFormatsWorkbook *workbook, bool automaticLine) const {
        return BlockFrameOptions(*this, workbook, automaticLine);
    }
    // The line and fill of owner's block (a FRAME or a DROPBAR), later records overriding earlier
    // ones; automaticLine says whether drawing properties without a line leave the line shown.
    static IChartFrameOptions BlockFrameOptions(const TChartBaseRecord &owner, const IFormatsWorkbook *workbook,
                                                bool automaticLine);
    // The same of the records first to end (not included) of a block.
    static IChartFrameOptions RunFrameOptions(const TChartRecordList &block, int first, int end,
                                              const IFormatsWorkbook *workbook, bool automaticLine);
};
// A drawing property table of a chart element (an OfficeArt OPT record with its header) that may
// run on into the records after it in its block.
class TChartGelFrameRecord : public TChartRecordOf<TChartGelFrameRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    // The table that starts here, at index of block, fed with the whole data of the records after
    // it while it is incomplete; last is the index of the last record it took. Adapter error 20
    // when the block ends first or a record that is not a plain data record comes.
    std::unique_ptr<TEscherOPTRecord> PropertyTable(const TChartRecordList &block, int index, int &last) const;
};

// Refuses (adapter error 20) a chart element whose GELFRAME property table does not complete
// within the element's block, in every block of the tree under list.
void CheckGelFrames(const TChartRecordList &list);

// The fill of a property table, pictures included; nil when the table names none.
IShapeFill GelFrameFill(const TEscherOPTRecord &table, const IFormatsWorkbook *workbook);

class TChartLineFormatRecord;
class TChartAreaFormatRecord;

// The checksum Office keeps in a SHAPEPROPSSTREAM of the line and area formats it stands beside:
// the area counts when it is not automatic and no GELFRAME came.
std::uint32_t ShapePropsChecksum(const TChartLineFormatRecord &line, const TChartAreaFormatRecord *area,
                                 bool gelFrameMet);

class TChartShapePropsStreamRecord : public TChartRecordOf<TChartShapePropsStreamRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    bool HasContext() const { return DataLength() >= 16; }
    int Context() const { return HasContext() ? UInt16At(12) : 0; }
    // The owner element the properties are for: series formats and other owners count apart.
    int SeriesContextKind() const;
    int ContextKind() const;
    std::uint32_t Checksum() const { return DataLength() >= 20 ? UInt32At(16) : 0; }
    // The DrawingML text: the 32-bit length, bounded by the data the record holds.
    std::string Xml() const;
    // Whether the properties give no fill, and no line; both true without properties. Read once
    // and kept (shared by shallow copies); the XML reader's error when the text is no XML.
    bool NoFill() const { return Parsed().NoFill; }
    bool NoLine() const { return Parsed().NoLine; }
    // The stream's properties apply to the line and area formats whose checksum it keeps.
    bool Matches(const TChartLineFormatRecord &line, const TChartAreaFormatRecord *area, bool gelFrameMet) const {
        return Checksum() == ShapePropsChecksum(line, area, gelFrameMet);
    }

private:
    struct TParsedProperties {
        bool NoFill = true, NoLine = true;
    };
    const TParsedProperties &Parsed() const;
    mutable std::shared_ptr<TParsedProperties> FParsed;
};

class TChartTextRecord : public TChartRecordOf<TChartTextRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int HorizontalAlignment() const { return Data[0]; }
    int VerticalAlignment() const { return Data[1]; }
    int BackgroundMode() const { return Data[2]; }
    std::uint32_t TextColor() const { return UInt32At(4) & 0xFFFFFF; }
    int X() const { return static_cast<int>(UInt32At(8)); }
    int Y() const { return static_cast<int>(UInt32At(12)); }
    int Flags() const { return UInt16At(24); }
    int LabelPosition() const { return UInt16At(28) & 0x0F; }
    int Rotation() const { return Data[30]; }
    // The place of the text: the POS record's first corner, else x and y clamped to 0..4000.
    TChartTextPosition Position() const;
    // The linked object (1 chart title, 2 value axis, 3 category axis, 4 data label ...), 0 without.
    int LinkedObject() const;
    int LinkedSeries() const;
    int LinkedPoint() const;
};

class TChartFontXRecord : public TChartRecordOf<TChartFontXRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int FontIndex() const { return UInt16At(0); }
};

// The font indexes in the data of a FONTX, FBI, FBI2 or ALRUNS record, passed through map; a chart
// copied to another workbook names its fonts by that workbook's indexes. Other records are left as
// they are.
void MapChartFontIndexes(int id, TBytes &data, const std::function<int(int)> &map);
// The number-format index of an IFMT record passed through map, for the same reason; other records
// are left as they are.
void MapChartNumberFormatIndexes(int id, TBytes &data, const std::function<int(int)> &map);

class TChartObjectLinkRecord : public TChartRecordOf<TChartObjectLinkRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int LinkedObject() const { return UInt16At(0); }
    int Series() const { return UInt16At(2); }
    int Point() const { return Int16At(4); }
};

class TChartPosRecord : public TChartRecordOf<TChartPosRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int X1() const { return Int16At(4); }
    int Y1() const { return Int16At(8); }
    int X2() const { return Int16At(12); }
    int Y2() const { return Int16At(16); }
    TChartRelativeRectangle Rectangle() const;
};

class TChartALRunsRecord : public TChartRecordOf<TChartALRunsRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    struct TRun {
        int FirstChar;
        int FontIndex;
    };
    std::vector<TRun> Runs() const; // the runs the data holds
};

class TChartSerAuxErrBarRecord : public TChartRecordOf<TChartSerAuxErrBarRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Direction() const { return Data[0]; }
    int Source() const { return Data[1]; }
    bool Caps() const { return Data[2] != 0; }
    double Value() const;
    bool IsXDirection() const { return Direction() == 1 || Direction() == 2; }
    // ebbPlus, ebbMinus, or ebbNone for a direction the record does not name.
    int PlusMinusKind() const;
};

class TChartDataLabExtContentsRecord : public TChartRecordOf<TChartDataLabExtContentsRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Flags() const { return DataLength() > 12 ? Data[12] : 0; }
    std::u16string Separator() const;
};

class TCrtLayout12Record : public TChartRecordOf<TCrtLayout12Record> {
public:
    using TChartRecordOf::TChartRecordOf;
    int Checksum() const { return static_cast<int>(UInt32At(12)); }
    int AutoLayoutType() const { return (UInt16At(16) >> 1) & 0x0F; }
    int Mode(int i) const { return Int16At(18 + 2 * i); } // x, y, width, height
    double Value(int i) const;
    bool AllModesAutomatic() const;
    TChartRelativeRectangle Layout() const;
};

class TCrtLayout12ARecord : public TChartRecordOf<TCrtLayout12ARecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    bool InnerArea() const { return (Data[16] & 1) != 0; }
    int Corner(int i) const { return Int16At(18 + 2 * i); }
    int Mode(int i) const { return Int16At(26 + 2 * i); }
    double Value(int i) const;
    bool XYAutomatic() const { return UInt32At(26) == 0; }
    bool Matches(const TChartPosRecord &pos) const;
    TChartRelativeRectangle Layout() const;
};

// Never owns a block.
class TCrtMlFrtRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TCrtMlFrtRecord"; }
    int ChainLength() const { return DataLength() >= 16 ? static_cast<int>(UInt32At(12)) : 0; }
    int ChainType() const { return DataLength() >= 20 ? UInt16At(18) : -1; }
    int ChartStyle(int current) const;
    int MarkerType(int current) const;
    // 0 gaps, 2 span; -1 when the chain says nothing.
    int EmptyCellMode() const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override;
};

// The record object for an id of a chart substream; adapter error 4 naming the record when it is
// shorter than its class reads.
std::unique_ptr<TxBaseRecord> CreateChartRecord(int id, TBytes data);

// The shortest data a chart record id may have; 0 for records kept without reading.
int ChartRecordMinLength(int id);

} // namespace sheet
