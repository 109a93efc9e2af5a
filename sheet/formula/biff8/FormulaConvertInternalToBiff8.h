// Parsed tokens to the BIFF8 parsed-expression bytes: the token part (one id byte per token and
// its operands, reverse Polish order) followed by the extra data (array constants, mem areas).
// Jumps and mem lengths, held as token indexes, become byte offsets; the newer functions are
// called through a name token for their "_xlfn." name; table references become the cells they
// stand for. A formula that was never read is refused.
#pragma once

#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/Streams.h"

namespace sheet {

// The record a formula is written into; each kind admits a different set of tokens, and the
// others are written as #N/A.
enum class TFormulaType : int { Cell = 0, Name = 1, DataValidation = 2, CondFmt = 3, Chart = 4 };

class TFormulaConvertInternalToBiff8 {
public:
    // names may be null (then a newer function's name token holds index 0). formulaRow is the
    // formula's 0-based row, which a table reference to its own row needs; -1 for none.
    static void Convert(const IFormulaNameList *names, const TParsedTokenList &list, TFormulaType formulaType,
                        TBytes &bytes, int &tokenPartLength, int formulaRow = -1);
};

} // namespace sheet
