// The conditional-format records: what the loader makes of CONDFMT, CF, CF12 and CFEX records in
// the orders files hold them, which records the writer chooses for each format, that what it
// writes loads back as the same rules, and damaged records refused naming the record.
#include <gtest/gtest.h>

#include <utility>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/condfmt/CondFmtLoader.h"
#include "sheet/workbook/condfmt/CondFmtWriter.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Checks the conditional-format records in both directions. Reading tests assemble record bodies
// byte by byte in the fixture's helpers and pass them through Load, which dispatches them to the
// loader and finishes it, filling List and Dxfs. Writing tests build rules in memory, call
// BuildConditionalFormatRecords, and then inspect the records or dispatch them to a loader again.
// List gathers formats across loads, so a test that loads twice clears it first, while Dxfs is
// left to grow.
std::unique_ptr<TParsedTokenList> Tokens(std::vector<TBaseParsedToken *> tokens) {
    return std::make_unique<TParsedTokenList>(std::move(tokens));
}

// File points at the Formats and Names held by the same fixture, so loader and writer share one
// context. gtest makes a new fixture for each test, so nothing carries over from one test to the
// next.
class CondFmtRecords : public ::testing::Test {
protected:
    CondFmtRecords() : Book(1), Names(Book) {
        File.Formats = &Formats;
        File.Names = &Names;
        File.FunctionCache = Book.FunctionCache();
    }

    // Parses the text as if it stood in A1, with relative references kept as offsets, and returns
    // the encoded token bytes. Those bytes go into the record helpers below, which write their
    // length themselves.
    TBytes Formula(const std::u16string &text, int *part = nullptr) {
        return Encode(Book, *ParseCell(Book, text, 0, 0, true), TFormulaType::CondFmt, part);
    }
    // Lays out a CONDFMT body: the number of CF records, the nID, 8 bytes for the enclosing range,
    // the number of ranges at offset 12, then 8 bytes per range. The enclosing range is left zero.
    // The fields go out as R1, R2, C1, C2, while TExcelRange is constructed as R1, C1, R2, C2.
    static TBytes CondFmt(int nID, std::vector<TExcelRange> ranges, int ccf = 1) {
        TCfWriter w;
        w.U16(static_cast<unsigned>(ccf));
        // The nID takes the upper 15 bits and bit 0 is a separate flag, left clear here: nID 4 is
        // stored as 8.
        w.U16(static_cast<unsigned>(nID) << 1);
        w.Zeros(8);
        w.U16(static_cast<unsigned>(ranges.size()));
        for (const TExcelRange &r : ranges) {
            w.U16(static_cast<unsigned>(r.R1));
            w.U16(static_cast<unsigned>(r.R2));
            w.U16(static_cast<unsigned>(r.C1));
            w.U16(static_cast<unsigned>(r.C2));
        }
        // Data is a member of a local, which the language does not move implicitly on return;
        // without std::move the bytes would be copied.
        return std::move(w.Data);
    }
    // A CF record whose DXFN changes nothing.
    static TBytes Cf(int ct, int cp, const TBytes &f1, const TBytes &f2 = {}) {
        TCfWriter w;
        w.U8(static_cast<unsigned>(ct));
        w.U8(static_cast<unsigned>(cp));
        // Both formula lengths come before the formatting block and the formulas follow it, so a
        // reader needs these two numbers to find where f1 ends and f2 begins. An absent f2 has
        // length 0.
        w.U16(static_cast<unsigned>(f1.size()));
        w.U16(static_cast<unsigned>(f2.size()));
        w.U32(0x803FFFFFu);
        w.U16(0);
        w.Append(f1);
        w.Append(f2);
        return std::move(w.Data);
    }
    // Builds a CFEX that completes a CF rule: icf is the position of the CF record under the
    // CONDFMT with this nID, and the template number with its parameters gives the real kind.
    // After the 12-byte header come a zero at offset 12, the nID at 16 and icf at 18, the offsets
    // the writer test reads.
    static TBytes CfExFull(int nID, int icf, int templateNumber, int priority, TBytes params) {
        TCfWriter w;
        w.U16(CfExRecordId);
        w.U16(1);
        w.Zeros(8);
        w.U32(0);
        w.U16(static_cast<unsigned>(nID));
        w.U16(static_cast<unsigned>(icf));
        w.U8(0);
        w.U8(static_cast<unsigned>(templateNumber));
        w.U16(static_cast<unsigned>(priority));
        w.U8(1);
        w.U8(0);
        w.U8(16);
        // Short parameter lists are padded with zeros to match the 16 written just before: {0x01,
        // 0x0A, 0x00} gains 13 zero bytes.
        params.resize(16);
        w.Append(params);
        return std::move(w.Data);
    }
    // The short form of CFEX, with 1 at offset 12 and nothing after the nID, 18 bytes in all. It
    // carries no rule data and just names the format that the next CF12 belongs to.
    static TBytes CfExMarker(int nID) {
        TCfWriter w;
        w.U16(CfExRecordId);
        w.U16(1);
        w.Zeros(8);
        w.U32(1);
        w.U16(static_cast<unsigned>(nID));
        return std::move(w.Data);
    }
    // A CF12 of type ct with the template and rgce1, nothing else.
    static TBytes Cf12(int ct, int templateNumber, TBytes params, const TBytes &f1, int priority = 4) {
        TCfWriter w;
        w.U16(Cf12RecordId);
        w.U16(0);
        w.Zeros(8);
        w.U8(static_cast<unsigned>(ct));
        w.U8(0);
        w.U16(static_cast<unsigned>(f1.size()));
        w.U16(0);
        w.U32(0);
        w.U16(0);
        w.Append(f1);
        // A zero length for the optional third formula, which comes between the rule's formulas
        // and its flags.
        w.U16(0);
        // With this flag byte the loaded rule has StopIfTrue set, whereas the 1 written by
        // CfExFull gives a rule without it.
        w.U8(3);
        w.U16(static_cast<unsigned>(priority));
        w.U16(static_cast<unsigned>(templateNumber));
        w.U8(16);
        params.resize(16);
        w.Append(params);
        return std::move(w.Data);
    }

    // Plays the part of a sheet reader. The loader starts out null and Dispatch creates it when a
    // record calls for one. Finish must come after the last record, because a CFEX that arrived
    // before its CONDFMT is matched there and the formats are put into Dxfs.
    void Load(const std::vector<std::pair<int, TBytes>> &records) {
        std::unique_ptr<TXlsConditionalFormatLoader> loader;
        for (const auto &[id, data] : records)
            TXlsConditionalFormatLoader::Dispatch(loader, List, File, id, data);
        if (loader)
            loader->Finish(Dxfs);
    }
    // Uses at() on the rules, so a rule the loader dropped ends the test with an exception instead
    // of a read past the end.
    TConditionalFormatRuleDXF &Rule(int format, int rule) { return *List.Items(format).Rules.at(rule); }
    std::string FormulaText(const TParsedTokenList *f, int row = 0, int col = 0) {
        return f ? Utf8(Text(Book, *f, row, col)) : "(none)";
    }

    // Members are built in the order declared, so Book has to stay ahead of Names, which is
    // constructed from it.
    TMemoryWorkbook Book;
    TBookNames Names;
    TFormatRecordList Formats;
    TCondFmtContext File;
    TConditionalFormatDXFList List;
    TDXFRecordList Dxfs;
};

TEST_F(CondFmtRecords, CfRecordsBecomeTheRulesOfTheirCondFmt) {
    Load({{CondFmtRecordId, CondFmt(1, {TExcelRange(0, 0, 9, 1)}, 2)},
          {CfRecordId, Cf(1, cfoEqual, Formula(u"=5"))},
          {CfRecordId, Cf(2, 7, Formula(u"=A1>B1"))}});
    ASSERT_EQ(List.Count(), 1);
    ASSERT_EQ(List.Items(0).Rules.size(), 2u);
    EXPECT_EQ(Rule(0, 0).Kind, cfkCellIs);
    EXPECT_EQ(Rule(0, 0).Operator, cfoEqual);
    EXPECT_EQ(FormulaText(Rule(0, 0).Formula1.get()), "=5");
    EXPECT_EQ(Rule(0, 1).Kind, cfkExpression);
    // The record carried 7 as its operator, but a formula rule has none, so the loader must drop
    // it.
    EXPECT_EQ(Rule(0, 1).Operator, 0);
    EXPECT_EQ(FormulaText(Rule(0, 1).Formula1.get(), 2, 3), "=D3>E3"); // relative to the cell
    for (int i = 0; i < 2; ++i) {
        // Without a CFEX a CF rule has no priority of its own and gets 0, and it stops the rules
        // after it.
        EXPECT_EQ(Rule(0, i).Priority, 0);
        EXPECT_TRUE(Rule(0, i).StopIfTrue);
    }
    // Both DXFs are empty and equal: one entry in the workbook's list.
    EXPECT_EQ(Dxfs.Count(), 1);
    EXPECT_EQ(Rule(0, 0).DxfId, Rule(0, 1).DxfId);
    EXPECT_EQ(List.Items(0).Ranges->Count(), 1);
    // The helper wrote zeros for the enclosing range, so the 9 must have been worked out from the
    // ranges themselves.
    EXPECT_EQ(List.Items(0).Bounds.R2, 9);

    // Rule type 0 (what some writers give kinds they cannot state, with a bare operand) gives no
    // rule, and the CFEX of the record after it still finds its rule.
    List.Clear();
    Load({{CondFmtRecordId, CondFmt(4, {TExcelRange(0, 0, 9, 1)}, 2)},
          {CfRecordId, Cf(0, 0, Formula(u"=3"))},
          {CfRecordId, Cf(2, 0, Formula(u"=A1>1"))},
          {CfExRecordId, CfExFull(4, 1, 27, 6, {})}});
    ASSERT_EQ(List.Items(0).Rules.size(), 1u);
    // The CFEX names position 1, which counts CF records and not rules. The type 0 record took
    // position 0, so the match is the rule now at index 0.
    EXPECT_EQ(Rule(0, 0).Kind, cfkDuplicateValues);
    EXPECT_EQ(Rule(0, 0).Priority, 6);
}

TEST_F(CondFmtRecords, CfExCompletesItsRuleWhereverItComes) {
    // The CFEX after its CONDFMT.
    Load({{CondFmtRecordId, CondFmt(5, {TExcelRange(0, 0, 9, 0)})},
          {CfRecordId, Cf(2, 0, Formula(u"=A1>0"))},
          {CfExRecordId, CfExFull(5, 0, 5, 7, {0x01, 0x0A, 0x00})}});
    TConditionalFormatRuleDXF &top = Rule(0, 0);
    // The CF alone would load as an expression. Template 5 turns it into a top-N rule, and its
    // first parameter byte holds flags: bit 0 means top and bit 1 percent, so 0x01 is top by
    // count. The next bytes, 0x0A and 0x00, give rank 10.
    EXPECT_EQ(top.Kind, cfkTopN);
    EXPECT_FALSE(top.Bottom);
    EXPECT_FALSE(top.Percent);
    EXPECT_EQ(top.Rank, 10);
    EXPECT_EQ(top.Priority, 7);
    // The flag now comes from the CFEX and replaces the true that a bare CF rule starts with.
    EXPECT_FALSE(top.StopIfTrue);

    // The rank takes both parameter bytes: bottom 300 percent.
    List.Clear();
    Load({{CondFmtRecordId, CondFmt(5, {TExcelRange(0, 0, 9, 0)})},
          {CfRecordId, Cf(2, 0, Formula(u"=A1>0"))},
          {CfExRecordId, CfExFull(5, 0, 5, 7, {0x02, 0x2C, 0x01})}});
    EXPECT_TRUE(Rule(0, 0).Bottom);
    EXPECT_TRUE(Rule(0, 0).Percent);
    // The rank is little-endian: 0x2C is 44, plus 1 times 256, makes 300. A reader that took one
    // byte would see 44.
    EXPECT_EQ(Rule(0, 0).Rank, 300);

    // A CFEX before its CONDFMT waits for the end of the sheet; one for an unknown nID or rule is ignored.
    TConditionalFormatDXFList before;
    List.Clear();
    // Four situations in one stream: a CFEX ahead of its CONDFMT, one for nID 9 that no format
    // has, one for position 5 that the format lacks, and the CF itself last. The first must still
    // reach the rule, and the other two must not alter it.
    Load({{CfExRecordId, CfExFull(3, 0, 26, 2, {0x01, 0x00})},
          {CfExRecordId, CfExFull(9, 0, 7, 2, {})},
          {CondFmtRecordId, CondFmt(3, {TExcelRange(0, 0, 4, 0)})},
          {CfExRecordId, CfExFull(3, 5, 7, 2, {})},
          {CfRecordId, Cf(2, 0, Formula(u"=A1"))}});
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(Rule(0, 0).Kind, cfkAboveAverage);
    EXPECT_TRUE(Rule(0, 0).Below);
    EXPECT_EQ(Rule(0, 0).StdDevCount, 1);
    EXPECT_EQ(Rule(0, 0).Priority, 2);
}

TEST_F(CondFmtRecords, MarkerSendsTheNextCf12ToItsFormat) {
    Load({{CondFmtRecordId, CondFmt(2, {TExcelRange(0, 0, 4, 0)})},
          {CfRecordId, Cf(2, 0, Formula(u"=A1=1"))},
          {CondFmtRecordId, CondFmt(3, {TExcelRange(0, 2, 4, 2)})},
          {CfRecordId, Cf(2, 0, Formula(u"=C1=1"))},
          {CfExRecordId, CfExMarker(2)},
          {Cf12RecordId, Cf12(2, 9, {}, {})},
          {Cf12RecordId, Cf12(2, 1, {}, Formula(u"=TRUE"))}});
    ASSERT_EQ(List.Count(), 2);
    ASSERT_EQ(List.Items(0).Rules.size(), 2u);
    // The marker names nID 2, so this CF12 joins the first format although the second was read
    // last. The marker is then used up, and the next CF12 falls back to the last format.
    EXPECT_EQ(Rule(0, 1).Kind, cfkContainsBlanks);
    EXPECT_EQ(Rule(0, 1).Priority, 4);
    EXPECT_TRUE(Rule(0, 1).StopIfTrue);
    ASSERT_EQ(List.Items(1).Rules.size(), 2u); // an unmarked CF12 joins the last format
    EXPECT_EQ(Rule(1, 1).Kind, cfkExpression);

    // Template parameters count only when there are exactly 16 of them; the reader skips any other size.
    TBytes longParams = Cf12(2, 9, {}, Formula(u"=A1>0"));
    // The 16 parameter bytes end the record, so their size byte is the 17th from the end. Raising
    // it to 17 and adding one byte keeps the record consistent, so what is tested is the unusual
    // size and not a cut record. Template 9 then has no effect and the rule stays an expression.
    longParams[longParams.size() - 17] = 17;
    longParams.push_back(0);
    List.Clear();
    Load({{CondFmtRecordId, CondFmt(1, {TExcelRange(0, 0, 4, 0)})}, {Cf12RecordId, longParams}});
    EXPECT_EQ(Rule(0, 0).Kind, cfkExpression);
    EXPECT_EQ(FormulaText(Rule(0, 0).Formula1.get()), "=A1>0");
}

TEST_F(CondFmtRecords, TextRulesAreRecognisedByTheirFormulaShape) {
    // The parameter says which text test the rule claims to be: 0 contains, 1 does not contain, 2
    // begins with, 3 ends with. The loader believes it when the formula has the matching shape,
    // and then keeps just the text as the operand. In the last two cases shape and claim disagree,
    // so the rule remains an expression with its whole formula.
    struct Case {
        std::u16string formula;
        int param;
        int kind;
        const char *operand;
    } cases[] = {
        {u"=LEFT(A1,LEN(\"ab\"))=\"ab\"", 2, cfkBeginsWith, "=\"ab\""},
        {u"=RIGHT(A1,LEN(\"ab\"))=\"ab\"", 3, cfkEndsWith, "=\"ab\""},
        {u"=NOT(ISERROR(SEARCH(\"x\",A1)))", 0, cfkContainsText, "=\"x\""},
        {u"=ISERROR(SEARCH(\"x\",A1))", 1, cfkNotContainsText, "=\"x\""},
        {u"=LEFT(A1,LEN(B1))=B1", 2, cfkExpression, "=LEFT(A1,LEN(B1))=B1"},   // a cell in place of the text
        {u"=ISERROR(SEARCH(\"x\",A1))", 0, cfkExpression, "=ISERROR(SEARCH(\"x\",A1))"}, // shape of another kind
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf8(c.formula));
        List.Clear();
        Load({{CondFmtRecordId, CondFmt(1, {TExcelRange(0, 0, 4, 0)})},
              {Cf12RecordId, Cf12(2, 8, {static_cast<std::uint8_t>(c.param)}, Formula(c.formula))}});
        EXPECT_EQ(Rule(0, 0).Kind, c.kind);
        EXPECT_EQ(FormulaText(Rule(0, 0).Formula1.get()), c.operand);
    }
}

TEST_F(CondFmtRecords, WriterChoosesTheRecordsEachFormatNeeds) {
    // Adds one format with the given ranges and one rule per kind, in rising priority. Expression
    // rules get a trivial TRUE formula; the other kinds are left without one, as the choice of
    // records is what matters here.
    auto addFormat = [&](std::vector<TExcelRange> ranges, std::vector<int> kinds) {
        auto list = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
        for (const TExcelRange &r : ranges)
            list->Add(std::make_unique<TExcelRange>(r));
        TConditionalFormatRules rules;
        int priority = 1;
        for (int kind : kinds) {
            auto rule = std::make_unique<TConditionalFormatRuleDXF>(kind, false, priority++, -1, u"");
            if (kind == cfkExpression)
                rule->Formula1 = Tokens({new TBoolDataToken(true)});
            rules.push_back(std::move(rule));
        }
        List.AddRules(false, std::move(rules), std::move(list));
    };
    // The expected ids follow the file order. Five expressions give one CONDFMT, three CF, three
    // CFEX, and then a marker and a CF12 for each of the two left over: 11 records. Two ranges
    // send top-N and above-average rules to CONDFMT12, while a cellIs rule over the same ranges
    // stays with CONDFMT.
    struct Case {
        std::vector<TExcelRange> ranges;
        std::vector<int> kinds;
        std::vector<int> ids;
    } cases[] = {
        {{TExcelRange(0, 0, 9, 0), TExcelRange(0, 2, 9, 2)}, {cfkTopN}, {CondFmt12RecordId, Cf12RecordId}},
        {{TExcelRange(0, 0, 9, 0)}, {cfkTopN}, {CondFmtRecordId, CfRecordId, CfExRecordId}},
        // The last kind that needs one range, and the kinds below the first that do not.
        {{TExcelRange(0, 0, 9, 0), TExcelRange(0, 2, 9, 2)}, {cfkAboveAverage}, {CondFmt12RecordId, Cf12RecordId}},
        {{TExcelRange(0, 0, 9, 0)}, {cfkAboveAverage}, {CondFmtRecordId, CfRecordId, CfExRecordId}},
        {{TExcelRange(0, 0, 9, 0), TExcelRange(0, 2, 9, 2)}, {cfkCellIs}, {CondFmtRecordId, CfRecordId, CfExRecordId}},
        {{TExcelRange(0, 0, 9, 0)},
         std::vector<int>(5, cfkExpression),
         {CondFmtRecordId, CfRecordId, CfRecordId, CfRecordId, CfExRecordId, CfExRecordId, CfExRecordId, CfExRecordId,
          Cf12RecordId, CfExRecordId, Cf12RecordId}},
        {{TExcelRange(0, 0, 9, 0)}, {cfkDataBar, cfkCellIs}, {CondFmtRecordId, CfRecordId, CfExRecordId, Cf12RecordId,
                                                              CfExRecordId}},
        // Rules of types 2 to 4 alone need no CFEX.
        {{TExcelRange(0, 0, 9, 0)}, {cfkDataBar, cfkDataBar}, {CondFmt12RecordId, Cf12RecordId, Cf12RecordId}},
    };
    for (const Case &c : cases) {
        List.Clear();
        addFormat(c.ranges, c.kinds);
        const auto records = BuildConditionalFormatRecords(List, Dxfs, File);
        std::vector<int> ids;
        for (const auto &r : records)
            ids.push_back(r.Id);
        EXPECT_EQ(ids, c.ids);
    }
    // Five expression rules: ccf 3, CFEX icf 0, 1, 2 and then two markers.
    List.Clear();
    addFormat({TExcelRange(0, 0, 9, 0)}, std::vector<int>(5, cfkExpression));
    const auto five = BuildConditionalFormatRecords(List, Dxfs, File);
    EXPECT_EQ(ReadUInt16LE(five[0].Data, 0), 3);
    EXPECT_EQ(ReadUInt16LE(five[0].Data, 2), 1 << 1);
    // Records 1 to 3 are the CFs, so their CFEX records are 4 to 6 in the same order, and the
    // first marker is record 7.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ReadUInt32LE(five[4 + k].Data, 12), 0u);
        EXPECT_EQ(ReadUInt16LE(five[4 + k].Data, 18), k);
    }
    EXPECT_EQ(five[7].Data.size(), 18u);
    EXPECT_EQ(ReadUInt32LE(five[7].Data, 12), 1u);
    // 1000 ranges: two groups, each its own nID.
    List.Clear();
    std::vector<TExcelRange> many;
    // Rows 0, 2, 4 and so on leave a gap between neighbours, so the ranges cannot be merged into
    // fewer.
    for (int i = 0; i < 1000; ++i)
        many.emplace_back(i * 2, 0, i * 2, 0);
    addFormat(many, {cfkExpression});
    const auto groups = BuildConditionalFormatRecords(List, Dxfs, File);
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(ReadUInt16LE(groups[0].Data, 12), 513);
    // Both groups come before the first CFEX: CONDFMT, CF, CONDFMT, CF, CFEX, CFEX. That puts the
    // second CONDFMT at index 2, with the 487 ranges that remain of 1000 after 513.
    EXPECT_EQ(ReadUInt16LE(groups[2].Data, 2) >> 1, 2);
    EXPECT_EQ(ReadUInt16LE(groups[2].Data, 12), 487);
    EXPECT_EQ(ReadUInt16LE(groups[5].Data, 16), 2); // the CFEX of the second group
    // A record holds 513 ranges: 513 give one group, 514 two.
    for (const auto &[count, records] : {std::pair{513, std::size_t{3}}, std::pair{514, std::size_t{6}}}) {
        List.Clear();
        addFormat(std::vector<TExcelRange>(many.begin(), many.begin() + count), {cfkExpression});
        EXPECT_EQ(BuildConditionalFormatRecords(List, Dxfs, File).size(), records) << count;
    }
}

TEST_F(CondFmtRecords, WrittenRulesLoadBackAsTheSameRules) {
    auto dxf = std::make_unique<TDXFRecord>();
    dxf->EnsureFont();
    dxf->Font.Style = 1;
    dxf->ApplyFont.StyleMask = 3;
    dxf->Fill.Pattern = psSolid;
    dxf->Fill.FgColor = ExcelColorFromRgbBytes(0xFF, 0xC7, 0xCE);
    dxf->ApplyFill.Pattern = dxf->ApplyFill.FgColor = true;
    Dxfs.AddRecord(std::move(dxf));
    auto numbered = std::make_unique<TDXFRecord>();
    numbered->NumberFormat = TFormatRecord::Create(u"0.000", {}, false, 170);
    Dxfs.AddRecord(std::move(numbered));

    TConditionalFormatRules rules;
    int priority = 1;
    // Returns a reference that stays valid while more rules are added, because the vector holds
    // pointers and growing it moves the pointers, not the rules. The checks at the end still use
    // these references after source has taken the rules over.
    auto add = [&](int kind, int dxfId) -> TConditionalFormatRuleDXF & {
        rules.push_back(std::make_unique<TConditionalFormatRuleDXF>(kind, false, priority++, dxfId, u""));
        return *rules.back();
    };
    TConditionalFormatRuleDXF &between = add(cfkCellIs, 0);
    between.Operator = cfoBetween;
    between.Formula1 = ParseCell(Book, u"=3");
    between.Formula2 = ParseCell(Book, u"=$D$1*2");
    between.StopIfTrue = true;
    add(cfkExpression, 0).Formula1 = ParseCell(Book, u"=MOD(ROW(A1),2)=0", 0, 0, true);
    TConditionalFormatRuleDXF &top = add(cfkTopN, 0);
    top.Rank = 5, top.Bottom = true, top.Percent = true;
    add(cfkTimePeriod, 1).TimePeriod = tpLastWeek; // its number format sends it to CF12
    TConditionalFormatRuleDXF &avg = add(cfkAboveAverage, 0);
    avg.Below = true, avg.StdDevCount = 2;
    add(cfkContainsText, 0).Formula1 = Tokens({new TStrDataToken(u"ok")});
    TConditionalFormatRuleDXF &scale = add(cfkColorScale, -1);
    scale.ColorScale = std::make_unique<TConditionalFormatDefColorScaleDXF>();
    for (int i = 0; i < 3; ++i) {
        auto v = std::make_unique<TConditionalFormatValueObjectDXF>();
        v->ValueType = i == 0 ? cfvoMin : i == 1 ? cfvoPercentile : cfvoMax;
        if (i == 1)
            v->Formula = Tokens({new TNumDataToken(50)}); // numbers are written as doubles
        scale.ColorScale->Values.Add(std::move(v));
        // Colors runs parallel to Values, one colour per threshold. The middle one is a theme
        // colour with a tint, so both ways of stating a colour make the round trip.
        scale.ColorScale->Colors.push_back(i == 1 ? ExcelColorFromTheme(5, -0.25) : ExcelColorFromRgbBytes(i * 100, 10, 20));
    }
    TConditionalFormatRuleDXF &bar = add(cfkDataBar, -1);
    bar.DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
    for (int type : {cfvoMin, cfvoFormula}) {
        auto v = std::make_unique<TConditionalFormatValueObjectDXF>();
        v->ValueType = type;
        if (type == cfvoFormula)
            v->Formula = ParseCell(Book, u"=$D$1+1");
        bar.DataBar->Values.Add(std::move(v));
    }
    bar.DataBar->MinLength = 10, bar.DataBar->MaxLength = 90, bar.DataBar->ShowValue = false;
    bar.DataBar->Direction = dbdRightToLeft;
    bar.DataBar->Colors.FillColor = ExcelColorFromRgbBytes(0x63, 0x8E, 0xC6);
    TConditionalFormatRuleDXF &icons = add(cfkIconSet, -1);
    icons.IconSet = std::make_unique<TConditionalFormatDefIconSetDXF>();
    icons.IconSet->IconSetKind = 9;
    icons.IconSet->Reverse = true;
    for (int p : {0, 25, 50, 75}) {
        auto v = std::make_unique<TConditionalFormatValueObjectDXF>();
        // The threshold at 50 is the one with Gte false, so a reader that ignored the flag or
        // fixed it to true would fail the comparison.
        v->ValueType = cfvoPercent, v->Gte = p != 50, v->Formula = Tokens({new TNumDataToken(p)});
        icons.IconSet->Values.Add(std::move(v));
    }
    auto ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
    ranges->Add(std::make_unique<TExcelRange>(1, 1, 30, 2));
    TConditionalFormatDXFList source;
    source.AddRules(false, std::move(rules), std::move(ranges));

    const auto records = BuildConditionalFormatRecords(source, Dxfs, File);
    MemOle2 stream;
    WriteConditionalFormats(stream, records);
    // The size is computed apart from the writing, and the two must agree to the byte.
    EXPECT_EQ(stream.Size(), ConditionalFormatsSize(records));

    TDXFRecordList loadedDxfs;
    std::unique_ptr<TXlsConditionalFormatLoader> loader;
    for (const auto &r : records)
        TXlsConditionalFormatLoader::Dispatch(loader, List, File, r.Id, r.Data);
    // Finishes into a separate list, so the loaded format ids are numbered anew and need not equal
    // the ids in Dxfs.
    loader->Finish(loadedDxfs);
    ASSERT_EQ(List.Count(), 1);
    const TConditionalFormatDXF &in = source.Items(0), &out = List.Items(0);
    ASSERT_EQ(out.Rules.size(), in.Rules.size());
    // Loaded in file order: the CF rules, then the CF12 ones in their CFEX order.
    std::map<int, const TConditionalFormatRuleDXF *> byPriority;
    for (const auto &r : out.Rules)
        byPriority[r->Priority] = r.get();
    for (const auto &want : in.Rules) {
        SCOPED_TRACE(want->Priority);
        // Checked before the lookup, since operator[] on a missing priority would insert a null
        // pointer that the next line dereferences.
        ASSERT_TRUE(byPriority.contains(want->Priority));
        const TConditionalFormatRuleDXF &got = *byPriority[want->Priority];
        EXPECT_EQ(got.Kind, want->Kind);
        EXPECT_EQ(got.StopIfTrue, want->StopIfTrue);
        // An operator has meaning for cellIs rules; the other kinds must load with 0.
        EXPECT_EQ(got.Operator, want->Kind == cfkCellIs ? want->Operator : 0);
        // For kinds other than top-N the loaded rank is compared with itself, so whatever it holds
        // passes.
        EXPECT_EQ(got.Rank, want->Kind == cfkTopN ? want->Rank : got.Rank);
        EXPECT_EQ(got.Bottom, want->Bottom);
        EXPECT_EQ(got.Percent, want->Percent);
        EXPECT_EQ(got.Below, want->Below);
        EXPECT_EQ(got.StdDevCount, want->StdDevCount);
        EXPECT_EQ(got.TimePeriod, want->TimePeriod);
        if (want->Kind == cfkCellIs || want->Kind == cfkExpression || want->Kind == cfkContainsText) {
            EXPECT_TRUE(want->Formula1->SameTokens(got.Formula1.get()))
                << FormulaText(want->Formula1.get()) << " / " << FormulaText(got.Formula1.get());
        }
        if (want->Formula2) {
            EXPECT_TRUE(want->Formula2->SameTokens(got.Formula2.get()));
        }
        if (want->DxfId >= 0) {
            ASSERT_GE(got.DxfId, 0);
            // The ids index two different lists, so the formats are compared by content and not by
            // id.
            const TDXFRecord &a = *Dxfs.ItemAt(want->DxfId), &b = *loadedDxfs.ItemAt(got.DxfId);
            EXPECT_EQ(a.Font.Style, b.Font.Style);
            EXPECT_EQ(a.Fill.FgColor, b.Fill.FgColor);
            EXPECT_EQ(!a.NumberFormat, !b.NumberFormat);
        } else {
            EXPECT_EQ(got.DxfId, -1);
        }
    }
    // Five rules share the bold, filled format, one uses the number format and three have none.
    // Equal formats are folded while loading, which leaves two entries, the number format second
    // because its rule is loaded after the first one.
    EXPECT_EQ(loadedDxfs.Count(), 2);
    EXPECT_EQ(loadedDxfs.ItemAt(1)->NumberFormat->FormatString, u"0.000");
    // Priorities were given in order of adding, so 7, 8 and 9 are the colour scale, the data bar
    // and the icon set.
    const TConditionalFormatRuleDXF &s = *byPriority[7], &b = *byPriority[8], &i = *byPriority[9];
    EXPECT_TRUE(scale.ColorScale->Equals(*s.ColorScale));
    EXPECT_EQ(s.ColorScale->Colors, scale.ColorScale->Colors);
    EXPECT_TRUE(bar.DataBar->Equals(*b.DataBar));
    EXPECT_EQ(b.DataBar->Direction, dbdRightToLeft);
    EXPECT_EQ(b.DataBar->Colors.FillColor, bar.DataBar->Colors.FillColor);
    EXPECT_TRUE(icons.IconSet->Equals(*i.IconSet));
}

TEST_F(CondFmtRecords, AGradientKeepsTheStopsThatFitInOneRecord) {
    // A format with a gradient of 1000 stops: its CF12 (the number format sends it there) and its CFEX
    // (a cellIs rule over one range) each stay within one record and load back with the stops that fit.
    for (bool numbered : {true, false}) {
        SCOPED_TRACE(numbered);
        auto stops = std::make_shared<std::vector<TGradientStop>>();
        // A record body holds at most 8224 bytes, about 8 per stop for 1000 stops. The position
        // alone is an 8-byte double, so with a colour added they cannot all fit.
        for (int i = 0; i < 1000; ++i)
            stops->push_back(TGradientStop::Create(ExcelColorFromRgbBytes(1, 2, 3), i / 1000.0));
        auto dxf = std::make_unique<TDXFRecord>();
        dxf->Fill.Pattern = psGradient;
        dxf->Fill.Gradient = TExcelLinearGradient::CreateGradient(stops, 90);
        dxf->ApplyFill.Pattern = true;
        if (numbered)
            dxf->NumberFormat = TFormatRecord::Create(u"0.000", {}, false, 170);
        TDXFRecordList dxfs;
        dxfs.AddRecord(std::move(dxf));
        TConditionalFormatRules rules;
        rules.push_back(std::make_unique<TConditionalFormatRuleDXF>(cfkCellIs, false, 1, 0, u""));
        rules.back()->Operator = cfoGreaterThan;
        rules.back()->Formula1 = ParseCell(Book, u"=3");
        auto ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
        ranges->Add(std::make_unique<TExcelRange>(1, 1, 30, 2));
        TConditionalFormatDXFList source;
        source.AddRules(false, std::move(rules), std::move(ranges));
        const auto records = BuildConditionalFormatRecords(source, dxfs, File);
        bool withGradient = false;
        for (const auto &r : records) {
            EXPECT_LE(r.Data.size(), 8224u) << r.Id;
            // Notes that the record type expected to carry the gradient was written at all; the
            // stops themselves are counted after loading.
            withGradient |= r.Id == (numbered ? Cf12RecordId : CfExRecordId);
        }
        EXPECT_TRUE(withGradient);
        TConditionalFormatDXFList loaded;
        TDXFRecordList loadedDxfs;
        std::unique_ptr<TXlsConditionalFormatLoader> loader;
        for (const auto &r : records)
            TXlsConditionalFormatLoader::Dispatch(loader, loaded, File, r.Id, r.Data);
        loader->Finish(loadedDxfs);
        ASSERT_EQ(loadedDxfs.Count(), 1);
        const IExcelGradient back = loadedDxfs.ItemAt(0)->Fill.GetGradient();
        ASSERT_TRUE(back);
        // A range and not an exact count: many stops must survive, but fewer than were given.
        EXPECT_GT(back->StopCount(), 300);
        EXPECT_LT(back->StopCount(), 1000);
        EXPECT_EQ(!loadedDxfs.ItemAt(0)->NumberFormat, !numbered);
    }
}

TEST_F(CondFmtRecords, FormulasThatDoNotFitOneRecordAreTooLong) {
    // A CF or CF12 record has no CONTINUE: a formula past 1024 characters stops the write with core
    // error 10 (as a cell's formula does) instead of making a record no reader opens.
    auto sum = [](int length) {
        std::u16string text = u"=A1";
        while (text.size() + 3 <= static_cast<std::size_t>(length))
            text += u"+A1";
        return text + std::u16string(static_cast<std::size_t>(length) - text.size(), u'0'); // A1 -> A10, A100
    };
    struct Case {
        std::u16string f1, f2;
        bool numbered; // a number format sends the rule to CF12
        bool fits;
    };
    // The limit counts the "=": 1024 passes and 1025 fails, in a CF as in a CF12, and for the
    // second formula as for the first. The last case shows that it applies to each formula and not
    // to their sum.
    const Case cases[] = {
        {sum(1024), u"=1", false, true},  {sum(1025), u"=1", false, false},
        {sum(1024), u"=1", true, true},   {sum(1025), u"=1", true, false},
        {u"=1", sum(1025), false, false}, {sum(1024), sum(1024), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.f1.begin(), c.f1.begin() + 12) + " " + std::to_string(c.f1.size()) + " " +
                     std::to_string(c.numbered));
        auto dxf = std::make_unique<TDXFRecord>();
        if (c.numbered)
            dxf->NumberFormat = TFormatRecord::Create(u"0.000", {}, false, 170);
        TDXFRecordList dxfs;
        dxfs.AddRecord(std::move(dxf));
        TConditionalFormatRules rules;
        rules.push_back(std::make_unique<TConditionalFormatRuleDXF>(cfkCellIs, false, 1, 0, u""));
        // Between is an operator that takes two operands, so both formulas reach the writer and
        // either can be the one that is too long.
        rules.back()->Operator = cfoBetween;
        rules.back()->Formula1 = ParseCell(Book, c.f1);
        rules.back()->Formula2 = ParseCell(Book, c.f2);
        auto ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
        ranges->Add(std::make_unique<TExcelRange>(1, 1, 30, 2));
        TConditionalFormatDXFList source;
        source.AddRules(false, std::move(rules), std::move(ranges));
        if (!c.fits) {
            try {
                BuildConditionalFormatRecords(source, dxfs, File);
                // Reached when the writer did not throw; without it an accepted overlong formula
                // would pass unnoticed.
                ADD_FAILURE() << "written";
            } catch (const EZoduVerCoreException &e) {
                EXPECT_EQ(e.ErrorCode(), 10);
            }
            continue;
        }
        bool withFormula = false;
        for (const auto &r : BuildConditionalFormatRecords(source, dxfs, File)) {
            EXPECT_LE(r.Data.size(), 8224u) << r.Id;
            withFormula |= r.Id == (c.numbered ? Cf12RecordId : CfRecordId);
        }
        EXPECT_TRUE(withFormula);
    }
}

TEST_F(CondFmtRecords, ColoursOfTypeBlocks) {
    // Type and value are the first two 32-bit fields of the block. Palette indexes 1 to 56 are
    // stored 7 higher, so 13 becomes 20 and 56 becomes 63, while 0, 57 and 60 lie outside and
    // become 127. An RGB colour has red in the lowest byte and 0xFF in the highest.
    struct Case {
        TExcelColor color;
        std::uint32_t type, value;
    } cases[] = {
        {ExcelColorFromIndex(13), 1, 20},
        {ExcelColorCreate(ctIndexed, 0, 0, 0, 60, 0, true), 1, 127},
        {ExcelColorFromIndex(1), 1, 8},
        {ExcelColorCreate(ctIndexed, 0, 0, 0, 0, 0, true), 1, 127},
        {ExcelColorFromIndex(56), 1, 63},
        {ExcelColorCreate(ctIndexed, 0, 0, 0, 57, 0, true), 1, 127},
        {TExcelColor::Automatic(), 0, 0},
        {ExcelColorFromRgbBytes(1, 2, 3), 2, 0xFF030201},
        {ExcelColorFromTheme(4, 0.5), 3, 4},
    };
    for (const Case &c : cases) {
        TCfWriter w;
        WriteCfColor(c.color, w);
        ASSERT_EQ(w.Size(), 16u);
        EXPECT_EQ(ReadUInt32LE(w.Data, 0), c.type);
        EXPECT_EQ(ReadUInt32LE(w.Data, 4), c.value);
        EXPECT_EQ(ReadDoubleAt(w.Data, 8), c.color.Tint);
        TCfReader r(w.Data, 0, u"CF12");
        // Several indexes are written as 127, so the original cannot be recovered from it and
        // reading back is compared for the other colours.
        if (c.value != 127) {
            EXPECT_EQ(ReadCfColor(r), c.color);
        }
    }
}

TEST_F(CondFmtRecords, DamagedOrMisplacedRecordsAreRefused) {
    const TBytes head = CondFmt(1, {TExcelRange(0, 0, 1, 1)});
    TBytes cutCf = Cf(2, 0, Formula(u"=1+2"));
    // Cuts the end of the formula while its stated length stays the same, so the reader runs out
    // of bytes inside it.
    cutCf.resize(cutCf.size() - 2);
    TBytes cutCf12 = Cf12(2, 1, {}, {});
    // Takes 5 of the 16 parameter bytes while the size byte still says 16.
    cutCf12.resize(cutCf12.size() - 5);
    TBytes cutRanges = CondFmt(1, {TExcelRange(0, 0, 1, 1), TExcelRange(3, 0, 4, 1)});
    // The count still says two ranges, but the second has 5 of its 8 bytes left.
    cutRanges.resize(cutRanges.size() - 3);
    // Code 33 is for a CF or CF12 with no conditional-format record before it, and code 4 for a
    // record that ends too early, whose message must name it. The CONDFMT12 case reuses a plain
    // CONDFMT body of 22 bytes: past a 12-byte header 10 remain, fewer than the 14 that come
    // before the first range.
    struct Case {
        std::vector<std::pair<int, TBytes>> records;
        int code;
        const char16_t *name;
    } cases[] = {
        {{{CfRecordId, Cf(2, 0, Formula(u"=1"))}}, 33, nullptr},
        {{{Cf12RecordId, Cf12(2, 1, {}, {})}}, 33, nullptr},
        {{{CondFmtRecordId, TBytes(10)}}, 4, u"CONDFMT"},
        {{{CondFmt12RecordId, head}}, 4, u"CONDFMT12"},
        {{{CondFmtRecordId, cutRanges}}, 4, u"CONDFMT"},
        {{{CondFmtRecordId, head}, {CfRecordId, TBytes{2, 0, 40, 0, 0, 0}}}, 4, u"CF"},
        {{{CondFmtRecordId, head}, {CfRecordId, cutCf}}, 4, u"CF"},
        {{{CondFmtRecordId, head}, {Cf12RecordId, cutCf12}}, 4, u"CF12"},
        {{{CfExRecordId, TBytes(12)}}, 4, u"CFEX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        List.Clear();
        try {
            Load(c.records);
            ADD_FAILURE() << "no error";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            if (c.name) {
                EXPECT_NE(e.Message().find(c.name), std::u16string::npos) << Utf8(e.Message());
            }
        }
    }
    // A CFEX made the loader but no CONDFMT came: CF and CF12 records are ignored.
    List.Clear();
    // The same CF and CF12 gave error 33 above, when they were the first record and no loader
    // existed. Here the marker has already made one, so they are passed over without an error.
    Load({{CfExRecordId, CfExMarker(1)}, {CfRecordId, Cf(2, 0, Formula(u"=1"))}, {Cf12RecordId, Cf12(2, 1, {}, {})}});
    EXPECT_EQ(List.Count(), 0);
    // A CF12 of an unknown type yields no rule.
    Load({{CondFmtRecordId, head}, {Cf12RecordId, Cf12(9, 1, {}, {})}});
    ASSERT_EQ(List.Count(), 1);
    // The format itself stays in the list with its ranges, so code that walks the list must expect
    // a format without rules.
    EXPECT_TRUE(List.Items(0).Rules.empty());
}

} // namespace
} // namespace sheet
