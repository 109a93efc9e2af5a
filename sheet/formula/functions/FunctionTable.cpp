// Start-up and lookups of the function tables built from the generated rows.
#include "sheet/formula/functions/FunctionTable.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "sheet/model/core/Limits.h"
#include "sheet/formula/functions/FunctionTableData.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Turns the constant rows into shared function entries and answers lookups by name, number and
// macro slot, including the kind of an argument position. The constructor fills the tables once,
// and the Find functions then only read them. Placeholders for unknown numbers are the exception:
// they are added on demand under UnknownLock. Callers receive plain pointers and references, which
// last as long as the static tables.
struct TFunctionTables {
    // Owns the entries that ByName, ById and Macros point to. Each entry has its own heap
    // allocation, so those pointers survive a move of the vector's elements.
    std::vector<std::unique_ptr<TCellFunctionData>> Entries;
    std::unordered_map<std::u16string, const TCellFunctionData *> ByName;
    // The braces set the slots to null, which is how the lookups recognise a number without a
    // function.
    std::array<const TCellFunctionData *, FunctionIdSlots> ById{};
    std::array<const TCellFunctionData *, MacroTableSlotCount> Macros{};
    std::mutex UnknownLock;
    std::map<int, std::unique_ptr<TCellFunctionData>> Unknown;

    TFunctionTables() {
        Entries.reserve(FunctionTableRowCount + MacroTableRowCount);
        for (const TFunctionTableRow &row : FunctionTableRows) {
            // The row says volatile while the constructor takes notVolatile, hence the negation;
            // the constructor inverts it back.
            auto entry = std::make_unique<TCellFunctionData>(
                row.FunctionId, row.FunctionName, row.MinArgs, row.MaxArgs, !row.IsVolatile, row.ReturnType,
                row.ParamKinds, row.ValueParamsKeepArrays, row.FutureInXls, row.FutureInXlsx);
            ByName.emplace(entry->FunctionName, entry.get());
            // The number is used directly as an index, so rows must stay within 0..623. For a
            // repeated name the first row is kept in ByName, for a repeated number the last one in
            // ById.
            ById[row.FunctionId] = entry.get();
            Entries.push_back(std::move(entry));
        }
        // Macro commands are not entered in ByName, so FindFunctionByName does not return them;
        // they are reached by number only.
        for (const TMacroTableRow &row : MacroTableRows) {
            auto entry = std::make_unique<TCellFunctionData>(0x8000 + row.Slot, row.Name, 0, 255, true, frValue, u"V");
            Macros[row.Slot] = entry.get();
            Entries.push_back(std::move(entry));
        }
    }
};

// Built on first use, which the engine's first parse or file read triggers before any concurrent use.
TFunctionTables &Tables() {
    static TFunctionTables tables;
    return tables;
}

} // namespace

TCellFunctionData::TCellFunctionData(int functionId, std::u16string functionName, int minArgs, int maxArgs,
                                     bool notVolatile, int returnType, std::u16string paramKinds,
                                     bool valueParamsKeepArrays, bool futureInXls, bool futureInXlsx)
    : FunctionId(functionId), FunctionName(std::move(functionName)), MinArgs(minArgs), MaxArgs(maxArgs),
      IsVolatile(!notVolatile), ReturnType(returnType), ParamKinds(std::move(paramKinds)),
      ValueParamsKeepArrays(valueParamsKeepArrays), FutureInXls(futureInXls), FutureInXlsx(futureInXlsx) {}

int ArgKindAt(const TCellFunctionData &data, int position) {
    const std::u16string &kinds = data.ParamKinds;
    int length = static_cast<int>(kinds.size());
    if (length == 0)
        RaiseCoreError(0);
    std::size_t open = kinds.find(u'(');
    int g = open == std::u16string::npos ? -1 : static_cast<int>(open);
    int last = length - 1;
    // A bracketed group must end the string and repeats for further arguments. The position steps
    // over the opening bracket, and last drops the closing one. With V(RV), position 1 becomes 2
    // and gives R.
    if (g >= 0 && position >= g) {
        ++position;
        --last;
    }
    // Without a group the last kind repeats. With V(RV), position 3 became 4, past last = 3; the
    // cycle is 5 - 1 - 2 = 2, so ((4 - 1 - 1) % 2) + 1 + 1 = 2 gives R again.
    if (position > last) {
        if (g < 0)
            position = length - 1;
        else {
            int cycle = length - g - 2;
            // An empty group would make the modulo below divide by zero.
            if (cycle <= 0)
                RaiseCoreError(0);
            position = ((position - g - 1) % cycle) + g + 1;
        }
    }
    switch (kinds[position]) {
    case u'-':
    case u'V':
        return frValue;
    case u'R':
        return frReference;
    case u'A':
        return frArray;
    default:
        RaiseCoreError(0);
    }
}

int EffectiveMaxArgs(const TCellFunctionData &data) {
    // OldLimits() is asked on each call, so the answer for one entry can change: a maximum of 255
    // becomes 30, while a maximum of 3 stays 3.
    if (data.MaxArgs > 30 && OldLimits())
        return 30;
    return data.MaxArgs;
}

std::u16string FutureFunctionName(const TCellFunctionData &data) {
    return data.FutureInXls ? u"_xlfn." + data.FunctionName : std::u16string();
}

TFunctionTokenSource MakeFunctionTokenSource(const TCellFunctionData *data, TFunctionCache *cache) {
    return {cache, data};
}

const TCellFunctionData *FindFunctionByName(std::u16string_view name) {
    auto &byName = Tables().ByName;
    auto it = byName.find(std::u16string(name));
    return it == byName.end() ? nullptr : it->second;
}

const TCellFunctionData *FindMacroFunctionById(int index, bool &found) {
    found = false;
    if (index < 0 || index >= MacroTableSlotCount)
        return nullptr;
    const TCellFunctionData *entry = Tables().Macros[index];
    found = entry != nullptr;
    return entry;
}

const TCellFunctionData *FindFunctionById(int id, bool &found) {
    found = false;
    // The sign is tested first because negative numbers such as -1 also have this bit set.
    // Clearing the bit leaves the slot: 0x8005 becomes 5.
    if (id >= 0 && (id & 0x8000) != 0)
        return FindMacroFunctionById(id & ~0x8000, found);
    if (id < 0 || id >= FunctionIdSlots)
        return nullptr;
    const TCellFunctionData *entry = Tables().ById[id];
    found = entry != nullptr;
    return entry;
}

const TCellFunctionData &FunctionById(int id) {
    bool found = false;
    const TCellFunctionData *entry = FindFunctionById(id, found);
    if (!found)
        RaiseCoreError(5, {u"Function id", id, 0, FunctionIdSlots - 1});
    return *entry;
}

const TCellFunctionData &GetOrAddUnknownFunction(int id) {
    TFunctionTables &tables = Tables();
    // Entries are added while other threads may be asking, so lookup and insertion share one lock.
    // The returned reference stays valid after the lock is released, since entries are not removed
    // or replaced.
    std::lock_guard<std::mutex> lock(tables.UnknownLock);
    auto &slot = tables.Unknown[id];
    // The same number gives the same entry each time. The built-in tables are not consulted, so a
    // known number would get a placeholder as well.
    if (!slot)
        slot = std::make_unique<TCellFunctionData>(id, u"Unknown" + IntToString(id), 0, 255, true, frValue, u"V");
    return *slot;
}

} // namespace sheet
