// Shared formulas of a sheet being read.
#include "sheet/workbook/cells/SharedFormulas.h"

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/biff/ExcelString.h"

namespace sheet {

// Shared formulas are parsed once into a token list and kept in a map under one 64-bit key packed
// from the anchor's row and column. The constructor rejects a body that is too short before
// parsing it, and lookup and insertion go through the same key.
TSharedFormula::TSharedFormula(const IFormulaNameList *names, TFunctionCache *cache, int length, int offset,
                               std::span<const std::uint8_t> data, int anchorRow, int anchorCol)
    : FAnchorKey(KeyOf(anchorRow, anchorCol)) {
    // Clamping to 0 before the casts keeps a negative offset or length from turning into a huge
    // unsigned size.
    CheckBodyHolds(data, static_cast<std::size_t>(std::max(offset, 0)), static_cast<std::size_t>(std::max(length, 0)),
                   u"SHRFMLA");
    bool subtotal = false, aggregate = false;
    FTokens = TTokenManipulator::ReadBiff8Formula(names, anchorRow, anchorCol, data, offset, length, true, cache,
                                                  subtotal, aggregate);
}

TSharedFormula::~TSharedFormula() = default;

const TSharedFormula *TShrFmlaRecordList::FindFormula(int row, int col) const {
    auto it = FFormulas.find(TSharedFormula::KeyOf(row, col));
    return it == FFormulas.end() ? nullptr : it->second.get();
}

void TShrFmlaRecordList::AddFormula(std::unique_ptr<TSharedFormula> formula) {
    const std::uint64_t key = formula->AnchorKey();
    // When the key is taken, try_emplace leaves its argument unmoved, so the duplicate is
    // destroyed with the parameter on return.
    FFormulas.try_emplace(key, std::move(formula));
}

} // namespace sheet
