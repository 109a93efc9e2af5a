// Fill and border elements of the styles part.
#include "sheet/workbook/xlsxstyles/XlsxFillBorder.h"

#include <memory>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/xlsxstyles/XlsxColors.h"
#include "sheet/storage/xml/XmlReader.h"
#include "sheet/workbook/records/NameLookup.h"

namespace sheet {

namespace {

// A pattern's type number is its position here plus one, in both directions, so entries must not
// be moved: "solid" at position 1 is type 2.
constexpr std::u16string_view PatternNames[] = {
    u"none",        u"solid",          u"mediumGray",    u"darkGray",   u"lightGray",
    u"darkHorizontal", u"darkVertical", u"darkDown",     u"darkUp",     u"darkGrid",
    u"darkTrellis", u"lightHorizontal", u"lightVertical", u"lightDown", u"lightUp",
    u"lightGrid",   u"lightTrellis",   u"gray125",       u"gray0625"};

bool XmlTrue(const std::u16string &text) {
    return text == u"1" || text == u"true";
}

// A missing or unreadable number counts as 0, which gives a gradient without a degree the angle 0.
double NumberAttribute(const TXmlReader &reader, const std::u16string &name) {
    double value;
    return TryParseNumber(reader.GetAttribute(name), false, value) ? value : 0;
}

// For places where another tag must follow. Running out of tags there means a truncated part, and
// raising an error keeps ForEachChild from looping over a reader that has nothing more to give.
void Advance(TXmlReader &reader) {
    if (!reader.NextTag())
        RaiseInvalidFile(u"styles part: the file ends inside an element");
}

// Calls child for each child element of the element the reader stands on, and leaves the reader
// on the tag after the element. Every call must leave the reader past its child.
template <class F> void ForEachChild(TXmlReader &reader, F child) {
    // An empty element has no end tag of its own, so looking for one would run on into the tags
    // that follow it.
    if (reader.IsEmptyElement()) {
        reader.NextTag();
        return;
    }
    Advance(reader);
    // The first end tag seen here is taken for the parent's. In a fill that holds one empty
    // patternFill, child moves from patternFill to the fill's end tag and the loop stops. A child
    // that did not move the reader would be called again without end.
    while (!reader.IsEndElement())
        child();
    // The result is not tested, unlike in Advance: the element may be the whole input, as it is
    // for the copies made by ReadElementAgain, and then no tag follows.
    reader.NextTag();
}

} // namespace

int PatternTypeFromName(std::u16string_view name) {
    // The bound is the number of entries in PatternNames and has to change with it, here and in
    // PatternTypeName.
    for (int i = 0; i < 19; ++i)
        if (PatternNames[i] == name)
            return i + 1;
    return psNone;
}

// The range test guards the table: type 2 gives "solid", while 0 or 20 falls back to the first
// name.
std::u16string PatternTypeName(int type) {
    return std::u16string(type >= 1 && type <= 19 ? PatternNames[type - 1] : PatternNames[0]);
}

int BorderStyleFromName(std::u16string_view name) {
    // The table turns the name into an id, so the cases compare numbers, not strings.
    switch (BorderStyleNames().IdOf(name)) {
    case niDashDot:
        return bsDashDot;
    case niDashDotDot:
        return bsDashDotDot;
    case niDashed:
        return bsDashed;
    case niDotted:
        return bsDotted;
    case niDouble:
        return bsDouble;
    case niHair:
        return bsHair;
    case niMedium:
        return bsMedium;
    case niMediumDashDot:
        return bsMediumDashDot;
    case niMediumDashDotDot:
        return bsMediumDashDotDot;
    case niMediumDashed:
        return bsMediumDashed;
    case niSlantDashDot:
        return bsSlantDashDot;
    case niThick:
        return bsThick;
    case niThin:
        return bsThin;
    default: // "none" and every name the table does not hold
        return bsNone;
    }
}

void TXlsxFillReaderWriter::ReadFill(TXmlReader &reader, bool differential, TFillGivenParts &given,
                                     TZvFillPattern &fill) {
    // Both outputs are reset first, so nothing from an earlier use of the caller's objects
    // survives, even when the fill element is empty.
    given = {};
    fill.InitDefault();
    ForEachChild(reader, [&] {
        if (reader.LocalName() == u"gradientFill") {
            ReadGradientFill(reader, given, fill);
            // ReadGradientFill leaves given alone, so the pattern is marked as given here, after
            // it returns.
            given.Pattern = true;
        } else if (reader.LocalName() == u"patternFill") {
            // In a differential format a patternFill without patternType counts as solid. This
            // must be set before ReadPatternFill, which picks the automatic colours by the
            // pattern; given.Pattern still stays false unless the attribute is there.
            if (differential)
                fill.Pattern = psSolid;
            ReadPatternFill(reader, given, fill);
        } else {
            reader.SkipElement();
        }
    });
}

void TXlsxFillReaderWriter::ReadPatternFill(TXmlReader &reader, TFillGivenParts &given, TZvFillPattern &fill) {
    given = {};
    const std::u16string type = reader.GetAttribute(u"patternType");
    if (!type.empty()) {
        // Any text counts as given, even an unknown name, which then reads as psNone.
        given.Pattern = true;
        fill.Pattern = PatternTypeFromName(type);
    }
    // Settled before the colours are read, because the automatic kinds swap with the pattern: for
    // a solid fill the foreground takes kind 2 and the background kind 1, for the others it is the
    // reverse.
    const bool solid = fill.Pattern == psSolid || fill.Pattern == psGradient;
    ForEachChild(reader, [&] {
        if (reader.LocalName() == u"fgColor") {
            given.Foreground = true;
            fill.FgColor = ReadXlsxColor(reader, solid ? 2 : 1);
        } else if (reader.LocalName() == u"bgColor") {
            given.Background = true;
            fill.BgColor = ReadXlsxColor(reader, solid ? 1 : 2);
        }
        // ReadXlsxColor does not move the reader, so this one call steps past colour elements and
        // unknown ones alike.
        reader.SkipElement();
    });
}

void TXlsxFillReaderWriter::ReadGradientFill(TXmlReader &reader, TFillGivenParts &, TZvFillPattern &fill) {
    IExcelGradient gradient;
    // Only "path" makes a rectangular gradient; a missing type or any other text gives a linear
    // one. Both start with an empty stop list that is replaced once the stops are read.
    if (reader.GetAttribute(u"type") == u"path")
        gradient = TExcelRectangularGradient::CreateGradient(
            std::make_shared<std::vector<TGradientStop>>(), NumberAttribute(reader, u"top"),
            NumberAttribute(reader, u"left"), NumberAttribute(reader, u"bottom"), NumberAttribute(reader, u"right"));
    else
        gradient = TExcelLinearGradient::CreateGradient(std::make_shared<std::vector<TGradientStop>>(),
                                                        NumberAttribute(reader, u"degree"));
    // A gradientFill without content never reaches SetGradient, so the fill keeps the pattern it
    // had on entry.
    if (reader.IsEmptyElement()) {
        reader.NextTag();
        return;
    }
    auto stops = std::make_shared<std::vector<TGradientStop>>();
    ForEachChild(reader, [&] {
        if (reader.LocalName() != u"stop") {
            reader.SkipElement();
            return;
        }
        const double position = NumberAttribute(reader, u"position");
        // Stands for a stop without a color child. It is declared inside the callback, so one
        // stop's colour cannot carry over to the next.
        TExcelColor color = TExcelColor::FromAutomatic(0);
        ForEachChild(reader, [&] {
            if (reader.LocalName() == u"color")
                color = ReadXlsxColor(reader, 0);
            reader.SkipElement();
        });
        // Stops are kept in document order with the positions as read; they are neither sorted nor
        // limited to a range here.
        stops->push_back(TGradientStop::Create(color, position));
    });
    gradient->SetStops(stops);
    fill.SetGradient(gradient);
}

void TXlsxFillReaderWriter::WriteFill(TOpenXmlWriter &writer, const TZvFillPattern &fill,
                                      const TFillGivenParts &given, bool differential) {
    writer.OpenElementEx(u"fill", false);
    // The fill's pattern alone picks the child element; given matters only for a pattern fill.
    if (fill.Pattern == psGradient)
        WriteGradientFill(writer, fill, differential);
    else
        WritePatternFill(writer, fill, given, differential);
    writer.CloseElement();
}

void TXlsxFillReaderWriter::WritePatternFill(TOpenXmlWriter &writer, const TZvFillPattern &fill,
                                             const TFillGivenParts &given, bool differential) {
    writer.OpenElementEx(u"patternFill", false);
    // Holds for cell formats too: without given.Pattern no patternType is written, so the caller
    // has to set the flag even when the format is not differential.
    if (given.Pattern)
        writer.WriteAttrText(u"patternType", PatternTypeName(fill.Pattern));
    auto color = [&](const std::u16string &name, const TExcelColor &value, bool partGiven) {
        // A differential format goes by the flag alone, so a colour that is given but automatic is
        // still written, as auto. A cell format ignores the flag and leaves out a colour that
        // IsUnsetColor reports.
        if (differential ? !partGiven : IsUnsetColor(value))
            return;
        writer.OpenElementEx(name, false);
        WriteXlsxColor(writer, value);
        writer.CloseElement();
    };
    color(u"fgColor", fill.FgColor, given.Foreground);
    color(u"bgColor", fill.BgColor, given.Background);
    writer.CloseElement();
}

void TXlsxFillReaderWriter::WriteGradientFill(TOpenXmlWriter &writer, const TZvFillPattern &fill,
                                              bool differential) {
    IExcelGradient gradient = fill.GetGradient();
    // Without a gradient object nothing is written inside, and WriteFill closes a fill element
    // that has no child.
    if (!gradient)
        return;
    writer.OpenElementEx(u"gradientFill", false);
    if (auto *rect = dynamic_cast<TExcelRectangularGradient *>(gradient.get())) {
        writer.WriteAttrText(u"type", u"path");
        writer.WriteAttrDouble(u"top", rect->Top());
        writer.WriteAttrDouble(u"left", rect->Left());
        writer.WriteAttrDouble(u"bottom", rect->Bottom());
        writer.WriteAttrDouble(u"right", rect->Right());
    } else {
        // A differential format leaves the type out; ReadGradientFill takes a missing type as
        // linear, so it reads back the same.
        if (!differential)
            writer.WriteAttrText(u"type", u"linear");
        auto *linear = dynamic_cast<TExcelLinearGradient *>(gradient.get());
        writer.WriteAttrDouble(u"degree", linear ? linear->RotationAngle() : 0);
    }
    // The stop list may be null, and then the gradient is written without stops.
    if (const TGradientStops &stops = gradient->GetStops())
        for (const TGradientStop &stop : *stops) {
            writer.OpenElementEx(u"stop", false);
            writer.WriteAttrDouble(u"position", stop.Position);
            writer.OpenElementEx(u"color", false);
            WriteXlsxColor(writer, stop.Color);
            writer.CloseElement();
            writer.CloseElement();
        }
    writer.CloseElement();
}

void TXlsxBorderReaderWriter::LoadFromXml(TXmlReader &reader, TBorderGivenParts *given, TInnerBorders *inner,
                                          TZvBorders &borders) {
    // The children are walked from the current tag, so starting on another element or on an end
    // tag would consume the wrong part of the file.
    if (reader.LocalName() != u"border" || reader.IsEndElement())
        throw Exception(u"LoadFromXml should be called from the start of a border element");
    borders.InitDefault();
    // given is tested before it is used, since cell formats may pass null. The side lambda below
    // dereferences it only when this is true.
    const bool differential = given && given->Differential;
    const std::u16string up = reader.GetAttribute(u"diagonalUp"), down = reader.GetAttribute(u"diagonalDown");
    if (XmlTrue(up))
        borders.DiagonalStyle = dbUp;
    // Relies on the up test having run first: both attributes true give dbBoth, down alone gives
    // dbDown.
    if (XmlTrue(down))
        borders.DiagonalStyle = borders.DiagonalStyle == dbUp ? dbBoth : dbDown;
    // Presence counts, not the value: diagonalUp="0" in a differential format says that the
    // diagonal is switched off, and WriteBorder has to be able to say so again.
    if (differential && (!up.empty() || !down.empty()))
        given->DiagonalAttributes = true;
    ForEachChild(reader, [&] {
        const std::u16string &name = reader.LocalName();
        // The flag is passed as a pointer to member, so the outer sides and the diagonal share one
        // path. Flags are set only for a differential format; the side itself is read in both
        // cases.
        auto side = [&](TZvOneBorder &border, bool TBorderGivenParts::*flag) {
            if (differential)
                given->*flag = true;
            ReadBorderSide(reader, border);
        };
        if (name == u"left" || name == u"start")
            side(borders.Left, &TBorderGivenParts::Left);
        else if (name == u"right" || name == u"end")
            side(borders.Right, &TBorderGivenParts::Right);
        else if (name == u"top")
            side(borders.Top, &TBorderGivenParts::Top);
        else if (name == u"bottom")
            side(borders.Bottom, &TBorderGivenParts::Bottom);
        else if (name == u"diagonal")
            side(borders.Diagonal, &TBorderGivenParts::Diagonal);
        else if (name == u"vertical" && inner) {
            // Unlike the outer flags, the inner ones are set for any format. When the caller
            // passes no inner, vertical and horizontal fall through to SkipElement.
            inner->VerticalGiven = true;
            ReadBorderSide(reader, inner->Vertical);
        } else if (name == u"horizontal" && inner) {
            inner->HorizontalGiven = true;
            ReadBorderSide(reader, inner->Horizontal);
        } else {
            reader.SkipElement();
        }
    });
}

// Changes only what the element gives: without a style attribute or a color child the side keeps
// the value it came with, while an unknown style name becomes bsNone.
void TXlsxBorderReaderWriter::ReadBorderSide(TXmlReader &reader, TZvOneBorder &side) {
    const std::u16string style = reader.GetAttribute(u"style");
    if (!style.empty())
        side.Style = BorderStyleFromName(style);
    ForEachChild(reader, [&] {
        if (reader.LocalName() == u"color")
            side.Color = ReadXlsxColor(reader, 1);
        reader.SkipElement();
    });
}

void TXlsxBorderReaderWriter::WriteBorder(TOpenXmlWriter &writer, const TZvBorders &borders, bool startEnd,
                                          const TInnerBorders *inner, const TBorderGivenParts *given) {
    const bool differential = given && given->Differential;
    writer.OpenElementEx(u"border", false);
    const bool down = borders.DiagonalStyle == dbDown || borders.DiagonalStyle == dbBoth;
    const bool up = borders.DiagonalStyle == dbUp || borders.DiagonalStyle == dbBoth;
    // Once either diagonal attribute was given, both are written, false ones included: dbUp then
    // gives diagonalDown false and diagonalUp true, so the result does not depend on the cell
    // underneath.
    const bool forced = differential && given->DiagonalAttributes;
    if (down || forced)
        writer.WriteAttrBool(u"diagonalDown", down);
    if (up || forced)
        writer.WriteAttrBool(u"diagonalUp", up);
    // True for every side of a cell format; in a differential format it follows the side's own
    // flag. given is reached only when differential holds, so it cannot be null there.
    auto always = [&](bool TBorderGivenParts::*flag) { return !differential || given->*flag; };
    // LoadFromXml accepts both pairs of names, so either choice of startEnd reads back into the
    // same sides.
    WriteBorderSide(writer, startEnd ? u"start" : u"left", borders.Left, always(&TBorderGivenParts::Left));
    WriteBorderSide(writer, startEnd ? u"end" : u"right", borders.Right, always(&TBorderGivenParts::Right));
    WriteBorderSide(writer, u"top", borders.Top, always(&TBorderGivenParts::Top));
    WriteBorderSide(writer, u"bottom", borders.Bottom, always(&TBorderGivenParts::Bottom));
    WriteBorderSide(writer, u"diagonal", borders.Diagonal, always(&TBorderGivenParts::Diagonal));
    if (inner) {
        WriteBorderSide(writer, u"vertical", inner->Vertical, !differential || inner->VerticalGiven);
        WriteBorderSide(writer, u"horizontal", inner->Horizontal, !differential || inner->HorizontalGiven);
    }
    writer.CloseElement();
}

void TXlsxBorderReaderWriter::WriteBorderSide(TOpenXmlWriter &writer, const std::u16string &name,
                                              const TZvOneBorder &side, bool always) {
    writer.OpenElementEx(name, !always);
    // A side without a line gets neither style nor color, so a colour stored with bsNone is not
    // written.
    if (side.Style != bsNone) {
        const std::u16string styleName = BorderStyleName(side.Style);
        // A style that has no name is written as "none", so the attribute is never empty.
        writer.WriteAttrText(u"style", styleName.empty() ? u"none" : styleName);
        writer.OpenElementEx(u"color", false);
        WriteXlsxColor(writer, side.Color);
        writer.CloseElement();
    }
    writer.CloseElement();
}

} // namespace sheet
