// Array formulas: the ARRAY body read and written at its anchor, its kept reserved bytes, the one
// evaluation per recalculation, and the record written after the anchor's formula.
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/cells/SharedFormulas.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

namespace sheet {
namespace {

// LibreOffice's {=A1:A3*10} over C1:C3.
const char *const ColumnArray = "0000020002020200000000000d00450000020000c000c01e0a0005";

class ArrayRecords : public ::testing::Test {
protected:
    TMemoryWorkbook Book{1};
    TBookNames Names{Book};

    std::unique_ptr<TArrayRecord> Load(const std::string &hex) {
        return TArrayRecord::LoadFromBytes(&Names, Book.FunctionCache(), FromHex(hex), TArrayRecord::Id);
    }
    static std::string Written(const TArrayRecord &array, int row, int col, std::uint16_t stamp = 0) {
        TBiffBytesStream out;
        array.WriteForAnchor(out, row, stamp, col);
        EXPECT_EQ(array.FullSize(), static_cast<std::int64_t>(out.Bytes.size()));
        return Hex(out.Bytes);
    }
    static std::unique_ptr<TParsedTokenList> Number(int value) {
        return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TIntDataToken(value)});
    }
    static TSingleFormulaValue First(const TFormulaValue &value) {
        EXPECT_TRUE(value.IsArray());
        return value.GetElement(0, 0);
    }
};

TEST_F(ArrayRecords, ARecordFromAFileWritesBackAtItsAnchorAndMovesWithIt) {
    auto array = Load(ColumnArray);
    EXPECT_EQ(array->RowCount(), 3);
    EXPECT_EQ(array->ColCount(), 1);
    EXPECT_EQ(Utf8(Text(Book, *array->Formula, 0, 2)), "=A1:A3*10");
    EXPECT_EQ(Written(*array, 0, 2), std::string("21021b00") + ColumnArray);

    // A1:B3 with its anchor moved to C5 keeps its size.
    auto wide = Load("000002000001000000000000050044000000c0");
    EXPECT_EQ(Written(*wide, 4, 2), "21021300" "0400" "0600" "02" "03" "0000" "00000000" "0500" "44000000c0");
}

TEST_F(ArrayRecords, ReservedBytesStayUntilTheArrayIsEvaluated) {
    auto array = Load("0000000000000000010203040300" "1e0500");
    EXPECT_EQ(Written(*array, 0, 0, 7), "210211000000000000000000010203040300" "1e0500");
    EXPECT_EQ(Written(*array, 0, 0, 0), "210211000000000000000000010203040300" "1e0500")
        << "never evaluated: no recalculation of stamp 0 counts";
    TWorkbookInfo info(nullptr, 0, 0, 0, 1, 1, 0, 0, true);
    TCalcState state;
    array->Evaluate(info, state, 7, 0);
    EXPECT_EQ(Written(*array, 0, 0, 7), "210211000000000000000000000000000300" "1e0500");
    // In a later recalculation the kept bytes are the file's again.
    EXPECT_EQ(Written(*array, 0, 0, 8), "210211000000000000000000010203040300" "1e0500");
}

TEST_F(ArrayRecords, AnArrayIsEvaluatedOncePerRecalculation) {
    auto array = TArrayRecord::CreateForRange(TArrayRecord::Id, 0, Number(10), TXlsCellRange::Create(0, 0, 1, 1), &Names);
    TWorkbookInfo info(nullptr, 0, 0, 0, 2, 2, 0, 0, true);
    TCalcState state;
    EXPECT_EQ(First(array->Evaluate(info, state, 3, 0)).Number, 10);
    array->Formula = Number(20);
    EXPECT_EQ(First(array->Evaluate(info, state, 3, 0)).Number, 10);
    EXPECT_EQ(First(array->Evaluate(info, state, 4, 0)).Number, 20);
    // Met again while it is evaluated, the array is a reference error; the outer evaluation goes on.
    array->CalculatingAt = 5;
    const TSingleFormulaValue again = First(array->Evaluate(info, state, 5, 0));
    EXPECT_TRUE(again.IsError());
    EXPECT_EQ(again.Number, ErrRef);
    EXPECT_EQ(array->CalculatedAt, 4);

    auto copy = array->CopyWithCache(nullptr);
    EXPECT_EQ(copy->CalculatedAt, 0);
    EXPECT_FALSE(copy->CachedResult.IsArray());
    EXPECT_EQ(copy->RowCount(), 2);
}

TEST_F(ArrayRecords, BadBodiesAndLoneWritesAreRefused) {
    for (const char *hex : {"00000000000000000000", "0000000000000000000000000500" "1e05", "0200000000000000000000000300" "1e0500"}) {
        SCOPED_TRACE(hex);
        std::u16string message;
        EXPECT_EQ(AdapterCode([&] { Load(hex); }, &message), 4);
        EXPECT_NE(message.find(u"ARRAY"), std::u16string::npos) << Utf8(message);
    }
    auto array = Load(ColumnArray);
    TBiffBytesStream out;
    EXPECT_EQ(CoreCode([&] { array->WriteBiff(out, nullptr, 0); }), 0);
}

TEST_F(ArrayRecords, TheAnchorsFormulaWritesItsArrayAfterIt) {
    TFormulaRecord anchor(0, 2, TFormulaRecord::AnchorTokens(0, 2, false), TSingleFormulaValue::FromNumber(30), 0, false,
                          &Names);
    anchor.SetArrayRecord(Load(ColumnArray));
    TBiffBytesStream out;
    anchor.WriteBiff(out, nullptr, 0);
    // The cell's own part (after row, column and XF) has the anchor reference; the ARRAY follows.
    const std::string written = Hex(out.Bytes);
    EXPECT_EQ(written.substr(written.size() - (8 + 54)), std::string("21021b00") + ColumnArray);
    EXPECT_EQ(anchor.FullSize(), static_cast<std::int64_t>(out.Bytes.size()) + 10);

    auto copy = anchor.CopyForCache(nullptr);
    ASSERT_NE(copy->ArrayRecord(), nullptr);
    EXPECT_NE(copy->ArrayRecord(), anchor.ArrayRecord());
    anchor.SetArrayRecord(nullptr);
    EXPECT_EQ(anchor.ArrayRecord(), nullptr);
}

TEST_F(ArrayRecords, KeptFormulasParseWithWhatBelongsToThem) {
    // C1 pointing at itself: an array anchor (options 0) or a shared formula's first cell (8).
    const auto body = [](int options) {
        return FromHex("000002000f00" "0000000000003e40" + std::string(options ? "0800" : "0000") + "00000000" "0500" "0100000200");
    };
    TShrFmlaRecordList shared;
    TKeptFormulaRecord array(std::make_unique<TxBaseRecord>(TFormulaRecord::Id, body(0)));
    array.Attach(std::make_unique<TxBaseRecord>(TArrayRecord::Id, FromHex(ColumnArray)));
    auto parsed = array.Parse(&Names, Book.FunctionCache(), shared);
    ASSERT_NE(parsed->ArrayRecord(), nullptr);
    EXPECT_EQ(parsed->CurrentResult().Number, 30);

    TKeptFormulaRecord orphan(std::make_unique<TxBaseRecord>(TFormulaRecord::Id, body(8)));
    EXPECT_EQ(AdapterCode([&] { orphan.Parse(&Names, Book.FunctionCache(), shared); }), 4);
    // With its SHRFMLA (A1*10 for C1, from the cell two columns left) the cell gets its own references.
    orphan.Attach(std::make_unique<TxBaseRecord>(0x04BC, FromHex("00000500020200060900" "4c0000fec0" "1e0a00" "05")));
    parsed = orphan.Parse(&Names, Book.FunctionCache(), shared);
    EXPECT_EQ(Utf8(Text(Book, parsed->TokenList(), 0, 2)), "=A1*10");
    EXPECT_EQ(shared.Count(), 1);
    // A second SHRFMLA for the same anchor (A1*20) leaves the first in place.
    TKeptFormulaRecord twin(std::make_unique<TxBaseRecord>(TFormulaRecord::Id, body(8)));
    twin.Attach(std::make_unique<TxBaseRecord>(0x04BC, FromHex("00000500020200060900" "4c0000fec0" "1e1400" "05")));
    parsed = twin.Parse(&Names, Book.FunctionCache(), shared);
    EXPECT_EQ(Utf8(Text(Book, parsed->TokenList(), 0, 2)), "=A1*10");
    EXPECT_EQ(shared.Count(), 1);
}

} // namespace
} // namespace sheet
