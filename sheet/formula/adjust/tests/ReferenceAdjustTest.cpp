// Reference adjustment as a table of (formula, operation) -> formula, worked out by hand from the
// rules of the spreadsheet language (an insert above a reference moves it, a deleted cell is
// #REF!, whole columns stay whole, copies move relative references), and the parts that no text
// shows: anchors, mem tokens and jumps, sheet copies, names and bounds.
#include <gtest/gtest.h>

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/MemTokens.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// The memory workbook's external sheets as a reference table (0-based sheets).
class TBookReferences : public IExternSheetReferences {
public:
    explicit TBookReferences(TMemoryWorkbook &book) : FBook(book) {}
    // Answers -1 unless the entry is one sheet of this workbook: a span such as Sheet1:Sheet3 has
    // no single sheet to give. The book counts sheets from 1, hence the subtraction.
    int GetLocalSheet(int index) override {
        bool external = false;
        std::u16string file, first, last;
        if (!FBook.ExternalBookInfo(index, external, file, first, last) || external || (!last.empty() && last != first))
            return -1;
        return FBook.SheetIndexByName(first, false) - 1;
    }
    void GetSheetRange(int index, int &first, int &last) override {
        bool external = false;
        std::u16string file, a, b;
        // Starts from an empty range, last before first, which is what an unknown or external
        // entry returns. An empty second name means a single sheet.
        first = 0;
        last = -1;
        if (!FBook.ExternalBookInfo(index, external, file, a, b) || external)
            return;
        first = FBook.SheetIndexByName(a, false) - 1;
        last = b.empty() ? first : FBook.SheetIndexByName(b, false) - 1;
    }
    // Sheet 0xFFFF gets the recognisable InvalidEntry instead of a lookup; other numbers are
    // turned into a name and resolved by the book, which counts from 1.
    int AddLocalSheet(int sheet) override {
        if (sheet == 0xFFFF)
            return InvalidEntry;
        return FBook.ResolveQualifier(FBook.SheetNameAt(sheet + 1));
    }
    bool IsLocalBook(int index) override {
        bool external = false;
        std::u16string file, a, b;
        return FBook.ExternalBookInfo(index, external, file, a, b) && !external;
    }
    // Another workbook whose sheets have other names: nothing matches.
    int TranslateExternSheet(int, const TTokenSheetInfo &) override { return -1; }
    // Leaves the name index as it came, so these tests don't cover the translation of external
    // names.
    int TranslateExternName(int sourceIndex, int &, const TTokenSheetInfo &) override { return sourceIndex; }
    static constexpr int InvalidEntry = 77;

private:
    TMemoryWorkbook &FBook;
};

// A name list of (text, sheet) entries; a copy is recorded.
class TNames : public IAdjustNameList {
public:
    // Sheet is 0-based, with -1 for a workbook-wide name. Macro marks entries made for functions
    // such as XLOOKUP, and Placeholder marks one that was added but not yet given its formula.
    struct TEntry {
        std::u16string Text;
        int Sheet;
        bool Macro = false, Placeholder = false;
    };
    std::vector<TEntry> Entries;
    // Counts calls of ReplaceWithCopy, so a test can tell a name copied once from one copied for
    // each formula that uses it.
    int Copies = 0;
    int Count() override { return static_cast<int>(Entries.size()); }
    std::u16string NameText(int i) override { return Entries.at(i).Text; }
    int NameSheet(int i) override { return Entries.at(i).Sheet; }
    bool IsMacroFunction(int i) override { return Entries.at(i).Macro; }
    bool HasEmptyFormula(int i) override { return Entries.at(i).Placeholder; }
    // Matches text and sheet exactly and doesn't fall back from a sheet to the workbook-wide name.
    // The result is 0-based, one less than a token's NameIndex.
    int FindName(int sheet, const std::u16string &text) override {
        for (int i = 0; i < Count(); ++i)
            if (Entries[i].Sheet == sheet && Entries[i].Text == text)
                return i;
        return -1;
    }
    // The return value tells the caller whether the entry is new and still needs its content.
    // index is valid either way, and a new entry stays a placeholder until ReplaceWithCopy
    // overwrites it.
    bool AddIfMissing(const std::u16string &text, int sheet, int &index) override {
        index = FindName(sheet, text);
        if (index >= 0)
            return false;
        Entries.push_back({text, sheet, false, true});
        index = Count() - 1;
        return true;
    }
    void ReplaceWithCopy(int destIndex, IAdjustNameList &source, int sourceIndex, int sheet, int, int,
                         const TTokenSheetInfo &) override {
        // Replaces the whole entry, which also resets Placeholder and Macro to false.
        Entries.at(destIndex) = {source.NameText(sourceIndex), sheet};
        ++Copies;
    }
    // Searches macro entries only, so an ordinary name with the same text doesn't satisfy it. A
    // missing one is added workbook-wide.
    int EnsureAddInName(const std::u16string &text) override {
        for (int i = 0; i < Count(); ++i)
            if (Entries[i].Macro && Entries[i].Text == text)
                return i;
        Entries.push_back({text, -1, true});
        return Count() - 1;
    }
};

// Hands out pointers it doesn't own; the reference table and name list must outlive it.
class TGlobals : public IAdjustGlobals {
public:
    TGlobals(IExternSheetReferences *refs, IAdjustNameList *names) : FRefs(refs), FNames(names) {}
    IExternSheetReferences *References() override { return FRefs; }
    IAdjustNameList *Names() override { return FNames; }

private:
    IExternSheetReferences *FRefs;
    IAdjustNameList *FNames;
};

// CopyBy is a normal cell copy, CopyChart a copy without a formula cell, and CopyFollowing a copy
// in which absolute references into the copied block go along with it.
enum TOperation { InsertRows, DeleteRows, InsertCols, DeleteCols, CopyBy, CopyChart, CopyFollowing, Move };

struct TCase {
    const char16_t *Formula;
    int Row, Col; // the formula's cell, 0-based
    TOperation Op;
    // Inserts take the first row or column in A and the count in B; deletes take first and last.
    // Copies take the row offset in A and the column offset in B. A move packs the block's corners
    // into A and B as row * 100 + column, and has its destination row and column in C and D.
    int A, B, C, D; // rows or columns (1-based first, last/count), offsets, block and destination
    const char16_t *Expected;
    int InsSheet = 0; // 0-based sheet of the change
    bool Shared = false;
};

// Lets a row block span the full width of the sheet, as an insert or delete of entire rows does.
const int Last = MaxColCount;

class ReferenceAdjust : public ::testing::Test {
protected:
    // Source and destination are the same workbook by default. CopyToAnotherWorkbook replaces
    // DestGlobals alone.
    ReferenceAdjust() : Book(3), Refs(Book), Globals(&Refs, &Names) {
        Info.SourceGlobals = Info.DestGlobals = &Globals;
    }

    // Parses the formula at its cell, runs the operation and returns the text as read from the
    // cell where the formula ends up, given back in newRow and newCol. Relative references would
    // print wrongly if read from the old cell.
    std::u16string Apply(const TCase &c, int &newRow, int &newCol) {
        std::unique_ptr<TParsedTokenList> list = ParseCell(Book, c.Formula, c.Row, c.Col, c.Shared);
        Info.InsSheet = c.InsSheet;
        // The formula is on the first sheet in each case, so an InsSheet of 1 changes Sheet2 and
        // leaves plain references alone.
        Info.SourceFormulaSheet = Info.DestFormulaSheet = 0;
        Info.AbsoluteRefsFollowBlock = c.Op == CopyFollowing;
        newRow = c.Row;
        newCol = c.Col;
        switch (c.Op) {
        case InsertRows:
        case DeleteRows: {
            const bool del = c.Op == DeleteRows;
            // An insert gives a one-row block and the count separately. A delete puts all its rows
            // in the block and passes -1, so rows 4 to 6 are block 4..6 with count -1, not -3.
            TXlsCellRange block = TXlsCellRange::Create(c.A, 1, del ? c.B : c.A, Last);
            TTokenManipulator::UpdateTokensForInsert(*list, block, c.Row, c.Col, del ? -1 : c.B, 0, 0, 0, Info, true,
                                                     nullptr);
            // c.A is 1-based and c.Row 0-based. With rows 4 to 6 deleted, a formula at row index 9
            // is past the block and goes to 9 - 3 = 6. A change on another sheet doesn't move the
            // formula.
            if (c.InsSheet == 0 && c.Row >= c.A - 1)
                newRow = del ? c.Row - (c.B - c.A + 1) : c.Row + c.B;
            break;
        }
        case InsertCols:
        case DeleteCols: {
            const bool del = c.Op == DeleteCols;
            TXlsCellRange block = TXlsCellRange::Create(1, c.A, MaxRowCount, del ? c.B : c.A);
            TTokenManipulator::UpdateTokensForInsert(*list, block, c.Row, c.Col, 0, del ? -1 : c.B, 0, 0, Info, true,
                                                     nullptr);
            // The same rule for columns: two columns inserted at column 2 leave a formula in
            // column index 0 where it is, since 0 is less than 1.
            if (c.InsSheet == 0 && c.Col >= c.A - 1)
                newCol = del ? c.Col - (c.B - c.A + 1) : c.Col + c.B;
            break;
        }
        case CopyBy:
        case CopyChart:
        case CopyFollowing: {
            // The copied block is the formula's own cell, or for the block-following case B2:C3.
            TXlsCellRange block = c.Op == CopyFollowing
                                      ? TXlsCellRange::Create(2, 2, 3, 3)
                                      : TXlsCellRange::Create(c.Row + 1, c.Col + 1, c.Row + 1, c.Col + 1);
            // A chart formula has no cell, so -1 is passed for it, and keepAbsoluteRefs is false:
            // $A$1 copied two rows down becomes $A$3.
            const bool chart = c.Op == CopyChart;
            TTokenManipulator::UpdateTokensForInsert(*list, block, chart ? -1 : c.Row, chart ? -1 : c.Col, 0, 0, c.A,
                                                     c.B, Info, !chart, nullptr);
            newRow = c.Row + c.A;
            newCol = c.Col + c.B;
            break;
        }
        case Move: {
            // 202 unpacks to row 2, column 2 and 303 to row 3, column 3. The packing holds for
            // columns up to 99.
            TXlsCellRange block = TXlsCellRange::Create(c.A / 100, c.A % 100, c.B / 100, c.B % 100);
            TTokenManipulator::UpdateTokensForMove(*list, block, c.Row, c.Col, c.C, c.D, Info, nullptr);
            // A formula inside the moved block travels with it. From row index 1, with the block
            // top at 2 and the destination at 5, it goes to 1 + 5 - 2 = 4, which is sheet row 5.
            if (c.Row + 1 >= block.Top && c.Row + 1 <= block.Bottom && c.Col + 1 >= block.Left &&
                c.Col + 1 <= block.Right) {
                newRow = c.Row + c.C - block.Top;
                newCol = c.Col + c.D - block.Left;
            }
            break;
        }
        }
        return Text(Book, *list, newRow, newCol);
    }

    // Members are built in this order, and Refs binds to Book, so Book has to stay first.
    TMemoryWorkbook Book;
    TBookReferences Refs;
    TNames Names;
    TGlobals Globals;
    TTokenSheetInfo Info;
};

} // namespace

// Edges worth knowing: a range that ends on the last row keeps that end when rows are inserted,
// while a single reference there is pushed off and becomes #REF!. When a delete cuts the start of
// A5:A9, the rest closes up: rows 7 to 9 become 4 to 6, hence A4:A6.
TEST_F(ReferenceAdjust, FormulaAndOperationGiveFormula) {
    const TCase cases[] = {
        // Three rows inserted above row 5.
        {u"=A5", 0, 2, InsertRows, 5, 3, 0, 0, u"=A8"},
        {u"=A2", 0, 2, InsertRows, 5, 3, 0, 0, u"=A2"},
        {u"=A4", 0, 2, InsertRows, 5, 3, 0, 0, u"=A4"}, // the row just above the block
        {u"=A2", 9, 0, InsertRows, 5, 3, 0, 0, u"=A2"},
        {u"=$A$5+A$6+$A7", 0, 2, InsertRows, 5, 3, 0, 0, u"=$A$8+A$9+$A10"},
        {u"=SUM(A2:A9)", 0, 2, InsertRows, 5, 3, 0, 0, u"=SUM(A2:A12)"},
        {u"=SUM(A:A)", 0, 2, InsertRows, 5, 3, 0, 0, u"=SUM(A:A)"},
        {u"=SUM(A5:A1048576)", 0, 2, InsertRows, 3, 2, 0, 0, u"=SUM(A7:A1048576)"},
        {u"=SUM(A2:A1048576)", 0, 2, InsertRows, 5, 2, 0, 0, u"=SUM(A2:A1048576)"},
        {u"=SUM(A5:A1048576)", 0, 2, InsertRows, 5, 2, 0, 0, u"=SUM(A7:A1048576)"}, // at the block top
        {u"=SUM(A4:A1048576)", 0, 2, InsertRows, 5, 2, 0, 0, u"=SUM(A4:A1048576)"},
        {u"=A1048576", 0, 2, InsertRows, 5, 1, 0, 0, u"=#REF!"},
        // Rows 4 to 6 deleted.
        {u"=A5", 0, 2, DeleteRows, 4, 6, 0, 0, u"=#REF!"},
        {u"=A8", 0, 2, DeleteRows, 4, 6, 0, 0, u"=A5"},
        {u"=A3", 0, 2, DeleteRows, 4, 6, 0, 0, u"=A3"},
        {u"=SUM(A2:A9)", 0, 2, DeleteRows, 4, 6, 0, 0, u"=SUM(A2:A6)"},
        {u"=SUM(A5:A9)", 0, 2, DeleteRows, 4, 6, 0, 0, u"=SUM(A4:A6)"},
        {u"=SUM(A4:A6)", 0, 2, DeleteRows, 4, 6, 0, 0, u"=SUM(#REF!)"},
        {u"=A9", 9, 2, DeleteRows, 4, 6, 0, 0, u"=A6"},
        // Columns.
        {u"=C1+$C$1", 0, 0, InsertCols, 2, 2, 0, 0, u"=E1+$E$1"},
        {u"=SUM(A1:C1)", 5, 0, DeleteCols, 2, 2, 0, 0, u"=SUM(A1:B1)"},
        {u"=B1", 5, 0, DeleteCols, 2, 2, 0, 0, u"=#REF!"},
        {u"=SUM(1:1)", 5, 0, InsertCols, 2, 2, 0, 0, u"=SUM(1:1)"},
        // Shared formulas hold offsets: the formula and its cell move together.
        {u"=A5", 9, 2, InsertRows, 1, 3, 0, 0, u"=A8", 0, true},
        {u"=A5+$A$5", 0, 2, InsertRows, 3, 3, 0, 0, u"=A8+$A$8", 0, true},
        {u"=A5", 0, 2, DeleteRows, 4, 6, 0, 0, u"=#REF!", 0, true},
        // Copies: relative references move, absolute ones stay; a chart formula moves both.
        {u"=A1+$A$1+A$1", 0, 2, CopyBy, 2, 0, 0, 0, u"=A3+$A$1+A$1"},
        {u"=A1+$A$1", 0, 2, CopyChart, 2, 0, 0, 0, u"=A3+$A$3"},
        {u"=$B$2+$E$5", 0, 5, CopyFollowing, 2, 0, 0, 0, u"=$B$4+$E$5"},
        {u"=A2", 5, 2, CopyBy, -2, 0, 0, 0, u"=#REF!"},
        {u"=A2", 5, 2, CopyBy, -1, 0, 0, 0, u"=A1"},
        {u"=SUM(A1:B2)", 0, 2, CopyBy, 1, 1, 0, 0, u"=SUM(B2:C3)"},
        // B2:C3 moved to E5.
        {u"=B2", 0, 0, Move, 202, 303, 5, 5, u"=E5"},
        {u"=SUM(B2:C3)", 0, 0, Move, 202, 303, 5, 5, u"=SUM(E5:F6)"},
        {u"=F6", 0, 0, Move, 202, 303, 5, 5, u"=#REF!"},
        {u"=SUM(E5:F6)", 0, 0, Move, 202, 303, 5, 5, u"=SUM(#REF!)"},
        {u"=SUM(D4:F6)", 0, 0, Move, 202, 303, 5, 5, u"=SUM(D4:F6)"},
        {u"=A1", 1, 1, Move, 202, 303, 5, 5, u"=A1"},
        {u"=B3", 1, 1, Move, 202, 303, 5, 5, u"=E6", 0, true},
        // 3-D references change when they point at the changed sheet.
        {u"=Sheet2!A5", 0, 2, InsertRows, 5, 3, 0, 0, u"=Sheet2!A8", 1},
        {u"=Sheet2!A5", 0, 2, InsertRows, 5, 3, 0, 0, u"=Sheet2!A5", 0},
        {u"=A5", 0, 2, InsertRows, 5, 3, 0, 0, u"=A5", 1},
        {u"=SUM(Sheet2!A2:A9)", 0, 2, DeleteRows, 4, 6, 0, 0, u"=SUM(Sheet2!A2:A6)", 1},
        {u"=Sheet2!A5", 0, 2, DeleteRows, 4, 6, 0, 0, u"=Sheet2!#REF!", 1},
    };
    for (const TCase &c : cases) {
        // Names the formula, the operation and its numbers, as a failure inside the loop would
        // otherwise not tell which case it belongs to.
        SCOPED_TRACE(Utf8(c.Formula) + " op " + std::to_string(c.Op) + " " + std::to_string(c.A) + "," +
                     std::to_string(c.B));
        int row = 0, col = 0;
        EXPECT_EQ(Utf8(Apply(c, row, col)), Utf8(c.Expected));
    }
}

TEST_F(ReferenceAdjust, AnchorsCannotBreak) {
    // The anchor is 0-based: row index 4 is sheet row 5, inside the rows 4 to 6 deleted next. The
    // steps of this test build on one another, taking the anchor from 4 to 7 and then to 9.
    TParsedTokenList list({new TExp_Token(4, 0)});
    Info.InsSheet = Info.SourceFormulaSheet = 0;
    try {
        TTokenManipulator::UpdateTokensForInsert(list, TXlsCellRange::Create(4, 1, 6, Last), 4, 0, -1, 0, 0, 0, Info,
                                                 true, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 71);
    }
    // Three rows go in at row 2, above the anchor, so 4 becomes 7. The expected value also shows
    // that the failed delete before it didn't change the token.
    TTokenManipulator::UpdateTokensForInsert(list, TXlsCellRange::Create(2, 1, 2, Last), 4, 0, 3, 0, 0, 0, Info, true,
                                             nullptr);
    EXPECT_EQ(static_cast<TExp_Token *>(list.GetItem(0))->MasterRow, 7);
    // Moving a block onto an anchor from outside it.
    EXPECT_THROW(
        TTokenManipulator::UpdateTokensForMove(list, TXlsCellRange::Create(1, 1, 1, 1), 7, 0, 8, 1, Info, nullptr),
        EZoduVerCoreException);
    TFormulaBounds bounds;
    // Here the anchor is the moved block itself, so it follows: destination row 10, column 2 gives
    // indexes 9 and 1. The bounds show that an anchor doesn't count as a touched sheet reference.
    TTokenManipulator::UpdateTokensForMove(list, TXlsCellRange::Create(8, 1, 8, 1), 7, 0, 10, 2, Info, &bounds);
    EXPECT_EQ(static_cast<TExp_Token *>(list.GetItem(0))->MasterRow, 9);
    EXPECT_EQ(static_cast<TExp_Token *>(list.GetItem(0))->MasterCol, 1);
    EXPECT_EQ(bounds.FirstSheet, -2);
}

TEST_F(ReferenceAdjust, MemAreaGoesAndJumpsOverItShrink) {
    // IF(TRUE, <mem area> A1:B2, 0) as a file keeps it.
    const TCellFunctionData &ifData = FunctionById(FnIf);
    // Jump targets are token indexes: 5 is the constant 0 of the else branch and 7 is the IF
    // function at the end. The mem area at index 2 lies before both.
    TParsedTokenList list({new TBoolDataToken(true), new TAttrOptIfToken(5),
                           new TMemAreaToken(0x26, 3, std::make_shared<std::vector<TRefRange>>(1)),
                           new TAreaToken(0x25, 0, 1, 0, 1, false, false, false, false), new TAttrGotoToken(7),
                           new TIntDataToken(0), new TAttrGotoToken(7),
                           FunctionTokenFor(0x42, ifData, 3, Book.FunctionCache())});
    Info.InsSheet = Info.SourceFormulaSheet = 0;
    TTokenManipulator::UpdateTokensForInsert(list, TXlsCellRange::Create(1, 1, 1, Last), 5, 5, 1, 0, 0, 0, Info, true,
                                             nullptr);
    // The mem area is dropped, leaving seven tokens. Each target past it falls by one, 5 to 4 and
    // 7 to 6, and so still hits the same token. The row inserted at row 1 also moves A1:B2 to
    // A2:B3.
    ASSERT_EQ(list.Count(), 7);
    EXPECT_EQ(static_cast<TAttrGotoToken *>(list.GetItem(1))->JumpTarget, 4);
    EXPECT_EQ(static_cast<TAttrGotoToken *>(list.GetItem(3))->JumpTarget, 6);
    EXPECT_EQ(Utf8(Text(Book, list)), "=IF(TRUE,A2:B3,0)");
}

TEST_F(ReferenceAdjust, SheetCopyPointsSelfReferencesAndLocalNamesAtTheCopy) {
    std::unique_ptr<TParsedTokenList> list = ParseCell(Book, u"=Sheet1!A1+Sheet2!B2");
    // Local exists on both the source sheet 0 and the copy 2, so it can be switched. Other exists
    // on sheets 1 and 2: it proves that a name local to a third sheet is kept even though the copy
    // has one of the same text.
    Names.Entries = {{u"Local", 0}, {u"Wide", -1}, {u"Local", 2}, {u"Other", 1}, {u"Other", 2}};
    TParsedTokenList names({new TNameToken(0x23, 1), new TNameToken(0x23, 2), new TNameToken(0x23, 4)});
    // The copy is Sheet3, index 2, made from Sheet1, index 0. References to Sheet1 count as self
    // references and follow the copy, while Sheet2 stays.
    Info.InsSheet = 2;
    Info.SourceFormulaSheet = 0;
    Info.DestFormulaSheet = 2;
    TTokenManipulator::UpdateTokensForSheetChange(*list, Info);
    TTokenManipulator::UpdateTokensForSheetChange(names, Info);
    EXPECT_EQ(Utf8(Text(Book, *list)), "=Sheet3!A1+Sheet2!B2");
    EXPECT_EQ(static_cast<TNameToken *>(names.GetItem(0))->NameIndex, 3); // Sheet1's Local -> Sheet3's
    EXPECT_EQ(static_cast<TNameToken *>(names.GetItem(1))->NameIndex, 2); // no Wide on Sheet3
    EXPECT_EQ(static_cast<TNameToken *>(names.GetItem(2))->NameIndex, 4); // local to another sheet
}

TEST_F(ReferenceAdjust, CopyToAnotherWorkbook) {
    // The destination has a single sheet and an empty name list, so each name found there
    // afterwards was added by the copies below.
    TMemoryWorkbook other(1);
    TBookReferences otherRefs(other);
    TNames otherNames;
    TGlobals otherGlobals(&otherRefs, &otherNames);
    Names.Entries = {{u"Rate", -1}, {u"_xlfn.XLOOKUP", -1, true}};
    Info.DestGlobals = &otherGlobals;
    Info.InsSheet = 0;
    Info.SourceFormulaSheet = 0;
    Info.DestFormulaSheet = 0;
    std::unique_ptr<TParsedTokenList> a = ParseCell(Book, u"=Sheet2!A1+XLOOKUP(1,A1:A3,B1:B3)");
    TParsedTokenList b({new TNameToken(0x23, 1)}), c({new TNameToken(0x23, 1)});
    // The order decides the indexes checked below: the XLOOKUP formula adds its macro name first,
    // at entry 0, and Rate follows at entry 1, which is NameIndex 2.
    TTokenManipulator::UpdateTokensForSheetChange(*a, Info);
    TTokenManipulator::UpdateTokensForSheetChange(b, Info);
    TTokenManipulator::UpdateTokensForSheetChange(c, Info);
    // TranslateExternSheet finds no match for Sheet2, so the reference has to end on the entry
    // that AddLocalSheet keeps for 0xFFFF.
    EXPECT_EQ(a->GetItem(0)->GetExternSheet(), TBookReferences::InvalidEntry);
    ASSERT_EQ(otherNames.Entries.size(), 2u);
    EXPECT_EQ(Utf8(otherNames.Entries[0].Text), "_xlfn.XLOOKUP");
    EXPECT_TRUE(otherNames.Entries[0].Macro);
    EXPECT_EQ(Utf8(otherNames.Entries[1].Text), "Rate");
    EXPECT_EQ(otherNames.Entries[1].Sheet, 0); // a workbook-wide name becomes local to the formula's sheet
    // Both b and c use Rate, yet it is copied once: the second finds the entry that the first
    // added, and both tokens get the same index.
    EXPECT_EQ(otherNames.Copies, 1);
    EXPECT_EQ(static_cast<TNameToken *>(b.GetItem(0))->NameIndex, 2);
    EXPECT_EQ(static_cast<TNameToken *>(c.GetItem(0))->NameIndex, 2);
}

TEST_F(ReferenceAdjust, BoundsCollectTheTouchedCells) {
    std::unique_ptr<TParsedTokenList> list = ParseCell(Book, u"=Sheet2!B2:C4+A7");
    TFormulaBounds bounds;
    Info.InsSheet = Info.SourceFormulaSheet = 0;
    TTokenManipulator::UpdateTokensForInsert(*list, TXlsCellRange::Create(1, 1, 1, Last), 0, 2, 1, 0, 0, 0, Info, true,
                                             &bounds);
    // Sheets come from the 3-D reference alone; the plain A7 doesn't widen the range to sheet 0.
    EXPECT_EQ(bounds.FirstSheet, 1);
    EXPECT_EQ(bounds.LastSheet, 1);
    EXPECT_EQ(bounds.FirstRow, 1);
    // A7 moves to A8 with the inserted row, and its new row index 7 is what the bounds hold. B2:C4
    // on Sheet2 stays and gives the first row 1 and last column 2, while column 0 comes from A8.
    EXPECT_EQ(bounds.LastRow, 7);
    EXPECT_EQ(bounds.FirstCol, 0);
    EXPECT_EQ(bounds.LastCol, 2);
}

TEST_F(ReferenceAdjust, SheetReferenceTestsAndRelativeFixes) {
    EXPECT_TRUE(TTokenManipulator::HasSheetReferences(*ParseCell(Book, u"=Sheet2!A1"), false));
    EXPECT_FALSE(TTokenManipulator::HasSheetReferences(*ParseCell(Book, u"=Sheet2!#REF!"), false));
    // The name's formula points at a sheet, but the formula that uses it holds just a name token,
    // so the answer depends on includeNames.
    Book.AddNamedFormula(u"Total", 0, u"=Sheet1!$A$1");
    EXPECT_FALSE(TTokenManipulator::HasSheetReferences(*ParseCell(Book, u"=Total"), false));
    EXPECT_TRUE(TTokenManipulator::HasSheetReferences(*ParseCell(Book, u"=Total"), true));
    EXPECT_FALSE(TTokenManipulator::HasExternalBookReferences(*ParseCell(Book, u"=Sheet2!A1"), &Refs));
    EXPECT_FALSE(TTokenManipulator::HasExternalBookReferences(*ParseCell(Book, u"=Sheet2!A1"), nullptr));

    // Parsed as a shared formula at B2, so B2 is stored as offset 0, 0 and C3:D4 as offsets 1 to
    // 2. Fixed at row and column index 5 they become F6 and G7:H8.
    std::unique_ptr<TParsedTokenList> list = ParseCell(Book, u"=B2+SUM(C3:D4)", 1, 1, true);
    TTokenManipulator::FixRelativeTokens(*list, 5, 5, 2);
    EXPECT_EQ(list->GetItem(0)->GetBaseId(), tkRef);
    EXPECT_EQ(Utf8(Text(Book, *list)), "=F6+SUM(G7:H8)");
    list = ParseCell(Book, u"=Sheet2!B2+SUM(Sheet2!C3:D$4)", 1, 1, true);
    TTokenManipulator::FixRelativeTokens(*list, 5, 5, 2);
    // 3-D tokens keep their id when fixed, so the relative form has to be asked of each reference
    // instead of read from its base id.
    for (int i = 0; i < list->Count(); ++i)
        if (auto *ref = dynamic_cast<const TBaseRefToken *>(list->GetItem(i))) {
            EXPECT_FALSE(ref->IsRelativeForm()) << i;
        }
    EXPECT_EQ(Utf8(Text(Book, *list)), "=Sheet2!F6+SUM(Sheet2!G7:H$4)");
    list = ParseCell(Book, u"=B2", 1, 1, true);
    // The offset 0, 0 becomes 2 rows and 1 column. Read from the same cell B2 as before, it now
    // means C4.
    TTokenManipulator::ShiftRelativeTokens(*list, 2, 1, 2);
    EXPECT_EQ(Utf8(Text(Book, *list, 1, 1)), "=C4");
}

TEST_F(ReferenceAdjust, BinaryWritesCheckTheTextLength) {
    std::u16string text = u"=1";
    // Starts at 2 characters and grows by 2, so it stops at exactly 1024, the longest text
    // allowed.
    while (text.size() < 1024)
        text += u"+1";
    ASSERT_EQ(text.size(), 1024u);
    std::unique_ptr<TParsedTokenList> list = ParseCell(Book, text);
    EXPECT_GT(TTokenManipulator::Biff8FormulaLength(*list, TFormulaType::Cell), 0);
    // The extra digit turns the last 1 into 11: still a valid formula, but 1025 characters long.
    list = ParseCell(Book, text + u"1");
    try {
        TTokenManipulator::Biff8FormulaLength(*list, TFormulaType::Cell);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 10);
        // rfind from position 0 tests that the message begins with this text, which quotes the
        // formula itself.
        EXPECT_EQ(Utf8(e.Message()).rfind("Formula too long: \"=1+1", 0), 0u);
    }
}

namespace {

// Names 0 "A" (its formula uses "B"), 1 "B", 2 "C", 3 "D", 4 "_xlfn.XLOOKUP"; the table "Sales".
class TDeleted : public IDeletedRanges {
public:
    explicit TDeleted(TNames &names, IExternSheetReferences &refs) : FNames(names), FRefs(refs) {}
    bool Update = false;
    std::vector<bool> Referenced = std::vector<bool>(5);
    std::vector<int> Shift = std::vector<int>(5);
    // NameIndex 2 is B, so marking A must lead on to B.
    TParsedTokenList FormulaOfA{{new TNameToken(0x23, 2)}};

    bool Updating() override { return Update; }
    int MapCount() override { return 5; }
    bool IsReferenced(int i) override { return Referenced.at(i); }
    void MarkReferenced(int i) override { Referenced.at(i) = true; }
    // The number of places a name moves down once the names before it are gone. The test fills it
    // by hand.
    int ShiftOf(int i) const override { return Shift.at(i); }
    IExternSheetReferences *ExternReferences() override { return &FRefs; }
    IAdjustNameList *NameList() override { return &FNames; }
    // Calls back into the function under test for the formula of A, the one name here that has a
    // formula to follow.
    void MarkUsedNames(int i) override {
        if (i == 0)
            TTokenManipulator::UpdateTokensForDeletedRanges(FormulaOfA, *this);
    }
    bool TableExists(const std::u16string &name) override { return name == u"Sales"; }

private:
    TNames &FNames;
    IExternSheetReferences &FRefs;
};

// Deleted rows 4 to 6 take the offsets of shared formulas into them, and only those: the row just
// after the block moves up, the rows around it keep their cells.
TEST_F(ReferenceAdjust, SharedFormulasLoseOnlyTheDeletedRows) {
    // The formula stays in row 1, so its stored offset has to change for the text to be right: A7
    // is offset 6 and becomes 3, which is A4.
    const TCase cases[] = {
        {u"=A7", 0, 2, DeleteRows, 4, 6, 0, 0, u"=A4", 0, true},
        {u"=A6", 0, 2, DeleteRows, 4, 6, 0, 0, u"=#REF!", 0, true},
        {u"=A4", 0, 2, DeleteRows, 4, 6, 0, 0, u"=#REF!", 0, true},
        {u"=A3", 0, 2, DeleteRows, 4, 6, 0, 0, u"=A3", 0, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(Utf8(c.Formula));
        int row = 0, col = 0;
        EXPECT_EQ(Utf8(Apply(c, row, col)), Utf8(c.Expected));
    }
}

// An anchor may be pushed down onto the last row, not past it.
TEST_F(ReferenceAdjust, AnchorsReachTheLastRowButNotBeyond) {
    // A 0-based index. Three inserted rows take an anchor at last - 3 exactly to last, and one at
    // last - 2 to last + 1, which must raise the error.
    const int last = ActiveMaxRowIndex();
    Info.InsSheet = Info.SourceFormulaSheet = 0;
    TParsedTokenList fits({new TExp_Token(last - 3, 0)});
    TTokenManipulator::UpdateTokensForInsert(fits, TXlsCellRange::Create(2, 1, 2, Last), last - 3, 0, 3, 0, 0, 0, Info,
                                             true, nullptr);
    EXPECT_EQ(static_cast<TExp_Token *>(fits.GetItem(0))->MasterRow, last);
    TParsedTokenList past({new TExp_Token(last - 2, 0)});
    try {
        TTokenManipulator::UpdateTokensForInsert(past, TXlsCellRange::Create(2, 1, 2, Last), last - 2, 0, 3, 0, 0, 0,
                                                 Info, true, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 71);
    }
}

} // namespace

TEST_F(ReferenceAdjust, DeletingUnusedNamesMarksThenRenumbers) {
    Names.Entries = {{u"A", -1}, {u"B", -1}, {u"C", -1}, {u"D", -1}, {u"_xlfn.XLOOKUP", -1, true}};
    TDeleted ranges(Names, Refs);
    TParsedTokenList formula({new TNameToken(0x23, 1), new TNameToken(0x23, 4),
                              FunctionTokenFor(0x42, *FindFunctionByName(u"XLOOKUP"), 3, Book.FunctionCache()),
                              new TStructRefToken(nullptr, TStructRefArgs{}, u"Gone", -1),
                              new TStructRefToken(nullptr, TStructRefArgs{}, u"Sales", -1)});
    TTokenManipulator::UpdateTokensForDeletedRanges(formula, ranges);
    // A and D are marked by their own tokens, B through the formula of A, and entry 4 through the
    // XLOOKUP function. C is used by nobody and stays false.
    EXPECT_EQ(ranges.Referenced, (std::vector<bool>{true, true, false, true, true}));
    // Names just outside the map, below its first and past its last, are left alone.
    TParsedTokenList outside({new TNameToken(0x23, 0), new TNameToken(0x23, 6)});
    TTokenManipulator::UpdateTokensForDeletedRanges(outside, ranges);
    EXPECT_EQ(formula.GetItem(3)->GetBaseId(), tkRefErr); // the table is gone
    EXPECT_EQ(formula.GetItem(4)->GetBaseId(), -1);

    // "C" is deleted: the names after it move down by one.
    ranges.Update = true;
    // With C gone, D and the XLOOKUP name each move down one place, so the token for D goes from 4
    // to 3 and the one for A stays at 1.
    ranges.Shift = {0, 0, 0, 1, 1};
    TTokenManipulator::UpdateTokensForDeletedRanges(formula, ranges);
    EXPECT_EQ(static_cast<TNameToken *>(formula.GetItem(0))->NameIndex, 1);
    EXPECT_EQ(static_cast<TNameToken *>(formula.GetItem(1))->NameIndex, 3);
    TTokenManipulator::UpdateTokensForDeletedRanges(outside, ranges);
    EXPECT_EQ(static_cast<TNameToken *>(outside.GetItem(0))->NameIndex, 0);
    EXPECT_EQ(static_cast<TNameToken *>(outside.GetItem(1))->NameIndex, 6);
    // NameIndex 3 is C, which was never marked. A formula that still uses it in the renumbering
    // pass must fail instead of silently pointing at another name.
    TParsedTokenList usesC({new TNameToken(0x23, 3)});
    EXPECT_THROW(TTokenManipulator::UpdateTokensForDeletedRanges(usesC, ranges), EZoduVerCoreException);
}
