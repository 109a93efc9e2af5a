// The unit tables of CONVERT: each factor expresses one unit in its category's base unit.
#include "sheet/functions/ConvertUnits.h"

#include <span>

#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Converts a value between units by way of a base unit for each category. TConvertImpl::Compute
// reads the number and both unit names and calls ConvertUnits, which strips a decimal prefix from
// each name, folds the prefix factors into the value, and searches the categories for the source
// unit. The target has to be in the same category. Factors multiply into the base unit and divide
// out of it, and temperatures are shifted by an offset as well. Names are compared exactly, so
// case matters.
struct TUnit {
    std::u16string_view Name;
    // The size of one unit in base units: ft is 0.3048 because the base of its table is m.
    double Factor;
    // Added before the factor is applied on the way in, and subtracted last on the way out.
    double Offset; // temperatures only
};

constexpr TUnit Mass[] = {{u"g", 1, 0},
                          {u"u", 1.66053100460465e-24, 0},
                          {u"sg", 14593.9029372064, 0},
                          {u"lbm", 453.59237, 0},
                          {u"ozm", 28.349523125, 0}};
constexpr TUnit Distance[] = {
    {u"m", 1, 0},       {u"ft", 0.3048, 0}, {u"in", 0.0254, 0}, {u"mi", 1609.344, 0},
    {u"yd", 0.9144, 0}, {u"Nmi", 1852, 0},  {u"ang", 1e-10, 0}, {u"pica", 0.00423333333333333, 0}};
constexpr TUnit Time[] = {{u"sec", 1, 0}, {u"mn", 60, 0}, {u"hr", 3600, 0}, {u"day", 86400, 0}, {u"yr", 31557600, 0}};
constexpr TUnit Pressure[] = {
    {u"Pa", 1, 0}, {u"p", 1, 0}, {u"atm", 101325, 0}, {u"at", 101325, 0}, {u"mmHg", 133.322368421053, 0}};
constexpr TUnit Force[] = {{u"N", 1, 0}, {u"dyn", 1e-05, 0}, {u"dy", 1e-05, 0}, {u"lbf", 4.4482216152605, 0}};
constexpr TUnit Energy[] = {{u"J", 1, 0},
                            {u"e", 1e-07, 0},
                            {u"c", 4.184, 0},
                            {u"cal", 4.1868, 0},
                            {u"eV", 1.60219000146921e-19, 0},
                            {u"ev", 1.60219000146921e-19, 0},
                            {u"HPh", 2684519.53769617, 0},
                            {u"hh", 2684519.53769617, 0},
                            {u"Wh", 3600, 0},
                            {u"wh", 3600, 0},
                            {u"flb", 1.3558179483314, 0},
                            {u"BTU", 1055.05585262, 0},
                            {u"btu", 1055.05585262, 0}};
// Horsepower is the base here, so the watt carries a factor below 1.
constexpr TUnit Power[] = {{u"HP", 1, 0}, {u"h", 1, 0}, {u"W", 0.00134102208959503, 0}, {u"w", 0.00134102208959503, 0}};
constexpr TUnit Magnetism[] = {{u"T", 1, 0}, {u"ga", 0.0001, 0}};
// The base is Celsius: 300 K becomes 300 - 273.15 = 26.85, and 212 F becomes (212 - 32) * 5 / 9 =
// 100.
constexpr TUnit Temperature[] = {{u"C", 1, 0},           {u"cel", 1, 0},
                                 {u"F", 5.0 / 9.0, -32}, {u"fah", 5.0 / 9.0, -32},
                                 {u"K", 1, -273.15},     {u"kel", 1, -273.15}};
// Counted in teaspoons, so a cup is 48 and a pint two cups, 96.
constexpr TUnit LiquidMeasure[] = {{u"tsp", 1, 0},
                                   {u"tbs", 3, 0},
                                   {u"oz", 6, 0},
                                   {u"cup", 48, 0},
                                   {u"pt", 96, 0},
                                   {u"us_pt", 96, 0},
                                   {u"uk_pt", 115.291192848466, 0},
                                   {u"qt", 192, 0},
                                   {u"gal", 768, 0},
                                   {u"l", 202.884136211058, 0},
                                   {u"lt", 202.884136211058, 0}};

// In the order the categories are tried.
constexpr std::span<const TUnit> Categories[] = {Mass,   Distance, Time,      Pressure,    Force,
                                                 Energy, Power,    Magnetism, Temperature, LiquidMeasure};
// The zero-based position of Temperature in Categories. It has to change when that array is
// reordered or gains an entry before it, or the offsets would be left out for temperatures.
constexpr int TemperatureCategory = 8;

// A name missing from this list is matched only as a whole: K and kel take a prefix, C and cel do
// not. An entry here also needs a row in one of the tables to be found.
constexpr std::u16string_view PrefixableUnits[] = {
    u"J",  u"K",  u"N",  u"T",  u"W",  u"c",  u"e",  u"g",   u"l",   u"m",   u"p",   u"u",   u"w",   u"Pa",  u"Wh",
    u"at", u"dy", u"eV", u"ev", u"ga", u"lt", u"wh", u"ang", u"atm", u"cal", u"dyn", u"kel", u"sec", u"mmHg"};

// Returns 0 for a letter that is no prefix, which ApplyPrefix tests for. Case decides the meaning:
// M is 1e6 but m is 0.001.
double PrefixFactor(char16_t letter) {
    switch (letter) {
    case u'E':
        return 1e18;
    case u'P':
        return 1e15;
    case u'T':
        return 1e12;
    case u'G':
        return 1e9;
    case u'M':
        return 1e6;
    case u'k':
        return 1e3;
    case u'h':
        return 1e2;
    case u'e':
        return 10;
    case u'd':
        return 0.1;
    case u'c':
        return 0.01;
    case u'm':
        return 0.001;
    case u'u':
        return 1e-6;
    case u'n':
        return 1e-9;
    case u'p':
        return 1e-12;
    case u'f':
        return 1e-15;
    case u'a':
        return 1e-18;
    default:
        return 0;
    }
}

bool HasPrefixableBase(std::u16string_view unit) {
    for (std::u16string_view u : PrefixableUnits)
        if (u == unit)
            return true;
    return false;
}

// Strips a prefix letter from a prefixable unit: mm is a milli-metre, mi stays the mile.
std::u16string_view ApplyPrefix(std::u16string_view unit, double &factor) {
    factor = 1;
    // Both lookups are needed: sg ends in the prefixable g, but s is no prefix letter, so the name
    // stays whole. The size test comes first because substr(1) throws on an empty name. At most
    // one letter is stripped.
    if (unit.size() > 1 && HasPrefixableBase(unit.substr(1)) && PrefixFactor(unit[0]) != 0) {
        factor = PrefixFactor(unit[0]);
        return unit.substr(1);
    }
    return unit;
}

// The result points into a constant table, so it stays valid; null means that the name is not in
// this category.
const TUnit *FindUnit(std::span<const TUnit> category, std::u16string_view name) {
    for (const TUnit &u : category)
        if (u.Name == name)
            return &u;
    return nullptr;
}

} // namespace

TFormulaValue ConvertUnits(std::u16string_view fromUnit, std::u16string_view toUnit, double value) {
    double fromPrefix = 1, toPrefix = 1;
    fromUnit = ApplyPrefix(fromUnit, fromPrefix);
    toUnit = ApplyPrefix(toUnit, toPrefix);
    // Prefixes are settled before any table is searched: 5 km to m gives 5 * 1000 / 1 = 5000, and
    // both units are then plain m.
    value = value * fromPrefix / toPrefix;
    for (int c = 0; c < static_cast<int>(std::size(Categories)); ++c) {
        const TUnit *from = FindUnit(Categories[c], fromUnit);
        if (!from)
            continue;
        const TUnit *to = FindUnit(Categories[c], toUnit);
        // The search can stop here, because no unit name occurs in two tables and a later category
        // could not hold the source unit.
        if (!to)
            return ErrorValue(ErrNA);
        // From 212 F to K this is (212 - 32) * 5 / 9 / 1 + 273.15 = 373.15.
        if (c == TemperatureCategory)
            return FiniteNumber((value + from->Offset) * from->Factor / to->Factor - to->Offset);
        return FiniteNumber(value * from->Factor / to->Factor);
    }
    return ErrorValue(ErrNA);
}

TFormulaValue TConvertImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, 3, error))
        return ErrorValue(error);
    TExcelFile &book = *arguments.Workbook;
    double value = 0;
    std::u16string fromUnit, toUnit;
    // Reading stops at the first failure, so the error of the leftmost bad parameter is the one
    // returned.
    if (!ParamToNumber(book, p[0], value, error) || !ParamToText(book, p[1], fromUnit, error) ||
        !ParamToText(book, p[2], toUnit, error))
        return ErrorValue(error);
    return ConvertUnits(fromUnit, toUnit, value);
}

} // namespace sheet
