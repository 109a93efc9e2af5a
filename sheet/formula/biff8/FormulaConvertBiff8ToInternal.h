// BIFF8 parsed-expression bytes to parsed tokens, the counterpart of the encoder: byte offsets of
// jumps and mem lengths become token indexes, a call of function 255 through an "_xlfn." name
// becomes the built-in function it names. Every count and length in the bytes is checked against
// the bytes present; a formula that does not fit them fails with adapter error 4 naming what was
// short, and nothing is read outside the given buffer.
#pragma once

#include <memory>
#include <span>

#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class TFunctionCache;

struct TFormulaConvertBiff8ToInternal {
    // 3-D references are read in their relative forms (shared formulas, conditional formats,
    // data validations).
    bool RelativeForms = false;
    // Data-table anchors are read as table-object tokens (object formulas).
    bool TableObjMode = false;
    // Function tokens and array constants are taken from and registered here; not owned.
    TFunctionCache *FunctionCache = nullptr;
    // When set, 3-D references into this workbook are read as 2-D references; not owned.
    const IExternSheetTable *LocalReferences = nullptr;

    void Init() { *this = TFormulaConvertBiff8ToInternal(); }
    void SetLocalReferences(const IExternSheetTable *references) { LocalReferences = references; }

    // Decodes length bytes of token part at start of data; the extra data follows them. row and
    // col (0-based) name the formula in messages. An unsupported token raises adapter error 8, or,
    // when the names' workbook recovers invalid formulas, is traced and gives an empty list.
    std::unique_ptr<TParsedTokenList> Convert(const IFormulaNameList *names, int row, int col,
                                              std::span<const std::uint8_t> data, int start, int length,
                                              bool relativeForms, bool &hasSubtotal, bool &hasAggregate,
                                              bool tableObjMode, TFunctionCache *cache);
    std::unique_ptr<TParsedTokenList> ConvertPlain(const IFormulaNameList *names, int row, int col,
                                                   std::span<const std::uint8_t> data, int start, int length,
                                                   bool relativeForms, TFunctionCache *cache);
};

} // namespace sheet
