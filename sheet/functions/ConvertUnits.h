// CONVERT: a value from one unit to another of the same category, with decimal prefixes.
#pragma once

#include <string_view>

#include "sheet/functions/AnalysisFramework.h"

namespace sheet {

KV_ANALYSIS_FUNCTION(TConvertImpl, u"CONVERT")

// #N/A for an unknown unit or units of two categories.
TFormulaValue ConvertUnits(std::u16string_view fromUnit, std::u16string_view toUnit, double value);

} // namespace sheet
