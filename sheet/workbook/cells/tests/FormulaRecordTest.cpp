// FORMULA records: cached results in both directions, the body written back, attachments, copies,
// stamps, what-if data, reference updates and recalculation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/tests/XlsxCellText.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Keeps the id and size of each record header passed to it and still forwards the header, so the
// byte output stays the same as with the base stream. WriteBiff does not write the FORMULA
// record's own header, so the list shows the attached records.
class TRecordingStream : public TBiffBytesStream {
public:
    std::vector<std::pair<int, int>> Headers;
    void WriteRecordHeader(std::uint16_t id, std::uint16_t size) override {
        Headers.emplace_back(id, size);
        TBiffBytesStream::WriteRecordHeader(id, size);
    }
};

class FormulaRecord : public ::testing::Test {
protected:
    FormulaRecord() : Book(2), Names(Book) {}

    // A FORMULA body at B3 (row 2, column 1) with the given result field and token bytes.
    static TBytes Body(const TBytes &result, std::uint16_t options, const TBytes &tokens, int tokenPart = -1) {
        // The fields land at fixed offsets: result at 6, options at 14, chn at 16, token length at
        // 20 and tokens from 22. tokenPart replaces the token length, either because extra data
        // follows the tokens or to declare more bytes than there are.
        TBiffBytesStream s;
        s.WriteUInt16(2);
        s.WriteUInt16(1);
        s.WriteUInt16(15);
        s.WriteMemory(result.data(), 8);
        s.WriteUInt16(options);
        s.WriteUInt32(0);
        s.WriteUInt16(static_cast<std::uint16_t>(tokenPart < 0 ? tokens.size() : tokenPart));
        s.WriteMemory(tokens.data(), static_cast<int>(tokens.size()));
        return s.Bytes;
    }
    // FF FF in the last two bytes marks a result that is no number; byte 0 then tells the kind and
    // byte 2 the boolean or error code.
    static TBytes Special(std::uint8_t kind, std::uint8_t value) { return {kind, 0, value, 0, 0, 0, 0xFF, 0xFF}; }
    static TBytes Number(double v) {
        TBytes b(8);
        std::memcpy(b.data(), &v, 8);
        return b;
    }

    std::unique_ptr<TFormulaRecord> Load(const TBytes &body) {
        return TFormulaRecord::LoadFromBiff8(&Names, Book.FunctionCache(), body);
    }
    std::unique_ptr<TFormulaRecord> FromText(const std::u16string &text, int row = 2, int col = 1) {
        return std::make_unique<TFormulaRecord>(row, col, ParseCell(Book, text, row, col), TSingleFormulaValue(), 0,
                                                false, &Names);
    }
    // What the record writes after the cell list's row, column and XF.
    static TBytes Written(TFormulaRecord &record, TRecordingStream *out = nullptr) {
        TRecordingStream local;
        TRecordingStream &s = out ? *out : local;
        record.WriteBiff(s, nullptr, 0);
        return s.Bytes;
    }

    // Book must stay declared before Names: members are built in declaration order, and Names
    // takes Book in its constructor.
    TMemoryWorkbook Book;
    TBookNames Names;
};

// Postfix tokens: integer 1, integer 2, then add, which reads back as =1+2.
const TBytes OnePlusTwo{0x1E, 1, 0, 0x1E, 2, 0, 0x03};

} // namespace

TEST_F(FormulaRecord, CachedResultsReadAndWrittenBack) {
    struct Case {
        TBytes Field;
        int Kind;
        double Number;
        TBytes WrittenField; // empty: as read
    } cases[] = {
        {Number(2.5), fvNumber, 2.5, {}},
        {Special(0, 0), fvStringValue, 0, Special(3, 0)}, // no text follows yet: an empty text
        {Special(3, 0), fvStringValue, 0, {}},
        {Special(1, 1), fvBoolean, 1, {}},
        {Special(1, 2), fvBoolean, 0, Special(1, 0)}, // only 1 is TRUE
        {Special(2, 0x07), fvError, 7, {}},
        {Special(2, 0x2B), fvError, 0x2B, {}},
        {Special(2, 0x50), fvEmpty, 0, Special(2, 0x2A)}, // unknown code: empty, written #N/A
        {Special(9, 0), fvEmpty, 0, Special(2, 0x2A)},    // unknown kind
        // No number: the #NUM! that every save makes of it.
        {Number(std::numeric_limits<double>::quiet_NaN()), fvError, ErrNum, Special(2, ErrNum)},
        {Number(-std::numeric_limits<double>::infinity()), fvError, ErrNum, Special(2, ErrNum)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Hex(c.Field));
        auto record = Load(Body(c.Field, 0, OnePlusTwo));
        const TSingleFormulaValue v = record->CurrentResult();
        EXPECT_EQ(v.Kind, c.Kind);
        if (c.Kind != fvStringValue && c.Kind != fvEmpty) {
            EXPECT_EQ(v.Number, c.Number);
        }
        const TBytes written = Written(*record);
        const TBytes expected = c.WrittenField.empty() ? c.Field : c.WrittenField;
        EXPECT_EQ(Hex(TBytes(written.begin(), written.begin() + 8)), Hex(expected));
    }
}

TEST_F(FormulaRecord, BodyWrittenBackWithOptionBitOneAndChnCleared) {
    TBytes body = Body(Number(3), 0x0003, OnePlusTwo);
    body[16] = 0xAA; // chn is not kept
    auto record = Load(body);
    EXPECT_EQ(record->Row(), 2);
    EXPECT_EQ(record->Col(), 1);
    EXPECT_EQ(record->OptionFlags(), 3);
    EXPECT_EQ(record->BodySize(), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(record->FullSize(), static_cast<std::int64_t>(body.size()) + 4);
    TBytes expected(body.begin() + 6, body.end());
    // Options 3 come back as 1: bit 0x02 is dropped on writing though OptionFlags still reports
    // it. Index 8 here is body offset 14, as the first six bytes are gone.
    expected[8] = 0x01;
    expected[10] = 0;
    EXPECT_EQ(Hex(Written(*record)), Hex(expected));
    EXPECT_EQ(Utf8(Text(Book, record->TokenList(), 2, 1)), "=1+2");
}

TEST_F(FormulaRecord, DamagedBodiesAreRefusedNamingTheRecord) {
    // The first body ends before the 22 fixed bytes. The second declares 9 token bytes at offset
    // 22 but holds 7, which makes 29 in all.
    struct Case {
        TBytes Body;
        std::string Message;
    } cases[] = {
        {TBytes(21), "FORMULA record of 21 bytes: 22 bytes needed at byte 0"},
        {Body(Number(1), 0, OnePlusTwo, 9), "FORMULA record of 29 bytes: 9 bytes needed at byte 22"},
    };
    for (const Case &c : cases) {
        try {
            Load(c.Body);
            ADD_FAILURE() << "loaded";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(Utf8(e.Message()).find(c.Message), std::string::npos) << Utf8(e.Message());
        }
    }
    // Token bytes the reader does not know: error 8 with the 1-based cell and the token.
    try {
        // The lengths are right here, so the body passes the size checks and fails on the token
        // itself, hence 8 and not 4.
        Load(Body(Number(1), 0, {0xFF}));
        ADD_FAILURE() << "loaded";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 8);
    }
}

TEST_F(FormulaRecord, TextResultsFollowInStringRecordsAfterTheTable) {
    // Sizes for 9000 two-byte characters: STRING takes 3 bytes of length and flag plus 4108
    // characters, 8219 in all. Each CONTINUE starts with a flag byte, so the next holds 4109
    // characters in 8219 bytes and the last the remaining 783 in 1567. An empty text gets no
    // STRING record and is marked by kind 3 in the result field.
    struct Case {
        std::u16string Text;
        std::vector<std::pair<int, int>> Headers;
        std::uint8_t Kind;
    } cases[] = {
        {u"", {{0x0236, 16}}, 3},
        {u"abc", {{0x0236, 16}, {0x0207, 6}}, 0},
        {std::u16string(9000, u'\u20AC'), {{0x0236, 16}, {0x0207, 8219}, {0x003C, 8219}, {0x003C, 1567}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text.size());
        auto record = Load(Body(Special(0, 0), 0, OnePlusTwo));
        // The table covers rows 2 to 4 and columns 1 to 2, and its record comes before the STRING
        // records.
        record->SetTableRecord(TTableRecord::CreateFromValues(0x0236, 0, 2, 4, 1, 2, 0, 0, -1, -1));
        record->SetCachedString(c.Text);
        TRecordingStream out;
        const TBytes written = Written(*record, &out);
        EXPECT_EQ(written[0], c.Kind);
        EXPECT_EQ(out.Headers, c.Headers);
        std::int64_t attached = 0;
        for (auto [id, size] : c.Headers)
            attached += size + 4;
        EXPECT_EQ(record->FullSize(), record->BodySize() + 4 + attached);
    }
}

TEST_F(FormulaRecord, FunctionFlagsFollowTheTokens) {
    struct Case {
        std::u16string Text;
        bool Subtotal, Aggregate;
    } cases[] = {
        {u"=SUM(A1:A3)", false, false},
        {u"=SUBTOTAL(9,A1:A3)", true, false},
        {u"=1+AGGREGATE(9,0,A1:A3)", false, true},
        {u"=SUBTOTAL(9,A1)+AGGREGATE(9,0,A1:A3)", true, true},
    };
    for (const Case &c : cases) {
        auto record = FromText(c.Text);
        EXPECT_EQ(record->HasSubtotal(), c.Subtotal) << Utf8(c.Text);
        EXPECT_EQ(record->HasAggregate(), c.Aggregate) << Utf8(c.Text);
        int part = 0;
        // part receives the token length to declare in the record, which can differ from the size
        // of the encoded bytes.
        const TBytes tokens = Encode(Book, record->TokenList(), TFormulaType::Cell, &part);
        TBytes body = Body(Number(0), 0, tokens, part);
        auto loaded = Load(body);
        EXPECT_EQ(loaded->HasSubtotal(), c.Subtotal);
        EXPECT_EQ(loaded->HasAggregate(), c.Aggregate);
    }
    auto record = FromText(u"=SUBTOTAL(9,A1)");
    // Replacing the tokens must recompute the flags; a stale one would still report SUBTOTAL for
    // =A1.
    record->SetTokens(ParseCell(Book, u"=A1"));
    EXPECT_FALSE(record->HasSubtotal());
}

TEST_F(FormulaRecord, CopiesStartWithoutResultStampsOrWhatIf) {
    auto record = FromText(u"=A1*2");
    record->SetCachedValue(TSingleFormulaValue::FromNumber(4));
    record->SetTableRecord(TTableRecord::CreateFromValues(0x0236, 0, 2, 4, 1, 2, 0, 0, -1, -1));
    record->SetCalcStamp(7);
    record->SetEvalStamp(7);
    // CopyForCache makes separate tokens and a separate table record, so later changes to one
    // record do not reach the other, and it drops the result and the calculation stamp.
    auto copy = record->CopyForCache(Book.FunctionCache());
    EXPECT_TRUE(copy->CurrentResult().IsEmpty());
    EXPECT_EQ(copy->CalcStamp(), 0);
    ASSERT_NE(copy->TableRecord(), nullptr);
    EXPECT_NE(copy->TableRecord(), record->TableRecord());
    EXPECT_NE(&copy->TokenList(), &record->TokenList());
    EXPECT_EQ(Written(*copy)[0], 2); // written with the #N/A marker until recalculated
    EXPECT_EQ(Written(*copy)[2], 0x2A);

    // ShallowCopy works the other way round: it shares the token list and keeps result and stamp,
    // but leaves the table record behind.
    auto shallow = record->ShallowCopy();
    auto *s = static_cast<TFormulaRecord *>(shallow.get());
    EXPECT_EQ(&s->TokenList(), &record->TokenList());
    EXPECT_EQ(s->TableRecord(), nullptr);
    EXPECT_EQ(s->CurrentResult().Number, 4);
    EXPECT_EQ(s->CalcStamp(), 7);
}

TEST_F(FormulaRecord, CellValuesCarryTextResultAndTableBlock) {
    auto record = FromText(u"=A1*2");
    record->SetCachedValue(TSingleFormulaValue::FromNumber(8));
    TCellValue v = record->CellValue();
    ASSERT_TRUE(v.IsFormula());
    EXPECT_EQ(Utf8(v.AsFormula().Text), "=A1*2");
    EXPECT_EQ(v.AsFormula().Value.Number, 8);
    EXPECT_TRUE(v.AsFormula().Span.IsOneCell());
    // With a table attached the span is the table's block, rows 2 to 4 by columns 1 to 2. The
    // record sits at its top left cell, B3, which makes it the master.
    record->SetTableRecord(TTableRecord::CreateFromValues(0x0236, 0, 2, 4, 1, 2, 0, 0, -1, -1));
    v = record->CellValue();
    EXPECT_EQ(v.AsFormula().Span.RowCount(), 3);
    EXPECT_EQ(v.AsFormula().Span.ColCount(), 2);
    EXPECT_TRUE(v.AsFormula().Span.IsMaster());
}

// A file's token list can leave an operator without operands: its text is #N/A, its result stays.
TEST_F(FormulaRecord, OperatorsWithoutOperandsReadAsNaText) {
    // One list has an operator with no operand, the other with one of two; neither may throw when
    // the text is built.
    for (const TBytes &tokens : {TBytes{0x03}, TBytes{0x1E, 1, 0, 0x03}}) {
        auto record = Load(Body(Number(5), 0, tokens));
        const TCellValue v = record->CellValue();
        ASSERT_TRUE(v.IsFormula());
        EXPECT_EQ(Utf8(v.AsFormula().Text), "=#N/A");
        EXPECT_EQ(v.AsFormula().Value.Number, 5);
    }
}

TEST_F(FormulaRecord, WhatIfDataTakesTheStampsAndResult) {
    auto record = FromText(u"=1");
    record->SetCachedValue(TSingleFormulaValue::FromNumber(1));
    // This stamp belongs to the plain formula. While what-if data is present the stamp calls work
    // on that data, so 5 is hidden, and it returns once the data is removed.
    record->SetCalcStamp(5);
    record->SetWhatIf(1, 2, 3);
    ASSERT_NE(record->WhatIf(), nullptr);
    EXPECT_EQ(record->CalcStamp(), 0);
    record->SetCalcStamp(9);
    const TWhatIfData *first = record->WhatIf();
    record->SetWhatIf(1, 2, 3);
    EXPECT_EQ(record->WhatIf(), first); // same inputs keep the data
    EXPECT_EQ(record->CalcStamp(), 9);
    record->SetWhatIf(1, 2, 4);
    EXPECT_EQ(record->CalcStamp(), 0);
    // A first argument of 0 removes the data and uncovers the record's own stamp and result.
    record->SetWhatIf(0, 2, 4);
    EXPECT_EQ(record->WhatIf(), nullptr);
    EXPECT_EQ(record->CalcStamp(), 5);
    EXPECT_EQ(record->CurrentResult().Number, 1);
}

TEST_F(FormulaRecord, SetCachedValueNormalisesKinds) {
    // A cached value ends up as something a cell can show: empty and missing arguments become 0
    // and an average becomes #N/A, while date-times and errors pass unchanged.
    struct Case {
        TSingleFormulaValue In;
        int Kind;
        double Number;
    } cases[] = {
        {TSingleFormulaValue(), fvNumber, 0},
        {TSingleFormulaValue::MissingArg(), fvNumber, 0},
        {TSingleFormulaValue::FromAverage(TAverageValue::Create(1, 2)), fvError, ErrNA},
        {TSingleFormulaValue::FromDateTime(45000.5), fvDateTime, 45000.5},
        {TSingleFormulaValue::FromError(ErrDiv0), fvError, ErrDiv0},
    };
    for (const Case &c : cases) {
        auto record = FromText(u"=1");
        record->SetCachedValue(c.In);
        EXPECT_EQ(record->CurrentResult().Kind, c.Kind);
        EXPECT_EQ(record->CurrentResult().Number, c.Number);
    }
}

TEST_F(FormulaRecord, ReferencesAndPositionFollowInsertsMovesAndCopies) {
    TTokenSheetInfo info;
    info.InsSheet = info.SourceFormulaSheet = info.DestFormulaSheet = 0;
    auto record = FromText(u"=A1+B10", 4, 3);
    // The formula at D5 moves from row 4 to 6. A1 lies above the insertion and stays, B10 lies
    // below and becomes B12.
    record->AdjustForInsert(TExcelRange(2, 0, 2, 255), info, 0, 2); // two rows above the formula
    EXPECT_EQ(std::tuple(record->Row(), record->Col()), std::tuple(6, 3));
    EXPECT_EQ(Utf8(Text(Book, record->TokenList(), 6, 3)), "=A1+B12");
    ASSERT_NE(record->Bounds(), nullptr);

    // Moving just the formula's own cell changes its position and leaves the references alone; the
    // copy below starts from A1+B12.
    record->AdjustForMove(TExcelRange(6, 3, 6, 3), 20, 5, info);
    EXPECT_EQ(std::tuple(record->Row(), record->Col()), std::tuple(20, 5));

    // Copying shifts relative references with the cell: one row down and one column right turn A1
    // into B2 and B12 into C13.
    record->OffsetForCopy(TExcelRange(20, 5, 20, 5), info, 1, 1);
    EXPECT_EQ(std::tuple(record->Row(), record->Col()), std::tuple(21, 6));
    EXPECT_EQ(Utf8(Text(Book, record->TokenList(), 21, 6)), "=B2+C13");

    try {
        // Two million rows would push the formula off the sheet.
        record->AdjustForInsert(TExcelRange(0, 0, 0, 255), info, 0, 2000000);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 49);
    }
}

TEST_F(FormulaRecord, SharedTokensBecomeThisCellsReferences) {
    // A shared formula's tokens relative to their cell: A(row+0), one column left.
    const TBytes shared{0x2C, 0x00, 0x00, 0xFF, 0xFF}; // ptgRefN row 0, column -1 relative
    // Option 0x0008 marks the cell as part of a shared formula, and token 01 holds no formula,
    // just the cell where it is kept: row 2, column 1.
    auto record = Load(Body(Number(0), 0x0008, {0x01, 0x02, 0x00, 0x01, 0x00}));
    int row = -1, col = -1;
    ASSERT_TRUE(record->ExpTarget(row, col));
    EXPECT_EQ(std::tuple(row, col), std::tuple(2, 1));
    TFormulaConvertBiff8ToInternal decoder;
    // Decoded for row 2 and column 1, the offset of -1 leads to column A and the row offset 0 to
    // row 3, hence A3.
    auto tokens = decoder.ConvertPlain(&Names, 2, 1, shared, 0, 5, true, Book.FunctionCache());
    // The shared tokens take the place of the pointer token, so the option bit has to go with it.
    record->SetSharedTokens(*tokens, 2);
    EXPECT_EQ(record->OptionFlags() & 0x0008, 0);
    EXPECT_FALSE(record->ExpTarget(row, col));
    EXPECT_EQ(Utf8(Text(Book, record->TokenList(), 2, 1)), "=A3");
}

TEST_F(FormulaRecord, RecalculationOncePerPassAndCircularReferences) {
    // Book counts sheets, rows and columns from 1, the record counts from 0: this is A1, and the
    // formula below sits in B1.
    Book.SetNumber(1, 1, 1, 4);
    auto record = FromText(u"=A1*2", 0, 1);
    TCalcState state;
    // 3 is the number of the pass. It becomes the calculation stamp, while the evaluation stamp is
    // back at 0 afterwards, ready for the circularity check.
    record->Compute(&Book, 3, 1, state);
    EXPECT_EQ(record->CurrentResult().Number, 8);
    EXPECT_EQ(record->CalcStamp(), 3);
    EXPECT_EQ(record->EvalStamp(), 0);
    Book.SetNumber(1, 1, 1, 5);
    record->Compute(&Book, 3, 1, state); // the same pass: kept
    EXPECT_EQ(record->CurrentResult().Number, 8);
    record->Compute(&Book, 4, 1, state);
    EXPECT_EQ(record->CurrentResult().Number, 10);

    // Met again while in evaluation: #REF! without iteration.
    record->SetEvalStamp(5);
    record->Compute(&Book, 5, 1, state);
    EXPECT_EQ(record->CurrentResult().Kind, fvError);
    EXPECT_EQ(record->CurrentResult().Number, ErrRef);
    EXPECT_FALSE(state.CircularRefMet);

    auto failing = FromText(u"=1/0", 0, 2);
    failing->Compute(&Book, 6, 1, state);
    EXPECT_EQ(failing->CurrentResult().Number, ErrDiv0);
    // Once the state is aborted, a new pass stores #N/A in place of the earlier #DIV/0!.
    state.Aborted = true;
    failing->Compute(&Book, 7, 1, state);
    EXPECT_EQ(failing->CurrentResult().Number, ErrNA);
}

TEST_F(FormulaRecord, TokensEvaluatedOutsideACell) {
    Book.SetNumber(1, 2, 1, 6);
    TWorkbookInfo info(&Book, 1, 0, 0, 1, 1, 0, 0, false);
    TFormulaValue result;
    auto tokens = ParseCell(Book, u"=A2*7");
    EvaluateFormulaTokens(*tokens, info, result);
    EXPECT_EQ(result.ToSingle().Number, 42);
    auto failing = ParseCell(Book, u"=1/0");
    // result still holds 42 from the first call and must be replaced; the error arrives as a
    // value, not as an exception.
    EvaluateFormulaTokens(*failing, info, result);
    EXPECT_EQ(result.ToSingle().Number, ErrDiv0);
}

TEST_F(FormulaRecord, PackageCells) {
    // With a date format 45000 becomes a date. 60 is the 29 February 1900 of the spreadsheet
    // calendar, which never existed, and 2958466 is one past 31 December 9999, so both stay
    // numbers.
    struct Case {
        std::u16string Text;
        TSingleFormulaValue Result;
        bool DateFormat;
        std::string Xml;
    } cases[] = {
        {u"=A1+1", TSingleFormulaValue::FromNumber(3), false, "<c><f>A1+1</f><v>3</v></c>"},
        {u"=A1+1", TSingleFormulaValue::FromNumber(45000), true, "<c t=\"d\"><f>A1+1</f><v>2023-03-15</v></c>"},
        // No day of the calendar: the number, untyped, as a value cell writes it.
        {u"=A1-1", TSingleFormulaValue::FromNumber(-1), true, "<c><f>A1-1</f><v>-1</v></c>"},
        {u"=A1+1", TSingleFormulaValue::FromNumber(60), true, "<c><f>A1+1</f><v>60</v></c>"},
        {u"=A1+1", TSingleFormulaValue::FromNumber(2958466), true, "<c><f>A1+1</f><v>2958466</v></c>"},
        {u"=\"a\"&\"b\"", TSingleFormulaValue::FromString(u"ab"), false,
         "<c t=\"str\"><f>&quot;a&quot;&amp;&quot;b&quot;</f><v>ab</v></c>"},
        {u"=TRUE", TSingleFormulaValue::FromBoolean(true), false, "<c t=\"b\"><f>TRUE</f><v>1</v></c>"},
        {u"=1/0", TSingleFormulaValue::FromError(ErrDiv0), false, "<c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"},
        {u"=A1", TSingleFormulaValue(), false, "<c><f>A1</f></c>"},
        {u"=A1", TSingleFormulaValue::FromNumber(std::nan("")), false, "<c t=\"e\"><f>A1</f><v>#NUM!</v></c>"},
    };
    for (const Case &c : cases) {
        auto record = FromText(c.Text);
        record->SetCachedValue(c.Result);
        // SetCachedValue would store an empty result as 0 and a v element would appear, so the
        // result is cleared afterwards.
        if (c.Result.IsEmpty())
            record->ClearCachedValue();
        EXPECT_EQ(XlsxCellText(*record, false, c.DateFormat), c.Xml);
    }
    // Always calculated; a data table with one input; an array member.
    auto volatileOne = std::make_unique<TFormulaRecord>(0, 0, ParseCell(Book, u"=NOW()"), TSingleFormulaValue(), 1,
                                                        true, &Names);
    EXPECT_EQ(XlsxCellText(*volatileOne, false, false), "<c><f ca=\"1\" bx=\"1\">NOW()</f></c>");
    // Token 02 refers to a table at row 2, column 1. The attached record supplies the rest: its
    // rows and columns give B3:C5, and the input cell at row 0, column 0 gives A1.
    auto table = Load(Body(Number(5), 0, {0x02, 0x02, 0x00, 0x01, 0x00}));
    table->SetTableRecord(TTableRecord::CreateFromValues(0x0236, 0x04, 2, 4, 1, 2, 0, 0, -1, -1));
    EXPECT_EQ(XlsxCellText(*table, false, false),
              "<c><f t=\"dataTable\" ref=\"B3:C5\" dtr=\"1\" r1=\"A1\" /><v>5</v></c>");
    auto member = Load(Body(Number(5), 0, {0x02, 0x02, 0x00, 0x01, 0x00}));
    EXPECT_EQ(XlsxCellText(*member, false, false), "<c><v>5</v></c>");
    // Token 01 points to B2 while the record sits in B3, so the formula belongs to another cell
    // and just the value is written.
    auto arrayMember = Load(Body(Number(6), 0, {0x01, 0x01, 0x00, 0x01, 0x00}));
    EXPECT_EQ(XlsxCellText(*arrayMember, false, false), "<c><v>6</v></c>");
}

TEST_F(FormulaRecord, PrecisionAsDisplayedRoundsToTheCellFormat) {
    // Percent formats count two more decimals: 0.00% keeps four, so 0.123456 becomes 0.1235. The
    // tie 2.25 goes up to 2.3. Without digit placeholders, or with an empty format, the value is
    // left alone.
    struct Case {
        std::u16string Format;
        double Value, Stored;
    } cases[] = {
        {u"0.00%", 0.123456, 0.1235},
        {u"#,##0", 1234.56, 1235},
        {u"0.0", 2.25, 2.3},
        {u"\"fixed\"", 2.25, 2.25}, // no digit placeholder: as computed
        {u"", 2.123456, 2.123456},
    };
    Book.SetPrecisionAsDisplayed(true);
    for (const Case &c : cases) {
        Book.SetNumber(1, 1, 1, c.Value);
        TZvFormat format;
        format.InitNormalStyle();
        format.Format = c.Format;
        // The format goes on B1, the formula's own cell, because rounding follows the cell that
        // holds the result and not the referenced A1.
        Book.SetCellFormat(1, 1, 2, Book.AddFormat(format));
        auto record = FromText(u"=A1", 0, 1);
        TCalcState state;
        record->Compute(&Book, 9, 1, state);
        EXPECT_NEAR(record->CurrentResult().Number, c.Stored, 1e-12) << std::string(c.Format.begin(), c.Format.end());
    }
}

TEST(FormulaArrays, FirstAndElementOfArrayResults) {
    TFormulaValue array = TFormulaValue::NewArray(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            array.SetElement(r, c, TSingleFormulaValue::FromNumber(r * 10 + c));
    // Elements are row times 10 plus column, so 12 proves the order of the indexes. Positions
    // outside the 2 by 3 array give #N/A.
    EXPECT_EQ(FirstOfArrayValue(array).Number, 0);
    EXPECT_EQ(ArrayElementAt(array, 1, 2).Number, 12);
    EXPECT_EQ(ArrayElementAt(array, 2, 0).Number, ErrNA);
    EXPECT_EQ(ArrayElementAt(array, -1, 0).Number, ErrNA);
    TFormulaValue row = TFormulaValue::NewArray(1, 3);
    row.SetElement(0, 1, TSingleFormulaValue::FromNumber(7));
    EXPECT_EQ(ArrayElementAt(row, 5, 1).Number, 7); // one row repeats down
    EXPECT_EQ(FirstOfArrayValue(TFormulaValue::FromNumber(3)).Number, 3);
}
