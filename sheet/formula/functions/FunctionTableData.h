// Rows of the built-in function and macro command tables as constants; FunctionTable.cpp turns them
// into the shared TCellFunctionData entries at start-up.
#pragma once

namespace sheet {

struct TFunctionTableRow {
    int FunctionId;
    const char16_t *FunctionName;
    int MinArgs, MaxArgs;
    bool IsVolatile;
    int ReturnType;
    const char16_t *ParamKinds;
    bool ValueParamsKeepArrays;
    bool FutureInXls, FutureInXlsx;
};

struct TMacroTableRow {
    int Slot;
    const char16_t *Name;
};

constexpr int FunctionTableRowCount = 439;
constexpr int MacroTableRowCount = 396;
constexpr int MacroTableSlotCount = 809;

extern const TFunctionTableRow FunctionTableRows[FunctionTableRowCount];
extern const TMacroTableRow MacroTableRows[MacroTableRowCount];

} // namespace sheet
