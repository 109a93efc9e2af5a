// The preset name tables and the adjust-value conversions.
#include "sheet/workbook/presets/ShapeTypes.h"

#include <unordered_map>

#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Converts between preset names and shape type numbers, and between the adjust values of DrawingML
// and those of the binary format. NamedTypes is the single source for the names: TTables derives
// one map for each direction from it, and both lookups read those maps through Tables. The
// name-to-type map is filled by walking ShapeTypeValues, so a new type has to be added to both
// lists to be found by name. The adjust conversions use no tables and depend only on their
// arguments.
struct TNamedType {
    TShapeType Type;
    const char16_t *Name;
};

// clang-format off
const TNamedType NamedTypes[] = {
    {1, u"rect"}, {2, u"roundRect"}, {3, u"ellipse"}, {4, u"diamond"}, {5, u"triangle"}, {6, u"rtTriangle"},
    {7, u"parallelogram"}, {9, u"hexagon"}, {10, u"octagon"}, {11, u"plus"}, {12, u"star5"}, {13, u"rightArrow"},
    {15, u"homePlate"}, {16, u"cube"}, {19, u"arc"}, {20, u"line"}, {21, u"plaque"}, {22, u"can"}, {23, u"donut"},
    {32, u"straightConnector1"}, {33, u"bentConnector2"}, {34, u"bentConnector3"}, {35, u"bentConnector4"},
    {36, u"bentConnector5"}, {37, u"curvedConnector2"}, {38, u"curvedConnector3"}, {39, u"curvedConnector4"},
    {40, u"curvedConnector5"}, {41, u"callout1"}, {42, u"callout2"}, {43, u"callout3"}, {44, u"accentCallout1"},
    {45, u"accentCallout2"}, {46, u"accentCallout3"}, {47, u"borderCallout1"}, {48, u"borderCallout2"},
    {49, u"borderCallout3"}, {50, u"accentBorderCallout1"}, {51, u"accentBorderCallout2"},
    {52, u"accentBorderCallout3"}, {53, u"ribbon"}, {54, u"ribbon2"}, {55, u"chevron"}, {56, u"pentagon"},
    {57, u"noSmoking"}, {58, u"star8"}, {59, u"star16"}, {60, u"star32"}, {61, u"wedgeRectCallout"},
    {62, u"wedgeRoundRectCallout"}, {63, u"wedgeEllipseCallout"}, {64, u"wave"}, {65, u"foldedCorner"},
    {66, u"leftArrow"}, {67, u"downArrow"}, {68, u"upArrow"}, {69, u"leftRightArrow"}, {70, u"upDownArrow"},
    {71, u"irregularSeal1"}, {72, u"irregularSeal2"}, {73, u"lightningBolt"}, {74, u"heart"}, {76, u"quadArrow"},
    {77, u"leftArrowCallout"}, {78, u"rightArrowCallout"}, {79, u"upArrowCallout"}, {80, u"downArrowCallout"},
    {81, u"leftRightArrowCallout"}, {82, u"upDownArrowCallout"}, {83, u"quadArrowCallout"}, {84, u"bevel"},
    {85, u"leftBracket"}, {86, u"rightBracket"}, {87, u"leftBrace"}, {88, u"rightBrace"}, {89, u"leftUpArrow"},
    {90, u"bentUpArrow"}, {91, u"bentArrow"}, {92, u"star24"}, {93, u"stripedRightArrow"},
    {94, u"notchedRightArrow"}, {95, u"blockArc"}, {96, u"smileyFace"}, {97, u"verticalScroll"},
    {98, u"horizontalScroll"}, {99, u"circularArrow"}, {101, u"uturnArrow"}, {102, u"curvedRightArrow"},
    {103, u"curvedLeftArrow"}, {104, u"curvedUpArrow"}, {105, u"curvedDownArrow"}, {106, u"cloudCallout"},
    {107, u"ellipseRibbon"}, {108, u"ellipseRibbon2"}, {109, u"flowChartProcess"}, {110, u"flowChartDecision"},
    {111, u"flowChartInputOutput"}, {112, u"flowChartPredefinedProcess"}, {113, u"flowChartInternalStorage"},
    {114, u"flowChartDocument"}, {115, u"flowChartMultidocument"}, {116, u"flowChartTerminator"},
    {117, u"flowChartPreparation"}, {118, u"flowChartManualInput"}, {119, u"flowChartManualOperation"},
    {120, u"flowChartConnector"}, {121, u"flowChartPunchedCard"}, {122, u"flowChartPunchedTape"},
    {123, u"flowChartSummingJunction"}, {124, u"flowChartOr"}, {125, u"flowChartCollate"}, {126, u"flowChartSort"},
    {127, u"flowChartExtract"}, {128, u"flowChartMerge"}, {129, u"flowChartOfflineStorage"},
    {130, u"flowChartOnlineStorage"}, {131, u"flowChartMagneticTape"}, {132, u"flowChartMagneticDisk"},
    {133, u"flowChartMagneticDrum"}, {134, u"flowChartDisplay"}, {135, u"flowChartDelay"},
    {176, u"flowChartAlternateProcess"}, {177, u"flowChartOffpageConnector"}, {182, u"leftRightUpArrow"},
    {183, u"sun"}, {184, u"moon"}, {185, u"bracketPair"}, {186, u"bracePair"}, {187, u"star4"}, {188, u"doubleWave"},
    {189, u"actionButtonBlank"}, {190, u"actionButtonHome"}, {191, u"actionButtonHelp"},
    {192, u"actionButtonInformation"}, {193, u"actionButtonForwardNext"}, {194, u"actionButtonBackPrevious"},
    {195, u"actionButtonEnd"}, {196, u"actionButtonBeginning"}, {197, u"actionButtonReturn"},
    {198, u"actionButtonDocument"}, {199, u"actionButtonSound"}, {200, u"actionButtonMovie"},
    {1000, u"lineInv"}, {1001, u"nonIsoscelesTrapezoid"}, {1002, u"heptagon"}, {1003, u"decagon"},
    {1004, u"dodecagon"}, {1006, u"star6"}, {1007, u"star7"}, {1009, u"star10"}, {1010, u"star12"},
    {1011, u"round1Rect"}, {1012, u"round2SameRect"}, {1013, u"round2DiagRect"}, {1014, u"snipRoundRect"},
    {1015, u"snip1Rect"}, {1016, u"snip2SameRect"}, {1017, u"snip2DiagRect"}, {1018, u"teardrop"},
    {1019, u"pieWedge"}, {1020, u"pie"}, {1021, u"rightArrow"}, {1022, u"leftCircularArrow"},
    {1023, u"leftRightCircularArrow"}, {1024, u"frame"}, {1025, u"halfFrame"}, {1026, u"corner"},
    {1027, u"diagStripe"}, {1028, u"chord"}, {1029, u"cloud"}, {1030, u"leftRightRibbon"}, {1031, u"gear6"},
    {1032, u"gear9"}, {1033, u"funnel"}, {1034, u"mathPlus"}, {1035, u"mathMinus"}, {1036, u"mathMultiply"},
    {1037, u"mathDivide"}, {1038, u"mathEqual"}, {1039, u"mathNotEqual"}, {1040, u"cornerTabs"},
    {1041, u"squareTabs"}, {1042, u"plaqueTabs"}, {1043, u"chartX"}, {1044, u"chartStar"}, {1045, u"chartPlus"},
    {1046, u"swooshArrow"}, {1047, u"trapezoid"},
};
// clang-format on

struct TTables {
    // Holds both 13 and 1021 under "rightArrow", so either number can be turned into its name.
    std::unordered_map<TShapeType, std::u16string> NameOf;
    // Holds one type for each name, and neither 0 nor 13, so 0 is free to mean "not found".
    std::unordered_map<std::u16string, TShapeType> TypeOf;
    TTables() {
        for (const TNamedType &t : NamedTypes)
            NameOf.emplace(t.Type, t.Name);
        // Type 13 shares its name with 1021, which the name maps to.
        for (TShapeType type : ShapeTypeValues()) {
            // Numbers without a preset name, such as 8 or 14, are not in NameOf and are passed
            // over.
            auto it = NameOf.find(type);
            if (type != 0 && type != 13 && it != NameOf.end())
                TypeOf.emplace(it->second, type);
        }
    }
};

// The static is built on the first call, so a lookup made while other globals are still being set
// up also finds complete tables.
const TTables &Tables() {
    static const TTables tables;
    return tables;
}

// Built when the program starts, as the tables are read-only and shared by every thread.
[[maybe_unused]] const TTables &StartupTables = Tables();

} // namespace

// The ranges must fill the array exactly: 203 numbers from 0 to 202, 47 from 1000 to 1047 without
// 1005, and ShapeTypeNone make 251. Changing a range means changing ShapeTypeCount too, or the
// writes run past the end or leave zeros behind.
const std::array<TShapeType, ShapeTypeCount> &ShapeTypeValues() {
    static const std::array<TShapeType, ShapeTypeCount> values = [] {
        std::array<TShapeType, ShapeTypeCount> v{};
        int n = 0;
        for (int t = 0; t <= 202; ++t)
            v[n++] = t;
        for (int t = 1000; t <= 1047; ++t)
            if (t != 1005)
                v[n++] = t;
        v[n++] = ShapeTypeNone;
        return v;
    }();
    return values;
}

// The reverse of NameByShapeType except for type 13: its name "rightArrow" comes back as 1021.
TShapeType ShapeTypeByName(const std::u16string &name) {
    auto it = Tables().TypeOf.find(name);
    return it == Tables().TypeOf.end() ? 0 : it->second;
}

// Clears the name when the type has none, so the caller never keeps an earlier value.
bool NameByShapeType(TShapeType type, std::u16string &name) {
    auto it = Tables().NameOf.find(type);
    if (it == Tables().NameOf.end()) {
        name.clear();
        return false;
    }
    name = it->second;
    return true;
}

// Leaves propertyId untouched when it returns false. Both "adj" and "adj1" give 327, so the two
// names cannot be told apart afterwards.
bool AdjustNameToProperty(const std::u16string &name, int &propertyId) {
    if (name.size() < 3 || !StrEqualsByMode(name.substr(0, 3), u"adj", 5))
        return false;
    const std::u16string rest = name.substr(3);
    if (rest.empty()) {
        propertyId = 327;
        return true;
    }
    // Checking the digits first keeps out signs and spaces, whatever the conversion below would
    // accept.
    for (char16_t c : rest)
        if (c < u'0' || c > u'9')
            return false;
    // Ten properties are available: "adj10" gives 326 + 10 = 336, while "adj0" and "adj11" are
    // refused.
    int n = 0;
    if (!TryTextToInt(rest, n) || n < 1 || n > 10)
        return false;
    propertyId = 326 + n;
    return true;
}

// AdjustToBinary asks this to decide whether property 328 may exceed 21600.
bool IsArrowShapeType(TShapeType type) {
    for (TShapeType t : {13, 14, 66, 67, 68, 69, 70, 93, 94, 1021})
        if (t == type)
            return true;
    return false;
}

// Returns the scaled value and always sets binaryDefault, to 10800 unless the shape type has a
// default of its own below.
std::int64_t AdjustToBinary(int propertyId, TShapeType shapeType, std::int64_t &binaryDefault, std::int64_t value) {
    binaryDefault = 10800;
    // The factor is 21600 / 100000, so 50000 becomes 10800 and 100000 becomes 21600.
    auto v = static_cast<std::int64_t>(RoundDigits0(static_cast<double>(value) * 0.216));
    // Only the upper end is limited, so negative values pass through. For example 150000 scales to
    // 32400 and is cut to 21600, but stays 32400 for property 328 of an arrow.
    if (v > 21600 && !(propertyId == 328 && IsArrowShapeType(shapeType)))
        v = 21600;
    switch (shapeType) {
    case 2:
        binaryDefault = 3424;
        break;
    case 7:
    case 8:
    case 9:
    case 11:
    case 22:
    case 132:
    case 1047:
        binaryDefault = 5400;
        break;
    case 10:
        binaryDefault = 6171;
        break;
    case 111:
    case 117:
    case 119:
        binaryDefault = 4320;
        break;
    case 96:
        binaryDefault = 17400;
        // The offset is added after the limit, so an input of 0 gives 16515 and the result for
        // this type may exceed 21600.
        v += 16515;
        break;
    default:
        break;
    }
    return v;
}

// Divides by the same factor, so 10800 gives 50000. One binary step is about 4.6 units here, so a
// round trip can shift a value slightly: 16668 becomes 3600 and comes back as 16667.
std::int32_t AdjustFromBinary(std::int64_t value) {
    return static_cast<std::int32_t>(RoundDigits0(static_cast<double>(value) / 0.216));
}

} // namespace sheet
