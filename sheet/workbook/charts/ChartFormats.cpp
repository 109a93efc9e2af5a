// The look of chart elements as the BIFF8 format records describe it (LINEFORMAT, AREAFORMAT,
// MARKERFORMAT, PIEFORMAT, SERFMT), with the GELFRAME and SHAPEPROPSSTREAM records Office keeps
// beside them, turned into the chart model's line, fill, frame and series options.
#include "sheet/model/charts/ChartSeries.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/workbook/charts/ChartRecords.h"
#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {

namespace {

// One point in EMU. BorderLine gives this width to every marker border it makes.
constexpr int MarkerBorderWidth = 12700;
// The first is a property id to look up in a GELFRAME's table; the second is a value that property
// can have.
constexpr int FillTypeProperty = 0x0180, PictureFillType = 3;
// The size of a fill's picture, in EMU.
constexpr int FillWidthProperty = 0x0189, FillHeightProperty = 0x018A;
constexpr double EmuPerPoint = 12700;

// Red is in the lowest byte, so 0x00FF00 is pure green and 0xFF0000 pure blue.
TUIColor RgbColor(std::uint32_t rgb) {
    return TUIColor::FromRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Patterns without a dash of their own, 0 and those above 4 among them, come out solid. Whether
// the line shows at all is decided apart, by the shown argument of SolidLine.
int DashOfPattern(int pattern) {
    switch (pattern) {
    case 1:
        return ldLongDash;
    case 2:
        return ldSysDash;
    case 3:
        return ldLongDashDot;
    case 4:
        return ldLongDashDotDot;
    default:
        return ldSolid;
    }
}

// A hidden line keeps its colour, width and dash; only shown differs. Alignment, cap and compound
// type are left unset, as these records give none.
IShapeLine SolidLine(std::uint32_t rgb, int width, int dash, bool shown) {
    return NewShapeLineWithStyle(shown, CreateLineStyle(CreateSolidFill(TDrawingColor::FromUIColor(RgbColor(rgb))),
                                                        NullableInt32(width), NullableTPenAlignment(),
                                                        NullableTLineCap(), NullableTCompoundLineType(),
                                                        NullableTLineDashing(dash)));
}

// A fill may be missing or have no fill of its own, so each step is tested before the type is
// read.
bool IsPictureFill(const IShapeFill &fill) {
    return fill && fill->OwnFill() && fill->OwnFill()->FillType() == ftBlip;
}

// The table of the GELFRAME at index of block, and the index of the last record it took.
std::unique_ptr<TEscherOPTRecord> GelFrameTable(const TChartGelFrameRecord &gel, const TChartRecordList &block,
                                                int &index) {
    // The table can go on into the records after the GELFRAME. Moving the caller's loop index to
    // the last one taken keeps those records from being read again as formats.
    int last = index;
    auto table = gel.PropertyTable(block, index, last);
    index = last;
    return table;
}

} // namespace

IChartLineOptions TChartLineFormatRecord::LineOptions() const {
    return NewChartLineOptions(SolidLine(Color(), WidthEmu(), DashOfPattern(Pattern()), !NoLine()));
}

// Carries the automatic flag beside the line: the record's colour, width and dash are passed on
// even when the line is automatic.
IChartSeriesLineOptions TChartLineFormatRecord::LineOptionsWithAuto() const {
    return NewChartSeriesLineOptions(SolidLine(Color(), WidthEmu(), DashOfPattern(Pattern()), !NoLine()), Automatic());
}

// The line is always shown here, so a caller has to test NoBorder first, as SeriesOptions does.
IChartLineOptions TChartMarkerFormatRecord::BorderLine() const {
    return NewChartLineOptions(SolidLine(Foreground(), MarkerBorderWidth, ldSolid, true));
}

// Any pattern other than 0 counts as filled with the foreground colour; the pattern itself is not
// kept.
IChartSeriesFillOptions TChartAreaFormatRecord::FillOptions() const {
    return NewChartSeriesFillOptionsFromColor(RgbColor(Foreground()), Pattern() != 0, InvertIfNegative(), Automatic());
}

// Directions 1 and 3 both give plus, 2 and 4 both give minus, so what tells the two of a pair
// apart is lost here. Any other value gives ebbNone.
int TChartSerAuxErrBarRecord::PlusMinusKind() const {
    switch (Direction()) {
    case 1:
    case 3:
        return ebbPlus;
    case 2:
    case 4:
        return ebbMinus;
    default:
        return ebbNone;
    }
}

// A record without a block gives a frame with neither line nor fill, so a caller need not treat
// that case apart.
IChartFrameOptions TChartFrameRecord::BlockFrameOptions(const TChartBaseRecord &owner,
                                                        const IFormatsWorkbook *workbook, bool automaticLine) {
    const TChartRecordList *block = owner.Children();
    if (!block)
        return NewChartFrameOptions(nullptr, nullptr, false);
    return RunFrameOptions(*block, 0, block->Count(), workbook, automaticLine);
}

// Reads the records from first up to, but not including, end. Later records override earlier ones:
// an AREAFORMAT followed by a GELFRAME gives the GELFRAME's fill, while the invert flag still
// comes from the AREAFORMAT.
IChartFrameOptions TChartFrameRecord::RunFrameOptions(const TChartRecordList &records, int first, int end,
                                                      const IFormatsWorkbook *workbook, bool automaticLine) {
    IChartLineOptions line;
    IChartFillOptions fill;
    bool invert = false, shapeProperties = false;
    const TChartRecordList *block = &records;
    for (int i = first; i < end && i < block->Count(); ++i) {
        const TBaseRecord *r = block->ItemAt(i);
        if (const auto *props = dynamic_cast<const TChartShapePropsStreamRecord *>(r)) {
            // The DrawingML line and fill themselves are not read: the formats beside the stream
            // stand for them, and what the stream leaves out is gone.
            if (props->NoLine())
                line = NewChartLineOptions(NewShapeLineWithStyle(automaticLine, nullptr));
            // Drops a fill read so far; an AREAFORMAT or GELFRAME after the stream would set one
            // again.
            if (props->NoFill())
                fill = nullptr;
            shapeProperties = true;
        } else if (const auto *format = dynamic_cast<const TChartLineFormatRecord *>(r)) {
            line = format->LineOptions();
        } else if (const auto *area = dynamic_cast<const TChartAreaFormatRecord *>(r)) {
            fill = TChartFillOptions::CreateFromColor(RgbColor(area->Foreground()), area->Pattern() != 0);
            invert = area->InvertIfNegative();
        } else if (const auto *gel = dynamic_cast<const TChartGelFrameRecord *>(r)) {
            // The call also moves i on to the last record the table took.
            fill = NewChartFillOptions(GelFrameFill(*GelFrameTable(*gel, *block, i), workbook));
        }
    }
    IChartFrameOptions frame = NewChartFrameOptions(line, fill, invert);
    frame->SetExtendedFormat(shapeProperties);
    return frame;
}

// Builds the options in one pass over the block, and several steps depend on records met earlier:
// a marker picture needs its GELFRAME before the MARKERFORMAT, and a CRTMLFRT or a marker's stream
// needs the MARKERFORMAT before it. Parts without a record stay null.
std::unique_ptr<TChartSeriesOptions> TChartDataFormatRecord::SeriesOptions(const IFormatsWorkbook *workbook) const {
    IChartSeriesFillOptions fill;
    IChartSeriesLineOptions line;
    std::unique_ptr<TChartSeriesMarkerOptions> marker;
    std::unique_ptr<TChartSeriesPieOptions> pie;
    std::unique_ptr<TChartSeriesMiscOptions> misc;
    std::unique_ptr<TEscherOPTRecord> gelTable;
    bool shapeProperties = false;
    const TChartRecordList *block = Children();
    for (int i = 0; block && i < block->Count(); ++i) {
        const TBaseRecord *r = block->ItemAt(i);
        if (const auto *frt = dynamic_cast<const TCrtMlFrtRecord *>(r)) {
            if (marker)
                marker->MarkerType = frt->MarkerType(marker->MarkerType);
        } else if (const auto *props = dynamic_cast<const TChartShapePropsStreamRecord *>(r)) {
            // As for frames, the stream's own line and fill are not read; its flags are.
            if (props->SeriesContextKind() == 1) {
                // A stream flagged as having no fill means an automatic one. When no fill was read
                // before, an empty one is made to carry the flag.
                if (!fill)
                    fill = NewChartSeriesFillOptions(nullptr, false, props->NoFill(), nullptr);
                else
                    fill->SetAutomaticFill(props->NoFill());
                // Without a line in the stream, or without an earlier LINEFORMAT, the line becomes
                // an automatic one with no style. Otherwise the LINEFORMAT's line stays and is
                // marked as not automatic.
                if (props->NoLine() || !line)
                    line = NewChartSeriesLineOptions(nullptr, true);
                else
                    line->SetAutomaticLine(false);
                shapeProperties = true;
            } else if (props->SeriesContextKind() == 2 && marker) {
                // Context 2 is the marker, whose border and fill get separate flags here, in place
                // of the single one of MARKERFORMAT.
                marker->AutomaticBorder = props->NoLine();
                marker->AutomaticFill = props->NoFill();
                shapeProperties = true;
            }
        } else if (const auto *format = dynamic_cast<const TChartLineFormatRecord *>(r)) {
            line = format->LineOptionsWithAuto();
        } else if (const auto *m = dynamic_cast<const TChartMarkerFormatRecord *>(r)) {
            // Markers are filled with the background colour and bordered with the foreground one,
            // unlike areas, which are filled with the foreground.
            IFillStyle markerFill =
                m->NoFill() ? CreateNoFill() : CreateSolidFill(TDrawingColor::FromUIColor(RgbColor(m->Background())));
            IChartLineOptions border =
                m->NoBorder() ? NewChartLineOptions(NewShapeLineWithStyle(false, nullptr)) : m->BorderLine();
            // The record's one automatic flag sets three marker settings at once; the picture
            // below and a later stream change them singly.
            marker = std::make_unique<TChartSeriesMarkerOptions>(border, markerFill, m->MarkerType(), m->Automatic(),
                                                                 m->Automatic(), m->Size(), TChartPictureSize(),
                                                                 m->Automatic());
            // The table was kept from a GELFRAME before this record. If its fill is not a picture,
            // the marker keeps its plain fill.
            if (gelTable)
                if (IShapeFill picture = GelFrameFill(*gelTable, workbook); IsPictureFill(picture)) {
                    marker->MarkerFill = picture->OwnFill();
                    // Turns EMU into points: 127000 becomes 10. A size missing from the table
                    // gives 0.
                    marker->PictureSize = {gelTable->GetInt(FillWidthProperty, 0) / EmuPerPoint,
                                           gelTable->GetInt(FillHeightProperty, 0) / EmuPerPoint};
                    marker->AutomaticFill = false;
                    // Tested apart from the fill, as other fill types can hold a picture too;
                    // those fill the marker but leave its shape.
                    if (gelTable->GetInt(FillTypeProperty, 0) == PictureFillType)
                        marker->MarkerType = cmtPicture;
                }
        } else if (const auto *area = dynamic_cast<const TChartAreaFormatRecord *>(r)) {
            fill = area->FillOptions();
        } else if (const auto *p = dynamic_cast<const TChartPieFormatRecord *>(r)) {
            pie = std::make_unique<TChartSeriesPieOptions>(p->Explosion());
        } else if (const auto *s = dynamic_cast<const TChartSerFmtRecord *>(r)) {
            const int flags = s->Flags();
            misc = std::make_unique<TChartSeriesMiscOptions>((flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0);
        } else if (const auto *gel = dynamic_cast<const TChartGelFrameRecord *>(r)) {
            gelTable = GelFrameTable(*gel, *block, i);
            // The new fill replaces the one from an earlier AREAFORMAT, so that record's invert
            // flag is carried over; without one it is false.
            fill = NewChartSeriesFillOptions(GelFrameFill(*gelTable, workbook), fill && fill->InvertIfNegative(),
                                             false, nullptr);
        }
    }
    return NewChartSeriesOptions(Point(), std::move(fill), std::move(line), shapeProperties, std::move(misc),
                                 std::move(marker), std::move(pie));
}

} // namespace sheet
