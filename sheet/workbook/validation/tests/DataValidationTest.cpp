// Data validations as DV and DVAL records hold them: every field written and read back, texts cut
// and empty texts stored as a NUL, ranges split over records of 432, rules joined and cut as the
// API adds them, the formula checks, the window settings, and damaged records refused.
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/validation/DataValidationList.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// One record taken apart: Id is the first word of its header, Data the body without the four
// header bytes, so offsets used in the tests count from the start of the body.
struct TRecord {
    int Id;
    TBytes Data;
};

// Walks the stream header by header: two bytes of id, two of body length, then the body. A record
// with an 18-byte body at offset 0 puts the next header at 22. A tail shorter than a header is
// ignored.
std::vector<TRecord> Split(const TBytes &bytes) {
    std::vector<TRecord> out;
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const std::size_t size = ReadUInt16LE(bytes, at + 2);
        out.push_back({ReadUInt16LE(bytes, at), TBytes(bytes.begin() + at + 4, bytes.begin() + at + 4 + size)});
        at += 4 + size;
    }
    return out;
}

// File only points at Names and at the function cache of Book, and Names is built on Book. Book
// therefore has to stay declared before Names, since members are built in order of declaration.
class DataValidations : public ::testing::Test {
protected:
    DataValidations() : Book(1), Names(Book) {
        File.Names = &Names;
        File.FunctionCache = Book.FunctionCache();
    }
    // A whole-number rule that allows blanks and carries a warning box. Two calls with the same
    // limits give the same definition, which the tests on joining and splitting ranges depend on.
    static TDataValidationInfo Whole(const std::u16string &lo, const std::u16string &hi) {
        TDataValidationInfo info;
        info.DataType = dvtWholeNumber;
        info.Condition = dvcBetween;
        info.FirstFormula = lo;
        info.SecondFormula = hi;
        info.AllowBlank = true;
        info.ShowErrorBox = true;
        info.ErrorTitle = u"Range";
        info.ErrorMessage = u"Between the limits";
        info.ErrorIcon = dviWarning;
        return info;
    }
    // Adds the way the API does. The tests for rules read from a file pass true, an anchor and
    // false where this passes false, null and true, which lets an incomplete rule in.
    void Add(const TXlsCellRange &area, const TDataValidationInfo &info) {
        List.AddValidation(Book, 0, area, info, false, nullptr, true, File);
    }
    // Each write made through here also compares StoredSize with the bytes really written, so a
    // field added to Write but not to the size fails in many tests at once. An empty list must
    // report 0.
    std::vector<TRecord> Written(TDataValidationList &list) {
        MemOle2 stream;
        list.Write(stream);
        const TBytes bytes = stream.Size() ? stream.GetBytes() : TBytes();
        EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), list.StoredSize());
        return Split(bytes);
    }
    // Loads the records in stream order into a fresh list, the DVAL head before its DV records, so
    // nothing of the list that wrote them can leak into the result.
    TDataValidationList Reload(const std::vector<TRecord> &records) {
        TDataValidationList back;
        for (const TRecord &r : records)
            back.LoadRecord(r.Id, r.Data, File);
        return back;
    }
    // Prints top,left:bottom,right as the range holds them, counted from 1, while
    // TXlsCellRange::Create takes numbers from 0: Create(0, 0, 9, 0) prints as "1,1:10,1". The
    // order of the ranges in the rule is kept, so expected strings depend on it.
    static std::string Ranges(const TDataValidation &rule) {
        std::string out;
        for (const TXlsCellRange &r : rule.GetCellRanges())
            out += (out.empty() ? "" : " ") + std::to_string(r.Top) + "," + std::to_string(r.Left) + ":" +
                   std::to_string(r.Bottom) + "," + std::to_string(r.Right);
        return out;
    }

    TMemoryWorkbook Book;
    TBookNames Names;
    TValidationContext File;
    TDataValidationList List;
};

TEST_F(DataValidations, EveryFieldComesBackFromItsRecord) {
    TDataValidationInfo list;
    list.DataType = dvtList;
    list.FirstFormula = u"\"a,b,c\"";
    list.InCellDropDown = true;
    list.ShowInputBox = true;
    // The texts are one step or more over their limits: a title of 40 is cut to 32, a message of
    // 300 to 255 and an error text of 226 to 225. The error title stays unset to cover the empty
    // text.
    list.InputTitle = std::u16string(40, u'T');
    list.InputMessage = std::u16string(300, u'm');
    list.ErrorMessage = std::u16string(226, u'e');
    list.ImeMode = dvimHiragana;
    list.ErrorIcon = dviStop;
    Add(TXlsCellRange::Create(0, 0, 9, 0), list);
    Add(TXlsCellRange::Create(0, 1, 4, 1), Whole(u"1", u"$D$1*2"));
    // The reserved words have no setting in TDataValidationInfo, so they are set on the rule
    // itself; they must survive a load and save unchanged.
    List.Items(1).FirstReserved = 0x1234;
    List.Items(1).SecondReserved = 7;
    List.SetWindowX(300);
    List.SetPromptsDisabled(true);

    const auto records = Written(List);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Id, DValRecordId);
    // The number of DV records is the last field of the 18-byte DVAL body, at offset 14.
    EXPECT_EQ(ReadUInt32LE(records[0].Data, 14), 2u);
    TDataValidationList back = Reload(records);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.WindowX(), 300);
    EXPECT_TRUE(back.PromptsDisabled());
    const TDataValidation &l = back.Items(0), &w = back.Items(1);
    EXPECT_EQ(l.ValidationType, dvtList);
    EXPECT_TRUE(l.ShowDropDown);
    EXPECT_TRUE(l.ShowInputBox);
    EXPECT_EQ(l.InputTitle, std::u16string(32, u'T'));
    EXPECT_EQ(l.InputText, std::u16string(255, u'm'));
    EXPECT_EQ(l.ErrorTitle, u""); // written as one NUL
    EXPECT_EQ(l.ErrorText, std::u16string(225, u'e'));
    EXPECT_EQ(l.ImeMode, dvimHiragana);
    EXPECT_EQ(Ranges(l), "1,1:10,1");
    EXPECT_TRUE(w.SameDefinition(List.Items(1)));
    EXPECT_EQ(w.ErrorStyle, dviWarning);
    EXPECT_EQ(w.FirstReserved, 0x1234);
    EXPECT_EQ(w.SecondReserved, 7);
    EXPECT_EQ(Utf8(Text(Book, *w.SecondFormula)), "=$D$1*2");
    TXlsCellRange found;
    // The cell is asked for by row and column from 0, so this is B4, and the range found comes
    // back whole as B1:B5. A cell under no rule, such as row 20, gives an empty info.
    const TDataValidationInfo info = back.ValidationAt(Book, 3, 1, found);
    EXPECT_EQ(info.DataType, dvtWholeNumber);
    EXPECT_EQ(info.SecondFormula, u"$D$1*2");
    EXPECT_EQ(found, TXlsCellRange::Create(1, 2, 5, 2));
    EXPECT_TRUE(back.ValidationAt(Book, 20, 1, found).IsEmpty());
}

// One rule with more than 432 ranges becomes several DV records with the same definition: 1000
// ranges give 432, 432 and 136, and exactly 432 must not leave an empty record behind.
TEST_F(DataValidations, RangesAreSplitOverRecordsOf432) {
    struct Case {
        int ranges;
        std::vector<int> perRecord;
    } cases[] = {{1000, {432, 432, 136}}, {433, {432, 1}}, {432, {432}}};
    for (const Case &c : cases) {
        TDataValidationList list;
        TDataValidationInfo info = Whole(u"1", u"5");
        // Every second row is used because touching ranges of equal rules are joined into one,
        // which would leave a single range and nothing to split.
        for (int i = 0; i < c.ranges; ++i)
            list.AddValidation(Book, 0, TXlsCellRange::Create(i * 2, 0, i * 2, 0), info, false, nullptr, true, File);
        ASSERT_EQ(list.Count(), 1);
        const auto records = Written(list);
        ASSERT_EQ(records.size(), c.perRecord.size() + 1);
        // The head counts DV records, not rules in memory: the single rule of 1000 ranges is
        // written with a count of 3.
        EXPECT_EQ(ReadUInt32LE(records[0].Data, 14), c.perRecord.size());
        for (std::size_t i = 0; i < c.perRecord.size(); ++i) {
            const TBytes &d = records[i + 1].Data;
            // A DV body ends with a word holding the number of ranges and then 8 bytes for each.
            // With 136 ranges the word therefore starts 1090 bytes before the end.
            EXPECT_EQ(ReadUInt16LE(d, d.size() - 2 - 8 * c.perRecord[i]), c.perRecord[i]);
        }
        EXPECT_EQ(Reload(records).Count(), static_cast<int>(c.perRecord.size())); // one rule per record read
    }
}

TEST_F(DataValidations, AddingJoinsEqualRulesAndCutsOthers) {
    const TDataValidationInfo a = Whole(u"1", u"10");
    Add(TXlsCellRange::Create(0, 0, 9, 0), a);
    Add(TXlsCellRange::Create(10, 0, 19, 0), a);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(Ranges(List.Items(0)), "1,1:20,1");
    // Equal rule, but B1:B10 and A1:A20 differ in height and form no rectangle, so the rule gains
    // a second range instead of a larger first one.
    Add(TXlsCellRange::Create(0, 1, 9, 1), a);
    EXPECT_EQ(Ranges(List.Items(0)), "1,1:20,1 1,2:10,2");
    // A different rule on A5 takes that cell out of A1:A20 and leaves A6:A20 and A1:A4. The pieces
    // go behind the untouched B1:B10, the lower one first.
    Add(TXlsCellRange::Create(4, 0, 4, 0), Whole(u"2", u"3"));
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(Ranges(List.Items(0)), "1,2:10,2 6,1:20,1 1,1:4,1");
    EXPECT_EQ(Ranges(List.Items(1)), "5,1:5,1");
    // Clearing everything the rules cover drops them, and with them the DVAL settings.
    List.ClearRange(TXlsCellRange::Create(0, 0, 100, 5), true);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.StoredSize(), 0);
    EXPECT_TRUE(Written(List).empty());
}

// LibreOffice takes the relative references of a DV formula as offsets from the rule's first
// cell: a rule over H3:H6 checking I4 holds a relative reference one row and one column on.
TEST_F(DataValidations, RelativeReferencesAreWrittenAsOffsetsFromTheFirstCell) {
    // The rule starts at H3, row 2 and column 7 from 0, and I4 is row 3 and column 8, so the
    // stored offsets are 1 and 1. The absolute form must keep 3 and 8.
    TDataValidationInfo info;
    info.DataType = dvtCustom;
    info.FirstFormula = u"ISNUMBER(I4)";
    Add(TXlsCellRange::Create(2, 7, 5, 7), info);
    TDataValidationInfo absolute = info;
    absolute.FirstFormula = u"ISNUMBER($I$4)";
    Add(TXlsCellRange::Create(2, 9, 5, 9), absolute);
    const auto records = Written(List);
    ASSERT_EQ(records.size(), 3u);
    // Four empty texts of 4 bytes each, then the formula's size and reserved word.
    constexpr std::size_t Tokens = 4 + 16 + 4;
    // The first 4 of the skipped bytes are the rule's options. The operand comes before the
    // function in the token order, so the reference is the first token of ISNUMBER(I4).
    const TBytes relative(records[1].Data.begin() + Tokens, records[1].Data.begin() + Tokens + 5);
    // 0x4C is the relative reference token, followed by the row offset 1 and the column word
    // 0xC001: offset 1 with the two top bits marking row and column as relative. The fixed
    // reference below uses 0x44 and has neither bit set.
    EXPECT_EQ(relative, (TBytes{0x4C, 1, 0, 1, 0xC0}));
    const TBytes fixed(records[2].Data.begin() + Tokens, records[2].Data.begin() + Tokens + 5);
    EXPECT_EQ(fixed, (TBytes{0x44, 3, 0, 8, 0}));

    TDataValidationList back = Reload(records);
    TXlsCellRange found;
    // Asked at H4, the rule still answers I4, not I5: the text is given as seen from the first
    // cell of the range, not from the cell asked about.
    EXPECT_EQ(back.ValidationAt(Book, 3, 7, found).FirstFormula, u"ISNUMBER(I4)");
    EXPECT_EQ(back.ValidationAt(Book, 3, 9, found).FirstFormula, u"ISNUMBER($I$4)");
}

// Between and not between need a second formula (78), but a list or a custom rule does not, even
// with its condition left at between. A missing first formula gives 77, and only a rule for any
// value may go without one. Formulas may have 255 characters: 256 gives 75 for the first and 76
// for the second.
TEST_F(DataValidations, FormulasTheRuleNeedsAreChecked) {
    struct Case {
        int type, condition;
        std::u16string first, second;
        int error; // 0: accepted
    } cases[] = {
        {dvtWholeNumber, dvcBetween, u"1", u"", 78},  {dvtWholeNumber, dvcNotBetween, u"1", u"", 78},
        {dvtWholeNumber, dvcGreaterThan, u"1", u"", 0}, {dvtList, dvcBetween, u"\"a\"", u"", 0},
        {dvtCustom, dvcBetween, u"A1>0", u"", 0},     {dvtDecimal, dvcLessThan, u"", u"", 77},
        {dvtAnyValue, dvcBetween, u"", u"", 0},       {dvtTextLength, dvcEqual, std::u16string(256, u'1'), u"", 75},
        {dvtDate, dvcBetween, u"1", std::u16string(300, u'2'), 76},
        {dvtTextLength, dvcEqual, std::u16string(255, u'1'), u"", 0},
        {dvtDate, dvcBetween, u"1", std::u16string(256, u'2'), 76},
        {dvtDate, dvcBetween, u"1", std::u16string(255, u'2'), 0},
    };
    for (const Case &c : cases) {
        TDataValidationInfo info;
        info.DataType = c.type, info.Condition = c.condition, info.FirstFormula = c.first;
        info.SecondFormula = c.second;
        TDataValidationList list;
        // A refused rule must leave the list empty, so the checks have to run before anything is
        // stored.
        try {
            list.AddValidation(Book, 0, TXlsCellRange::Create(0, 0, 0, 0), info, false, nullptr, true, File);
            EXPECT_EQ(c.error, 0) << c.type;
            EXPECT_EQ(list.Count(), 1);
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.error) << c.type;
            EXPECT_EQ(list.Count(), 0);
        }
    }
}

// A package spells its formulas in A1 style; a workbook shown in R1C1 style reads them all the same,
// while the API takes the style the workbook shows.
TEST_F(DataValidations, FormulasFromAFileAreReadInA1StyleWhateverTheWorkbookShows) {
    Book.SetR1C1(true);
    TDataValidationInfo info;
    info.DataType = dvtCustom;
    info.FirstFormula = u"=ISNUMBER(B2)";
    const TCellAddress anchor(0, 0);
    // The fourth argument, true, marks the formula as coming from a file. B2 is then read as a
    // cell although the workbook shows R1C1; with false the same text is refused and R2C2 has to
    // be used.
    const std::unique_ptr<TDataValidation> read = TDataValidation::CreateFromInfo(Book, 0, info, true, &anchor);
    ASSERT_TRUE(read->FirstFormula);
    EXPECT_THROW(TDataValidation::CreateFromInfo(Book, 0, info, false, nullptr), Exception);
    info.FirstFormula = u"=ISNUMBER(R2C2)";
    EXPECT_TRUE(TDataValidation::CreateFromInfo(Book, 0, info, false, nullptr)->FirstFormula);
}

// A rule read from a file is kept as it stands; writing it, whole or as part of an area, checks it.
TEST_F(DataValidations, RulesReadWithoutTheirFormulasFailOnWrite) {
    TDataValidationInfo info;
    info.DataType = dvtDecimal;
    info.Condition = dvcLessThan;
    const TCellAddress anchor(u"", 2, 1, false, false);
    // The decimal rule has no first formula, which the API would refuse with 77. The false before
    // File lets it in, so that the missing formula is only noticed when the rule is written.
    List.AddValidation(Book, 0, TXlsCellRange::Create(2, 1, 4, 1), info, true, &anchor, false, File);
    ASSERT_EQ(List.Count(), 1);
    struct TCase {
        const char *Name;
        const TXlsCellRange *Area; // null: the whole sheet
        int Error;                 // 0: nothing written, no error
    };
    // The rule sits on B3:B5. The first area covers it; the second starts at column D and misses
    // it, so the broken rule is not written, nor is a head without rules.
    const TXlsCellRange holding = TXlsCellRange::Create(0, 0, 9, 9), beside = TXlsCellRange::Create(0, 3, 9, 9);
    const TCase cases[] = {{"the whole sheet", nullptr, 77}, {"an area holding it", &holding, 77},
                           {"an area beside it", &beside, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        MemOle2 stream;
        try {
            if (c.Area)
                List.WriteRange(stream, *c.Area);
            else
                List.Write(stream);
            // Reached only when no error was raised, so a case expecting 77 fails here instead of
            // passing unnoticed.
            EXPECT_EQ(c.Error, 0);
            EXPECT_EQ(stream.Size(), 0);
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Error);
        }
    }
}

TEST_F(DataValidations, WindowPositionsAndTheDefaultHead) {
    EXPECT_EQ(List.WindowX(), 0);
    EXPECT_FALSE(List.PromptsDisabled());
    // Positions from 0 to 65535 are accepted. The values tried include the first one past each
    // end, 65536 and -1.
    for (const int outside : {70000, 65536, -1}) {
        try {
            List.SetWindowX(outside);
            ADD_FAILURE() << "no error for " << outside;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 5);
            EXPECT_NE(e.Message().find(u"xyWindow"), std::u16string::npos);
        }
    }
    EXPECT_EQ(List.WindowX(), 0) << "a refused position leaves the head as it was";
    List.SetWindowX(0);
    List.SetWindowY(65535);
    Add(TXlsCellRange::Create(0, 0, 0, 0), Whole(u"1", u"2"));
    const auto records = Written(List);
    // The 18 bytes are the options word, the horizontal position 0, the vertical position 65535 as
    // FF FF 00 00, four bytes of FF, and the count 1. Each field after the options takes four
    // bytes, low byte first.
    EXPECT_EQ(records[0].Data, (TBytes{0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}));
}

TEST_F(DataValidations, RangesFollowDeletedAndInsertedRows) {
    Add(TXlsCellRange::Create(2, 0, 5, 0), Whole(u"1", u"$C$10"));
    Add(TXlsCellRange::Create(8, 1, 8, 1), Whole(u"4", u"5"));
    TTokenSheetInfo tokens;
    // All three sheet numbers are the first sheet, the one the rules stand on.
    tokens.InsSheet = tokens.SourceFormulaSheet = tokens.DestFormulaSheet = 0;
    // Two rows go in at the top: A3:A6 moves to A5:A8, B9 to B11, and the limit $C$10 becomes
    // $C$12. Both the ranges and the references inside the formulas must move.
    List.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 1, 16383), 0, 0, 1, 0, 2, 2, tokens, nullptr);
    EXPECT_EQ(Ranges(List.Items(0)), "5,1:8,1");
    EXPECT_EQ(Utf8(Text(Book, *List.Items(0).SecondFormula)), "=$C$12");
    // Rows 6 and 7 go. A5:A8 loses its two middle rows and shrinks to A5:A6, while B11 lies below
    // them and moves up to B9.
    List.DeleteRange(TXlsCellRange::Create(5, 0, 6, 16383), 1, 0, tokens, nullptr);
    EXPECT_EQ(Ranges(List.Items(0)), "5,1:6,1");
    EXPECT_EQ(Ranges(List.Items(1)), "9,2:9,2");
    // A rule whose cells all go is dropped; a range left one cell high is kept.
    List.DeleteRange(TXlsCellRange::Create(8, 0, 8, 16383), 1, 0, tokens, nullptr);
    ASSERT_EQ(List.Count(), 1);
    List.DeleteRange(TXlsCellRange::Create(5, 0, 5, 16383), 1, 0, tokens, nullptr);
    EXPECT_EQ(Ranges(List.Items(0)), "5,1:5,1");
}

TEST_F(DataValidations, WholeColumnsReadToTheGridsEnd) {
    TDataValidationList list;
    list.AddValidation(Book, 0, TXlsCellRange::Create(0, 0, 1048575, 0), Whole(u"1", u"2"), false, nullptr, true,
                       File);
    const auto records = Written(list);
    const TBytes &dv = records[1].Data;
    // The last 8 bytes are the only range: first row, last row, first column, last column, a word
    // each, so the last row is 6 from the end. Row 1048575 does not fit a word and is stored as
    // 0xFFFF, which reading turns back into the last row of the large grid.
    EXPECT_EQ(ReadUInt16LE(dv, dv.size() - 6), 0xFFFF); // clamped to the old grid
    EXPECT_EQ(Ranges(Reload(records).Items(0)), "1,1:1048576,1");
}

TEST_F(DataValidations, DamagedRecordsAreRefusedNamingTheRecord) {
    Add(TXlsCellRange::Create(0, 0, 3, 0), Whole(u"1", u"2"));
    // Record 0 is the DVAL head; record 1 is the complete DV body that the cases below cut short,
    // once at 20 bytes, before its formulas, and once 3 bytes from the end, inside its range.
    const TBytes good = Written(List)[1].Data;
    struct Case {
        int id;
        TBytes data;
        const char16_t *name;
    } cases[] = {
        {DValRecordId, TBytes(10), u"DVAL"},
        {DvRecordId, TBytes(3), u"DV"},
        {DvRecordId, TBytes(good.begin(), good.begin() + 20), u"DV"},
        {DvRecordId, TBytes(good.begin(), good.end() - 3), u"DV"},
    };
    for (const Case &c : cases) {
        TDataValidationList list;
        try {
            list.LoadRecord(c.id, c.data, File);
            ADD_FAILURE() << "no error";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(e.Message().find(c.name), std::u16string::npos) << Utf8(e.Message());
        }
        // A record that fails halfway must not leave a partly filled rule in the list.
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(DataValidations, CellsAreCheckedAgainstTheirRule) {
    // Formulas such as ISNUMBER can only be evaluated once the functions are registered. The
    // static runs this a single time, and the comma expression gives it a value to hold.
    static const bool registered = (RegisterWorksheetFunctions(), true);
    (void)registered;
    // Cells are set with sheet, row and column from 1, but CheckCell and InvalidRuleAt take row
    // and column from 0. A1 is 1, 1 here and 0, 0 in the cases below.
    Book.SetNumber(1, 1, 1, 2.5);   // A1
    Book.SetNumber(1, 2, 1, 10);    // A2
    Book.SetText(1, 4, 1, u"x");    // A4, A3 empty
    Book.SetText(1, 1, 2, u"a");    // B1
    Book.SetText(1, 2, 2, u"A");    // B2
    Book.SetText(1, 3, 2, u"ab");   // B3
    Book.SetNumber(1, 1, 5, 4);     // E1
    Book.SetText(1, 3, 5, u"four"); // E3
    Book.SetText(1, 1, 3, u"b");    // C1 against the cells D1:D2
    Book.SetText(1, 1, 4, u"a");
    Book.SetText(1, 2, 4, u"b");
    Add(TXlsCellRange::Create(0, 0, 3, 0), Whole(u"1", u"10"));
    TDataValidationInfo custom;
    custom.DataType = dvtCustom;
    custom.FirstFormula = u"ISNUMBER(E1)";
    Add(TXlsCellRange::Create(0, 4, 4, 4), custom);
    TDataValidationInfo source;
    source.DataType = dvtList;
    source.FirstFormula = u"$D$1:$D$2";
    Add(TXlsCellRange::Create(0, 2, 1, 2), source);
    // An explicit list as the file holds it: items separated by NUL.
    auto items = std::make_unique<TDataValidation>();
    items->ValidationType = dvtList;
    // The text is put together from pieces because a NUL inside a literal would end it when the
    // string is built from a pointer.
    items->FirstFormula = ParseCell(Book, std::u16string(u"=\"a") + u'\0' + u"b\"");
    items->AddRange(TXlsCellRange::Create(0, 1, 2, 1));
    // A1 fails as 2.5 is not whole, A2 passes on the upper limit 10, and the empty A3 passes
    // because its rule allows blanks. C2 is empty too but fails, as its list rule does not. B2
    // shows that an explicit list minds case, and E3 that E1 in the custom formula moves along
    // with the cell checked.
    struct Case {
        const TDataValidation *rule;
        int row, col;
        bool valid;
    } cases[] = {
        {&List.Items(0), 0, 0, false}, {&List.Items(0), 1, 0, true},  {&List.Items(0), 2, 0, true},
        {&List.Items(0), 3, 0, false}, {items.get(), 0, 1, true},     {items.get(), 1, 1, false},
        {items.get(), 2, 1, false},    {&List.Items(1), 0, 4, true},  {&List.Items(1), 2, 4, false},
        {&List.Items(1), 1, 4, false}, {&List.Items(2), 0, 2, true},  {&List.Items(2), 1, 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rule->CheckCell(Book, 1, c.row, c.col), c.valid) << c.row << "," << c.col;
    // Answers the index of the broken rule, or -1 both for a cell that meets its rule and for a
    // cell without one.
    EXPECT_EQ(List.InvalidRuleAt(Book, 1, 0, 0), 0);
    EXPECT_EQ(List.InvalidRuleAt(Book, 1, 1, 0), -1);
    EXPECT_EQ(List.InvalidRuleAt(Book, 1, 9, 9), -1);
    std::vector<TCellAddress> bad;
    // The limit is looked at after a range: both broken cells of A1:A4 come, the first first.
    List.CollectInvalidCells(Book, 1, 0, 1, bad);
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].Row, 1);
    EXPECT_EQ(bad[0].Col, 1);
    EXPECT_EQ(bad[1].Row, 4);
    bad.clear();
    // A limit of 0 means no limit.
    List.CollectInvalidCells(Book, 1, 0, 0, bad);
    EXPECT_EQ(bad.size(), 2u);
    // Over B1:B3 (B2, B3 broken) and E1:E3 (all broken, E2 empty): a limit reached by the first range
    // stops before the second; one above it takes the second range whole.
    items->AddRange(TXlsCellRange::Create(0, 4, 2, 4));
    for (const auto &[limit, found] : {std::pair{1, 2u}, std::pair{2, 2u}, std::pair{3, 5u}, std::pair{0, 5u}}) {
        bad.clear();
        items->CollectInvalidCells(Book, 1, limit, bad);
        EXPECT_EQ(bad.size(), found) << limit;
    }
}

// With A1 at 10 and A2 at 9.5 against a first formula of 10, every condition shows its own pair of
// answers for equal and below, or shares it only with one the other cases separate by value. The
// second formula, 12, matters only to between and not between.
TEST_F(DataValidations, EachComparisonAtItsBound) {
    Book.SetNumber(1, 1, 1, 10);   // A1, on the bound
    Book.SetNumber(1, 2, 1, 9.5);  // A2, below it
    const struct {
        int Condition;
        bool OnBound, Below;
    } cases[] = {{dvcBetween, true, false},       {dvcNotBetween, false, true},  {dvcEqual, true, false},
                 {dvcNotEqual, false, true},      {dvcGreaterThan, false, false}, {dvcLessThan, false, true},
                 {dvcGreaterThanOrEqual, true, false}, {dvcLessThanOrEqual, true, true}};
    for (const auto &c : cases) {
        TDataValidationInfo info = Whole(u"10", u"12");
        info.DataType = dvtDecimal;
        info.Condition = static_cast<decltype(info.Condition)>(c.Condition);
        // Each new rule covers the same A1:A2 and so pushes the one before it out of the list; the
        // rule just added is the last.
        Add(TXlsCellRange::Create(0, 0, 1, 0), info);
        const TDataValidation &rule = List.Items(List.Count() - 1);
        EXPECT_EQ(rule.CheckCell(Book, 1, 0, 0), c.OnBound) << c.Condition;
        EXPECT_EQ(rule.CheckCell(Book, 1, 1, 0), c.Below) << c.Condition;
    }
}

// A bound that needs all 17 digits is checked at its exact value: 17:00 is within 8:00 to 17:00.
TEST_F(DataValidations, TimeBoundsAreCheckedAtTheirExactValue) {
    static const bool registered = (RegisterWorksheetFunctions(), true);
    (void)registered;
    // Cut to 15 digits the upper limit would be 0.708333333333333, just under 17/24, and the cell
    // at 17:00 would be refused.
    TDataValidationInfo hours = Whole(u"0.3333333333333333", u"0.7083333333333334");
    hours.DataType = dvtTime;
    Add(TXlsCellRange::Create(0, 6, 2, 6), hours);
    Book.SetNumber(1, 1, 7, 17.0 / 24);
    Book.SetNumber(1, 2, 7, 8.0 / 24);
    // A billionth of a day, about 86 microseconds, past the limit must still be refused, so the
    // comparison may not be loosened by a tolerance that wide.
    Book.SetNumber(1, 3, 7, 17.0 / 24 + 1e-9);
    const TDataValidation &rule = List.Items(0);
    EXPECT_TRUE(rule.CheckCell(Book, 1, 0, 6));
    EXPECT_TRUE(rule.CheckCell(Book, 1, 1, 6));
    EXPECT_FALSE(rule.CheckCell(Book, 1, 2, 6));
}

} // namespace
} // namespace sheet
