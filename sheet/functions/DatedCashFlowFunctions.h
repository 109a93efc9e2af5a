// Cash flows at dates: XNPV and XIRR.
#pragma once

#include "sheet/functions/AnalysisFramework.h"

namespace sheet {

KV_ANALYSIS_FUNCTION(TXNPVImpl, u"XNPV")
KV_ANALYSIS_FUNCTION(TXIRRImpl, u"XIRR")

// Every number of one parameter, in sheet order; false with the walk's error.
bool CollectNumbers(TUserDefinedFunction &function, TExcelFile &workbook, const std::vector<TFormulaValue> &parameters,
                    int &error, std::vector<double> &numbers, int index);
// Values discounted from the first date; #NUM! for a date before it.
TFormulaValue XnpvOfLists(const std::vector<double> &dates, const std::vector<double> &values, double rate);

} // namespace sheet
