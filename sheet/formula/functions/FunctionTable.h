// The built-in function table: one shared TCellFunctionData per worksheet function (by name and by
// number), the macro-sheet commands reached through bit 0x8000, and the placeholder entries of
// function numbers that no table knows. Built once at start-up; read without locks afterwards.
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TFunctionCache;

// Result classes, also the argument kinds of ArgKindAt.
enum TFmReturnType : int { frValue = 0, frReference = 1, frArray = 2 };

class TCellFunctionData : public TZoduVerObject {
public:
    TCellFunctionData(int functionId, std::u16string functionName, int minArgs, int maxArgs, bool notVolatile,
                      int returnType, std::u16string paramKinds, bool valueParamsKeepArrays = false,
                      bool futureInXls = false, bool futureInXlsx = false);
    std::u16string ClassName() const override { return u"TCellFunctionData"; }

    const int FunctionId;
    const std::u16string FunctionName;
    const int MinArgs;
    const int MaxArgs;
    const bool IsVolatile;
    const int ReturnType;
    const std::u16string ParamKinds;
    const bool ValueParamsKeepArrays;
    const bool FutureInXls;
    const bool FutureInXlsx;
};

// Kind (0 value, 1 reference, 2 array) of the 0-based argument position.
int ArgKindAt(const TCellFunctionData &data, int position);
// MaxArgs, or 30 for open-ended functions while the old-format limits are in force.
int EffectiveMaxArgs(const TCellFunctionData &data);
// "_xlfn." + name for functions the binary format has no number for, else empty.
std::u16string FutureFunctionName(const TCellFunctionData &data);

// What a function token is built from: the workbook's token cache (or null) and the entry.
struct TFunctionTokenSource {
    TFunctionCache *Cache = nullptr;
    const TCellFunctionData *Data = nullptr;
};
TFunctionTokenSource MakeFunctionTokenSource(const TCellFunctionData *data, TFunctionCache *cache);

// Exact (upper-case) name lookup; null when unknown.
const TCellFunctionData *FindFunctionByName(std::u16string_view name);
// Bit 0x8000 selects the macro command table; numbers 0..623 the worksheet table.
const TCellFunctionData *FindFunctionById(int id, bool &found);
// As FindFunctionById, raising core error 5 for an unknown number.
const TCellFunctionData &FunctionById(int id);
// One placeholder entry per unknown number ("Unknown" + number, 0..255 value arguments), kept for good.
const TCellFunctionData &GetOrAddUnknownFunction(int id);
const TCellFunctionData *FindMacroFunctionById(int index, bool &found);

// Numbers the engine refers to by constant.
constexpr int FnCount = 0;
constexpr int FnIf = 1;
constexpr int FnSum = 4;
constexpr int FnIndirect = 148;
constexpr int FnCountA = 169;
constexpr int FnUserDefined = 255;
constexpr int FnSubtotal = 344;
constexpr int FnCountBlank = 347;
constexpr int FnAggregate = 515;
constexpr int FunctionIdSlots = 624;

} // namespace sheet
