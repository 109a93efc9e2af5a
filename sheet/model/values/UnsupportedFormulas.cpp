// Equality of unsupported-formula entries and the list that keeps the first of equal ones.
#include "sheet/model/values/UnsupportedFormulas.h"

#include "sheet/model/core/Hash.h"

namespace sheet {

bool TUnsupportedFormula::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TUnsupportedFormula *>(other);
    if (!o)
        return false;
    if (Kind != o->Kind || !(Cell == o->Cell) || FileName != o->FileName || Detail != o->Detail)
        return false;
    if (References.size() != o->References.size())
        return false;
    for (std::size_t i = 0; i < References.size(); ++i)
        if (!TCellAddressWithFileName::Equal(References[i], o->References[i]))
            return false;
    return true;
}

int TUnsupportedFormula::GetHashCode() const {
    return HashArguments({Kind, Cell.GetHashCode(), FileName, Detail});
}

TUnsupportedFormulaList::TUnsupportedFormulaList() : FIndex(0, std::make_shared<TComparer>()) {}

void TUnsupportedFormulaList::Add(std::unique_ptr<TUnsupportedFormula> formula) {
    if (FIndex.ContainsKey(formula.get()))
        return;
    FIndex.Add(formula.get(), 0);
    FItems.Add(formula.release());
}

} // namespace sheet
