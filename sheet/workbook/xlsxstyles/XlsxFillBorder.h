// The fill and border elements of the styles part, in cell formats and in the differential
// formats of conditional formats and table styles, read into the model's fill pattern and borders
// and written back.
#pragma once

#include <string>

#include "sheet/model/formats/records/CellBorders.h"

namespace sheet {

class TXmlReader;
class TOpenXmlWriter;

// Which parts a differential format gives.
struct TFillGivenParts {
    bool Pattern = false, Foreground = false, Background = false;
    bool operator==(const TFillGivenParts &) const = default;
};

struct TBorderGivenParts {
    bool Differential = false;
    bool Left = false, Right = false, Top = false, Bottom = false, Diagonal = false, DiagonalAttributes = false;
    bool operator==(const TBorderGivenParts &) const = default;
};

// The inner sides of table-style borders.
struct TInnerBorders {
    TZvOneBorder Vertical, Horizontal;
    bool VerticalGiven = false, HorizontalGiven = false;
};

// "none" .. "gray0625" for 1..19; an unknown name reads as 1, an unknown type writes "none".
int PatternTypeFromName(std::u16string_view name);
std::u16string PatternTypeName(int type);
// "none" .. "slantDashDot" for 0..13; an unknown name reads as 0, an unknown style writes "none".
int BorderStyleFromName(std::u16string_view name);

class TXlsxFillReaderWriter {
public:
    // The reader stands on a fill element and ends on the tag after it.
    static void ReadFill(TXmlReader &reader, bool differential, TFillGivenParts &given, TZvFillPattern &fill);
    // A fill element; for a differential format only the given parts.
    static void WriteFill(TOpenXmlWriter &writer, const TZvFillPattern &fill, const TFillGivenParts &given,
                          bool differential);

private:
    static void ReadPatternFill(TXmlReader &reader, TFillGivenParts &given, TZvFillPattern &fill);
    static void ReadGradientFill(TXmlReader &reader, TFillGivenParts &given, TZvFillPattern &fill);
    static void WritePatternFill(TOpenXmlWriter &writer, const TZvFillPattern &fill, const TFillGivenParts &given,
                                 bool differential);
    static void WriteGradientFill(TOpenXmlWriter &writer, const TZvFillPattern &fill, bool differential);
};

class TXlsxBorderReaderWriter {
public:
    // The reader stands on a border element (an internal error otherwise) and ends on the tag
    // after it; given and inner may be null.
    static void LoadFromXml(TXmlReader &reader, TBorderGivenParts *given, TInnerBorders *inner, TZvBorders &borders);
    // A border element; startEnd names the left and right sides "start" and "end". given may be
    // null for a cell format.
    static void WriteBorder(TOpenXmlWriter &writer, const TZvBorders &borders, bool startEnd,
                            const TInnerBorders *inner, const TBorderGivenParts *given);

private:
    static void ReadBorderSide(TXmlReader &reader, TZvOneBorder &side);
    static void WriteBorderSide(TOpenXmlWriter &writer, const std::u16string &name, const TZvOneBorder &side,
                                bool always);
};

} // namespace sheet
