// The DrawingML names of preset colours (1..140), system colours (1..30), colour transforms (0..27),
// scheme colours and preset patterns (0..53).
#include "sheet/workbook/drawing/DrawingValueNames.h"

#include "sheet/model/drawingml/ThemeColorScheme.h"

namespace sheet {

namespace {

// Turns numbers into DrawingML tokens by position in a table, so the order of the entries is the
// mapping itself: an entry put in or moved renames the numbers behind it without an error. A
// shared bounded lookup answers with an empty string for a number outside its table. Preset and
// system colours count from 1 and are shifted down before the lookup, while transforms and
// patterns count from 0. Scheme colours run through a switch, and rectangle alignments through
// their own table, which can also answer with null.
const char16_t *const PresetColorNames[] = {
    u"aliceBlue", u"antiqueWhite", u"aqua", u"aquamarine", u"azure", u"beige", u"bisque", u"black",
    u"blanchedAlmond", u"blue", u"blueViolet", u"brown", u"burlyWood", u"cadetBlue", u"chartreuse", u"chocolate",
    u"coral", u"cornflowerBlue", u"cornsilk", u"crimson", u"cyan", u"deepPink", u"deepSkyBlue", u"dimGray",
    u"dkBlue", u"dkCyan", u"dkGoldenrod", u"dkGray", u"dkGreen", u"dkKhaki", u"dkMagenta", u"dkOliveGreen",
    u"dkOrange", u"dkOrchid", u"dkRed", u"dkSalmon", u"dkSeaGreen", u"dkSlateBlue", u"dkSlateGray", u"dkTurquoise",
    u"dkViolet", u"dodgerBlue", u"firebrick", u"floralWhite", u"forestGreen", u"fuchsia", u"gainsboro",
    u"ghostWhite", u"gold", u"goldenrod", u"gray", u"green", u"greenYellow", u"honeydew", u"hotPink", u"indianRed",
    u"indigo", u"ivory", u"khaki", u"lavender", u"lavenderBlush", u"lawnGreen", u"lemonChiffon", u"lime",
    u"limeGreen", u"linen", u"ltBlue", u"ltCoral", u"ltCyan", u"ltGoldenrodYellow", u"ltGray", u"ltGreen",
    u"ltPink", u"ltSalmon", u"ltSeaGreen", u"ltSkyBlue", u"ltSlateGray", u"ltSteelBlue", u"ltYellow", u"magenta",
    u"maroon", u"medAquamarine", u"medBlue", u"medOrchid", u"medPurple", u"medSeaGreen", u"medSlateBlue",
    u"medSpringGreen", u"medTurquoise", u"medVioletRed", u"midnightBlue", u"mintCream", u"mistyRose", u"moccasin",
    u"navajoWhite", u"navy", u"oldLace", u"olive", u"oliveDrab", u"orange", u"orangeRed", u"orchid",
    u"paleGoldenrod", u"paleGreen", u"paleTurquoise", u"paleVioletRed", u"papayaWhip", u"peachPuff", u"peru",
    u"pink", u"plum", u"powderBlue", u"purple", u"red", u"rosyBrown", u"royalBlue", u"saddleBrown", u"salmon",
    u"sandyBrown", u"seaGreen", u"seaShell", u"sienna", u"silver", u"skyBlue", u"slateBlue", u"slateGray", u"snow",
    u"springGreen", u"steelBlue", u"tan", u"teal", u"thistle", u"tomato", u"turquoise", u"violet", u"wheat",
    u"white", u"whiteSmoke", u"yellow", u"yellowGreen"};

const char16_t *const SystemColorNames[] = {
    u"3dDkShadow", u"3dLight", u"activeBorder", u"activeCaption", u"appWorkspace", u"background", u"btnFace",
    u"btnHighlight", u"btnShadow", u"btnText", u"captionText", u"gradientActiveCaption",
    u"gradientInactiveCaption", u"grayText", u"highlight", u"highlightText", u"hotLight", u"inactiveBorder",
    u"inactiveCaption", u"inactiveCaptionText", u"infoBk", u"infoText", u"menu", u"menuBar", u"menuHighlight",
    u"menuText", u"scrollBar", u"window", u"windowFrame", u"windowText"};

// From index 5 to 25 the names come in threes, the plain channel, its offset and its modulation: 8
// is hue, 9 hueOff, 10 hueMod. The five before and the two gammas after stand alone.
const char16_t *const TransformNames[] = {
    u"tint",   u"shade",    u"comp",     u"inv",    u"gray",   u"alpha",    u"alphaOff", u"alphaMod",
    u"hue",    u"hueOff",   u"hueMod",   u"sat",    u"satOff", u"satMod",   u"lum",      u"lumOff",
    u"lumMod", u"red",      u"redOff",   u"redMod", u"green",  u"greenOff", u"greenMod", u"blue",
    u"blueOff", u"blueMod", u"gamma",    u"invGamma"};

const char16_t *const PatternNames[] = {
    u"pct5", u"pct10", u"pct20", u"pct25", u"pct30", u"pct40", u"pct50", u"pct60", u"pct70", u"pct75", u"pct80",
    u"pct90", u"horz", u"vert", u"ltHorz", u"ltVert", u"dkHorz", u"dkVert", u"narHorz", u"narVert", u"dashHorz",
    u"dashVert", u"cross", u"dnDiag", u"upDiag", u"ltDnDiag", u"ltUpDiag", u"dkDnDiag", u"dkUpDiag", u"wdDnDiag",
    u"wdUpDiag", u"dashDnDiag", u"dashUpDiag", u"diagCross", u"smCheck", u"lgCheck", u"smGrid", u"lgGrid",
    u"dotGrid", u"smConfetti", u"lgConfetti", u"horzBrick", u"diagBrick", u"solidDmnd", u"openDmnd", u"dotDmnd",
    u"plaid", u"sphere", u"weave", u"divot", u"shingle", u"wave", u"trellis", u"zigZag"};

// N comes from the array itself, so the bound follows the table's length. Preset 0 arrives here as
// -1 and preset 141 as 140, which equals N; both give the empty string.
template <std::size_t N> std::u16string NameAt(const char16_t *const (&names)[N], int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : u"";
}

} // namespace

std::u16string PresetColorName(int preset) {
    return NameAt(PresetColorNames, preset - 1);
}

std::u16string SystemColorName(int systemColor) {
    return NameAt(SystemColorNames, systemColor - 1);
}

std::u16string ColorTransformName(int kind) {
    return NameAt(TransformNames, kind);
}

// Handles just the five numbers outside the twelve slots and leaves the rest to
// ThemeColorElementName. Theme 256 becomes bg1, while 4 falls through to the default and comes
// back as accent1.
std::u16string SchemeColorName(int theme) {
    switch (theme) {
    case -1:
        return u"phClr";
    case 256:
        return u"bg1";
    case 257:
        return u"tx1";
    case 258:
        return u"bg2";
    case 259:
        return u"tx2";
    default:
        return ThemeColorElementName(theme);
    }
}

std::u16string PresetPatternName(int pattern) {
    return NameAt(PatternNames, pattern);
}

// The table runs row by row from the top left, so 5 is the middle right. Numbers outside 1 to 8, 0
// among them, share tl. The result points to a literal and needs no release; a caller that passes
// true must test it for null before use.
const char16_t *RectAlignName(int alignment, bool bottomIsDefault) {
    static const char16_t *const names[] = {u"tl", u"t", u"tr", u"l", u"ctr", u"r", u"bl", u"b", u"br"};
    // Tested first because 7 also lies in the range below and would otherwise come out as b.
    if (bottomIsDefault && alignment == 7)
        return nullptr;
    return alignment >= 1 && alignment <= 8 ? names[alignment] : u"tl";
}

} // namespace sheet
