// Registration of the worksheet-function tokens with the function factory.
#include "sheet/functions/WorksheetFunctions.h"

#include <mutex>

#include "sheet/functions/AggregateTokens.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/functions/InfoTokens.h"
#include "sheet/functions/LookupTokens.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/functions/OrderStatTokens.h"
#include "sheet/functions/RangeIfTokens.h"
#include "sheet/functions/ReferenceTokens.h"
#include "sheet/functions/StatTokens.h"
#include "sheet/functions/SumProductTokens.h"
#include "sheet/functions/TextTokens.h"
#include "sheet/functions/ValueTextTokens.h"

namespace sheet {

void RegisterWorksheetFunctions() {
    static std::once_flag once;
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
    });
}

} // namespace sheet
