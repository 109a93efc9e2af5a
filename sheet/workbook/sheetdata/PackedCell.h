// One entry of a row list: the column, the format and either the record it owns or, for numbers,
// the number itself (its RK form, or else the whole double), so that no numeric and no blank cell
// costs an object of its own. A record pointer needs 64 bits here, so the entry is three 32-bit words.
#pragma once

#include <cstdint>
#include <cstring>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/cells/CellRecords.h"

namespace sheet {

class TFormulaRecord;
class TOpenXmlWriter;

// What cell writers need of a save.
struct TCellSaveState {
    TSaveData *SaveData = nullptr;
    TPxlSaveData *PocketData = nullptr;
    // The save's numbering (a Pocket Excel save's own when it is one); without a save 0 becomes 15 (the default cell
    // format of the file), a negative index 0, and the others stay.
    int FileCellXF(int xf) const;
};

class TCell {
public:
    static constexpr std::uint32_t InlineRkBit = 0x80000000u, InlineNumberBit = 0x40000000u;
    static constexpr std::uint32_t InlineBits = InlineRkBit | InlineNumberBit;
    static constexpr int MaxColumn = 0x3FFF;
    static constexpr int InlineRkSize = 14, InlineRkBodySize = 10;
    static constexpr int NanErrorSize = 12; // a number that is no number goes out as a #NUM! BOOLERR
    static constexpr int NumberSize = 18;
    static constexpr int MulRkId = 0x00BD;
    static constexpr int RkMulMidSize = 6, RkMulLastSize = 8;

    TCell() = default;
    // An RK or plain number record gives its number to the entry and is freed.
    static TCell FromRecord(int column, int format, TBaseRowColRecord *record);
    static TCell MakeInlineRk(int column, int format, std::uint32_t rk);
    static TCell MakeBlank(int column, int format);
    // An inline RK or the shared blank, which a row keeps in two words.
    bool IsNarrow() const;
    static TCell CloneEntry(const TCell &entry, const TSheetInfo *sheetInfo);
    static TCell CloneAtColumn(const TCell &entry, const TSheetInfo *sheetInfo, int column);
    static TCell CloneWithFormat(const TCell &entry, const TSheetInfo *sheetInfo, int column, int format);

    int Column() const { return static_cast<int>((FPacked >> 16) & MaxColumn); }
    int FormatIndex() const { return static_cast<int>(FPacked & 0xFFFF); }
    bool IsInlineRk() const { return FPacked & InlineRkBit; }
    std::uint32_t RkNumber() const { return FLow; }
    // A number without an RK form, kept whole in the entry.
    bool IsInlineNumber() const { return FPacked & InlineNumberBit; }
    double InlineNumber() const {
        const std::uint64_t bits = static_cast<std::uint64_t>(FHigh) << 32 | FLow;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool IsEmpty() const { return FPacked == 0 && FLow == 0 && FHigh == 0; }
    bool IsHole() const { return !(FPacked & InlineBits) && !EntryRecord(); }
    bool HasContent() const { return !IsHole(); }
    void Reset() { *this = TCell(); }

    // Same record (not cloned).
    TCell WithFormat(int format) const;
    TCell WithColumn(int column) const;
    // Column + delta; the overflow error when that leaves the column field.
    TCell Shifted(int delta) const;

    TBaseRowColRecord *EntryRecord() const {
        if (FPacked & InlineBits)
            return nullptr;
        return reinterpret_cast<TBaseRowColRecord *>(
            static_cast<std::uintptr_t>(static_cast<std::uint64_t>(FHigh) << 32 | FLow));
    }
    TFormulaRecord *FormulaRecord() const;
    TParsedTokenList *FormulaTokens() const;
    bool IsCellRecord() const;
    bool IsBlank() const;
    bool CopiedWithFormulas() const;
    TCellValue GetValue() const;
    TNumericCellValue GetNumber() const;
    void AdjustCopyRange(int rowOffset, int colOffset) const;
    void ReleaseRecord() const;

    std::int64_t SavedSize() const;
    std::int64_t SavedBodySize() const;
    std::int64_t MulFirstSize() const;
    std::int64_t MulMidSize() const;
    std::int64_t MulLastSize() const;
    // next follows this at the next column, not past rightEdge, and both are inline RK or both blank.
    bool JoinsMul(const TCell &next, int rightEdge) const;
    bool FitsPocket(int row) const { return row <= 0x3FFF && Column() <= 255; }

    // formatMode 1 writes the format through the save's map, -1 writes 0, others write none.
    // Adapter errors 49 and 50 for a row or column the file format cannot hold.
    void WriteRecord(IDataStream &stream, const TCellSaveState &state, int formatMode, int row) const;
    // A run of count cells (count >= 2) joined into one MULRK or MULBLANK record.
    void WriteMulFirst(IDataStream &stream, const TCellSaveState &state, int row, int count) const;
    void WriteMulMid(IDataStream &stream, const TCellSaveState &state) const;
    void WriteMulLast(IDataStream &stream, const TCellSaveState &state) const;
    void WritePocket(TPxlStream &stream, const TCellSaveState &state, int row, bool withColumn,
                     bool withFormat) const;
    // After the caller opened "c" with its reference and style.
    void WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const;

    bool operator==(const TCell &other) const {
        return FPacked == other.FPacked && FLow == other.FLow && FHigh == other.FHigh;
    }

private:
    friend class TBaseRowColRecordList;

    static std::uint32_t Pack(int column, int format, std::uint32_t inlineBits);
    void SetRecord(TBaseRowColRecord *record);
    void SetInlineNumber(double value);
    void WriteNanAsError(IDataStream &stream, const TCellSaveState &state, int formatMode, int row) const;
    static void CheckBiffPosition(int row, int column);
    static void WriteFormat(IDataStream &stream, const TCellSaveState &state, int formatMode, int format);

    std::uint32_t FPacked = 0;
    std::uint32_t FLow = 0, FHigh = 0; // the record pointer, the RK number in FLow, or the double's bits
};

static_assert(sizeof(TCell) == 12);

} // namespace sheet
