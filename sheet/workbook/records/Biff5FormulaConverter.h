// Formulas of files older than BIFF8 (BIFF2 to BIFF5) turned into BIFF8 token bytes: wider
// columns, function numbers and attribute data, BIFF8 strings and array values, and references to
// other sheets through the extern sheet list. Every read is checked against the bytes given.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/records/ExternSheetList.h"

namespace sheet {

class TPxlSaveData;

// The token a Pocket Excel formula cannot hold.
struct TFormulaErrorValue {
    int TokenId = 0;
};

class TBiff5FormulaConverter : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TBiff5FormulaConverter"; }
    // Converts the tokens from start to end; the bytes after end are the array constant values.
    // version is 2..5; encoding (none: Latin-1) decodes 8-bit strings when eightBitStrings is set.
    // Adapter error 10 with the token id (or array value type) the conversion cannot take, and
    // adapter error 4 naming the offset when the bytes end inside a token.
    void ConvertToBiff8(std::span<const std::uint8_t> bytes, int start, bool allow3D, int version,
                        const TEncoding *encoding, bool eightBitStrings, const TExternSheetInFileList *inFileSheets,
                        TExternSheetList &externSheets, int end);
    // BIFF8 tokens from start to the end of bytes (no array values after them) as Pocket Excel
    // tokens; the first token that has no Pocket Excel form when the conversion fails. 3-D
    // references convert only to sheets of this workbook that the file holds.
    std::optional<TFormulaErrorValue> ConvertToPocket(std::span<const std::uint8_t> bytes, int start,
                                                      const TPxlSaveData *saveData);
    int ResultSize() const;
    int ExtraSize() const { return static_cast<int>(FExtra.size()); }
    // The pieces and then the array values, which must end exactly at the end of target.
    void WriteResult(TBytes &target, int offset) const;

private:
    struct TSource;
    void ConvertOperand(TSource &s, int base);
    void ConvertArrayValues(TSource &s);
    std::vector<TBytes> FPieces;
    TBytes FExtra;
    TBytes FArrays;              // the array values converted so far
    std::size_t FExtraRead = 0; // source array values taken so far
};

} // namespace sheet
