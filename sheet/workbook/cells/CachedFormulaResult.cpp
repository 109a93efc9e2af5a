// The cached result of a formula cell, its rarely used fields out of line.
#include "sheet/workbook/cells/CachedFormulaResult.h"

namespace sheet {

// FRest has a single owner, so a copy gets its own clone. A plain number has no FRest and copies
// without allocating.
TCachedFormulaResult::TCachedFormulaResult(const TCachedFormulaResult &other)
    : FNumber(other.FNumber), FRest(other.FRest ? std::make_unique<TRest>(*other.FRest) : nullptr), FKind(other.FKind) {
}

TCachedFormulaResult &TCachedFormulaResult::operator=(const TCachedFormulaResult &other) {
    if (this != &other) {
        FNumber = other.FNumber;
        FRest = other.FRest ? std::make_unique<TRest>(*other.FRest) : nullptr;
        FKind = other.FKind;
    }
    return *this;
}

TCachedFormulaResult::~TCachedFormulaResult() = default;

TSingleFormulaValue TCachedFormulaResult::Value() const {
    TSingleFormulaValue value;
    value.Kind = FKind;
    value.Number = FNumber;
    // Without FRest the three fields keep the defaults of a new value, which matches Set dropping
    // FRest only when all three are empty or zero.
    if (FRest) {
        value.Text = FRest->Text;
        value.Addresses = FRest->Addresses;
        value.Count = FRest->Count;
    }
    return value;
}

void TCachedFormulaResult::Set(TSingleFormulaValue value) {
    FKind = value.Kind;
    FNumber = value.Number;
    // One non-empty field is enough to store all three. An empty text result keeps its string kind
    // without an allocation.
    if (value.Text.empty() && value.Addresses.empty() && value.Count == 0)
        FRest.reset();
    else
        FRest.reset(new TRest{std::move(value.Text), std::move(value.Addresses), value.Count});
}

const std::u16string &TCachedFormulaResult::Text() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::u16string none;
    return FRest ? FRest->Text : none;
}

} // namespace sheet
