// Registration of the worksheet-function tokens with the function factory.
#include "sheet/functions/WorksheetFunctions.h"

#include <mutex>

#include "sheet/functions/AggregateTokens.h"
#include "sheet/functions/AnalysisFramework.h"
#include "sheet/functions/DatabaseTokens.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/functions/DepreciationTokens.h"
#include "sheet/functions/DescriptiveStatTokens.h"
#include "sheet/functions/DistributionTokens.h"
#include "sheet/functions/DynamicArrayTokens.h"
#include "sheet/functions/FrequencyTokens.h"
#include "sheet/functions/InfoTokens.h"
#include "sheet/functions/LogicalTokens.h"
#include "sheet/functions/LookupTokens.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/functions/NewerFunctionTokens.h"
#include "sheet/functions/NewerMathTokens.h"
#include "sheet/functions/OrderStatTokens.h"
#include "sheet/functions/RangeIfTokens.h"
#include "sheet/functions/RangeIfsTokens.h"
#include "sheet/functions/ReferenceTokens.h"
#include "sheet/functions/RomanTokens.h"
#include "sheet/functions/StatTokens.h"
#include "sheet/functions/SumProductTokens.h"
#include "sheet/functions/TextJoinTokens.h"
#include "sheet/functions/TextTokens.h"
#include "sheet/functions/TimeValueTokens.h"
#include "sheet/functions/ValueTextTokens.h"

namespace sheet {

// Runs the registration routine of each token family one after another, then builds the analysis
// function list, all on the calling thread and at most once to completion per process. Control
// passes straight through a single guarded block, so when any call returns normally, the whole
// sequence has finished.
void RegisterWorksheetFunctions() {
    static std::once_flag once;
    // Threads that arrive while the first is still registering block here until it is done, so
    // none goes on with a half-filled set. If a step throws, the exception reaches the caller and
    // the flag stays unset: the next call starts again from the first step, repeating those that
    // had succeeded. Nothing inside may call this function again, as it would wait on itself.
    std::call_once(once, [] {
        RegisterTextTokens();
        RegisterValueTextTokens();
        RegisterAggregateTokens();
        RegisterMathTokens();
        RegisterStatTokens();
        RegisterDateTokens();
        RegisterInfoTokens();
        RegisterLookupTokens();
        RegisterSumProductTokens();
        RegisterReferenceTokens();
        RegisterOrderStatTokens();
        RegisterRangeIfTokens();
        RegisterRangeIfsTokens();
        RegisterLogicalTokens();
        RegisterDynamicArrayTokens();
        RegisterNewerMathTokens();
        RegisterRomanTokens();
        RegisterNewerFunctionTokens();
        RegisterTextJoinTokens();
        RegisterDepreciationTokens();
        RegisterTimeValueTokens();
        RegisterDescriptiveStatTokens();
        RegisterFrequencyTokens();
        RegisterDistributionTokens();
        RegisterDatabaseTokens();
        // Stays inside the guarded block, so it shares the run-once rule with the registrations
        // above.
        BuildAnalysisFunctionList();
    });
}

} // namespace sheet
