// The analysis functions, registered once in the process-wide list.
#include <mutex>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/AnalysisFramework.h"
#include "sheet/functions/AnalysisMathFunctions.h"
#include "sheet/functions/BaseConversionFunctions.h"
#include "sheet/functions/BondFunctions.h"
#include "sheet/functions/ConvertUnits.h"
#include "sheet/functions/DatedCashFlowFunctions.h"
#include "sheet/functions/WorkdayFunctions.h"

namespace sheet {

namespace {

// Fills the process-wide list of analysis functions with one container per function object, each
// marked udfAddIn and shared as const. The template overload builds the object from its type and
// constructor arguments and hands ownership to the plain overload, which wraps it and appends it
// through AnalysisFunctionList(). BuildAnalysisFunctionList drives both and runs its sequence
// once, however often it is called.
void Add(std::unique_ptr<TUserDefinedFunction> function) {
    AnalysisFunctionList().AddContainer(
        std::make_shared<const TUserDefinedFunctionContainer>(udfAddIn, std::move(function)));
}

// T cannot be deduced from the arguments, so a caller has to name it. For the same reason the
// inner call, which names no type, resolves to the plain overload instead of recursing.
template <class T, class... Args> void Add(Args... args) {
    Add(std::make_unique<T>(args...));
}

} // namespace

void BuildAnalysisFunctionList() {
    static std::once_flag once;
    // Threads that arrive during the first run wait here until the list is filled; later calls add
    // nothing, so no function is registered twice.
    std::call_once(once, [] {
        // The flag also sets the registered name: false gives DURATION and true gives MDURATION.
        Add<TDurationImpl>(false);
        Add<TDurationImpl>(true);
        Add<TEDateImpl>();
        Add<TCoupDaysBSImpl>();
        Add<TCoupDaysImpl>();
        Add<TCoupDaysNCImpl>();
        Add<TCoupNCDImpl>();
        Add<TCoupNumImpl>();
        Add<TCoupPCDImpl>();
        Add<TYearFracImpl>();
        Add<TBin2DecImpl>();
        Add<TBin2OctImpl>();
        Add<TBin2HexImpl>();
        Add<TDec2BinImpl>();
        Add<TDec2OctImpl>();
        Add<TDec2HexImpl>();
        Add<TOct2BinImpl>();
        Add<TOct2DecImpl>();
        Add<TOct2HexImpl>();
        Add<THex2BinImpl>();
        Add<THex2DecImpl>();
        Add<THex2OctImpl>();
        Add<TIsOddImpl>();
        Add<TIsEvenImpl>();
        Add<TDeltaImpl>();
        Add<TDollarDeImpl>();
        Add<TDollarFrImpl>();
        Add<TEffectImpl>();
        Add<TEOMonthImpl>();
        Add<TFactDoubleImpl>();
        Add<TGcdImpl>();
        Add<TLcmImpl>();
        Add<TGeStepImpl>();
        Add<TMRoundImpl>();
        Add<TMultinomialImpl>();
        Add<TNetWorkDaysImpl>(false);
        Add<TNetWorkDaysImpl>(true);
        Add<TWorkDayImpl>(false);
        Add<TWorkDayImpl>(true);
        Add<TNominalImpl>();
        Add<TQuotientImpl>();
        Add<TRandBetweenImpl>();
        Add<TSeriesSumImpl>();
        Add<TSqrtPiImpl>();
        Add<TWeekNumImpl>();
        Add<TConvertImpl>();
        Add<TXIRRImpl>();
        Add<TXNPVImpl>();
    });
}

} // namespace sheet
