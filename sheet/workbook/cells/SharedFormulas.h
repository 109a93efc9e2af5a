// The shared formulas (SHRFMLA) met while a sheet is read, found again by the cell that anchors
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class IFormulaNameList;
class TFunctionCache;
class TParsedTokenList;

class TSharedFormula : public TZoduVerObject {
public:
    // The tokens of a SHRFMLA body, read relative to the cell that uses them: length bytes from
    // offset. Adapter error 4 naming the record when they do not fit the body.
    TSharedFormula(const IFormulaNameList *names, TFunctionCache *cache, int length, int offset,
                   std::span<const std::uint8_t> data, int anchorRow, int anchorCol);
    ~TSharedFormula() override;
    std::u16string ClassName() const override { return u"TSharedFormula"; }
    static std::uint64_t KeyOf(int row, int col) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
    }
    std::uint64_t AnchorKey() const { return FAnchorKey; }
    const TParsedTokenList &Tokens() const { return *FTokens; }

private:
    std::uint64_t FAnchorKey;
    std::unique_ptr<TParsedTokenList> FTokens;
};

class TShrFmlaRecordList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TShrFmlaRecordList"; }
    // Null when no formula is anchored there.
    const TSharedFormula *FindFormula(int row, int col) const;
    // A second formula for a key already held is dropped: the first stays.
    void AddFormula(std::unique_ptr<TSharedFormula> formula);
    int Count() const { return static_cast<int>(FFormulas.size()); }

private:
    std::unordered_map<std::uint64_t, std::unique_ptr<TSharedFormula>> FFormulas;
};

} // namespace sheet
