// The scanner: keywords in any letter case, longest match, references, literals, numbers in
// three bases, skipped bytes and the token text limit.
#include <gtest/gtest.h>

#include "testing/CaseNames.h"
#include "web/viewer/model/expr/ExprCodes.h"
#include "web/viewer/model/expr/ExprScanner.h"

namespace {

// "code" for plain tokens, "code:text" or "code=number" for those that carry a value.
std::string Tokens(const std::string &text) {
    YY_CKvExpLex scanner;
    scanner.SetInput(text);
    std::string out;
    for (;;) {
        ExprTokenValue value;
        const int code = scanner.NextToken(value);
        if (code == ecEnd)
            return out;
        if (!out.empty())
            out += ' ';
        if (code == YY_CKvExpLex::kScanFault)
            return out + "fault";
        out += std::to_string(code);
        if (code == ecNumber) {
            char number[64];
            std::snprintf(number, sizeof number, "=%.10g", value.FNumber);
            out += number;
        } else if (!value.FText.empty()) {
            out += ":" + value.FText;
        }
    }
}

struct TScanCase {
    const char *FText;
    const char *FTokens;
};

class ScannerTable : public testing::TestWithParam<TScanCase> {};

TEST_P(ScannerTable, GivesTokens) {
    EXPECT_EQ(Tokens(GetParam().FText), GetParam().FTokens) << GetParam().FText;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ScannerTable,
    testing::Values(
        // Operators and one-character tokens.
        TScanCase{"<> >= <= < > = + - * / % ( ) , \\", "322 324 323 60 62 61 43 45 42 47 37 40 41 44 92"},
        TScanCase{"1\n2", "321=1 10 321=2"},
        // Keywords, any letter case, every code.
        TScanCase{"and And AND or xor not band bor bxor bnot", "261 261 261 262 263 264 265 266 267 268"},
        TScanCase{"CNT1 CNT2 CNT3 BEAT FCNT1 FCNT2", "269 270 271 274 272 273"},
        TScanCase{"YEAR MON DAY HOUR MIN SEC WDAY", "275 276 277 278 279 280 281"},
        TScanCase{"rq_ip RQ_WRITESEC FILENAME FILEPATH", "325 326 327 328"},
        TScanCase{"TIME_HM TIME_HMS DATE_MD DATE_Y2MD DATE_Y4MD", "282 283 284 285 286"},
        TScanCase{"TIME_HM_WO TIME_HMS_WO DATE_MD_WO DATE_Y2MD_WO DATE_Y4MD_WO", "287 288 289 290 291"},
        TScanCase{"NAN TC1 TS1 TC2 TS2 TC3 TS3 TC4 TS4", "300 292 296 293 297 294 298 295 299"},
        TScanCase{"IIF ISNULL ISNULL2 ISWEB PC_USER PC_NAME", "303 304 305 329 331 330"},
        TScanCase{"UPPERCASE SUBSTRING ABS SQRT", "333 332 306 319"},
        TScanCase{"FAND FOR FANDALL FORALL", "307 308 309 310"},
        TScanCase{"BITTEST TRUNC ROUND FORMAT POW USER AUTH", "311 312 313 314 318 301 302"},
        // Longest match: prefixes of longer keywords, skipped bytes after a keyword.
        TScanCase{"FORMATX", "314"}, TScanCase{"ABSX", "306"}, TScanCase{"NOTE", "264"}, TScanCase{"TIME_HM_W", "282"},
        // References.
        TScanCase{"[Tank 1.Level]", "258:[Tank 1.Level]"}, TScanCase{"[] {} {$}", "258:[] 259:{} 260:{$}"},
        TScanCase{"{$name} {count}", "260:{$name} 259:{count}"}, TScanCase{"{a b}", ""}, TScanCase{"[a\tb]", ""},
        // Runs of references that do not close, then ones that do.
        TScanCase{"{a{a{a {b} [c\t[d] {$z {f} [[[ [g]", "259:{b} 258:[d] 259:{f} 258:[[[ [g]"},
        TScanCase{"[\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF]", "258:[\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF]"},
        // String literals: tab and space allowed, no escape, a quote ends them.
        TScanCase{"\"a b\tc\"", "320:\"a b\tc\""}, TScanCase{"\"ab\"cd\"", "320:\"ab\""}, TScanCase{"\"open", ""},
        // Numbers.
        TScanCase{"12 3.25 .5E1 1e3 2.5e-1 7E+2", "321=12 321=3.25 321=5 321=1000 321=0.25 321=700"},
        TScanCase{"1.", "321=1"}, TScanCase{"1e", "321=1"},
        TScanCase{"$1F $ff b11 B101 b2", "321=31 321=255 321=3 321=5 321=2"},
        TScanCase{"$FFFFFFFF $123456789", "321=4294967295 321=4294967295"}, TScanCase{"1e999", "321=inf"},
        // Bytes no rule uses, and non-ASCII outside references, are skipped.
        TScanCase{"x y ! \xE3\x81\x82 ? 1", "321=1"}, TScanCase{"", ""}),
    [](const testing::TestParamInfo<TScanCase> &info) { return CaseName(info.index, info.param.FText); });

TEST(Scanner, NulEndsTheText) {
    EXPECT_EQ(Tokens(std::string("1\0 2", 4)), "321=1");
}

TEST(Scanner, TokenTextOverTheLimitFails) {
    const std::string fits = "[" + std::string(269, 'a') + "]";
    EXPECT_EQ(Tokens(fits), "258:" + fits);
    EXPECT_EQ(Tokens("1 [" + std::string(270, 'a') + "]"), "321=1 fault");
    EXPECT_EQ(Tokens("\"" + std::string(300, 'a') + "\""), "fault");
}

TEST(Scanner, TokenLongerThanTheInputBufferFails) {
    EXPECT_EQ(Tokens(std::string(16384, '7')).substr(0, 4), "321=");
    EXPECT_EQ(Tokens(std::string(16385, '7')), "fault");
}

TEST(Scanner, SetInputRestarts) {
    YY_CKvExpLex scanner;
    ExprTokenValue value;
    scanner.SetInput("1 2");
    EXPECT_EQ(scanner.NextToken(value), ecNumber);
    scanner.SetInput("AND");
    EXPECT_EQ(scanner.NextToken(value), ecAnd);
    EXPECT_EQ(scanner.NextToken(value), ecEnd);
}

} // namespace
