// Cross-check of the worksheet functions with LibreOffice: one table of cells and formulas
// (tests/data/PeerFormulas.txt) is recalculated by LibreOffice headless through PeerRecalc.py and
// by our engine on the in-memory workbook, and the values must agree, except for the formulas
// where the two differ on purpose.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/functions/tests/FunctionFixture.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/NumberText.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Why the peers differ.
const char *const Err502 = "LibreOffice gives Err:502 (invalid argument) and saves it as #VALUE!; Excel files get the "
                           "error shown here (#NUM!, #REF!, #N/A or #DIV/0!)";
// For entries where a logical value is counted, added, joined to a text, compared or tested for
// its type, as in =TYPE(TRUE) or =COUNT(A1:B10). The test looks up only the formula in the table
// below; the reason beside it is for the reader.
const char *const BooleanNumbers = "LibreOffice keeps booleans as the numbers 1 and 0; Excel files keep a logical kind";
// Stands for a division by an exact zero inside a financial formula. =NPV(-1,1) divides by 1 +
// (-1) = 0, and =NPER(0,0,1000) divides the present value by a payment of 0.
const char *const ZeroDenominator = "LibreOffice gives #NUM! for a zero denominator; Excel files give #DIV/0!";
// Concerns texts written directly in the call, not texts in cells: =AVERAGE(1,2,"3") converts the
// text and averages 1, 2 and 3 to 2. MEDIAN and MODE pass over such texts here, so their entries
// carry a reason of their own.
const char *const TextArguments = "LibreOffice refuses texts typed as numeric arguments; Excel files convert them";
// A serial can be negative as typed, as in =COUPNUM(-1,...), or become so during the calculation:
// =EOMONTH(DATE(2011,1,15),-200000) goes back more than 16,000 years.
const char *const NegativeSerials = "LibreOffice reads serials below 0 as dates before 1900; Excel files give an error";
// Covers a call with no argument at all, =GCD(), as well as calls that stop before their last
// required argument, such as =NETWORKDAYS with a start date alone.
const char *const TooFewArguments = "LibreOffice gives #VALUE! for too few arguments; Excel files give #N/A";
// Applies to functions that merely collect numbers, such as MULTINOMIAL and SERIESSUM. It is not a
// rule for every function: SUMIF, COUNTIF and SUMPRODUCT refuse a union here, and their entries
// say so.
const char *const UnionArguments = "LibreOffice refuses a union here with #VALUE!; our functions that read numbers walk "
                                   "the cells of every area of a reference, as GCD and NETWORKDAYS do in both";
// Two arrays of 2x1 and 3x1 references have no dimension of 1 to stretch in their rows, so the
// smaller count wins and the result has 2 rows. With 2x1 and 1x2 both stretch, which gives a 2x2
// result.
const char *const RefArrayShapes = "arrays of references fold element by element: a dimension of 1 stretches, "
                                   "otherwise the smaller wins; LibreOffice shapes them otherwise";
// Used for DURATION and MDURATION calls that succeed in both programs with different numbers.
// Calls with an invalid yield or frequency fail in both and are listed under the error reason
// instead.
const char *const BondPeriods = "LibreOffice weights the coupon periods otherwise; the values here are those Excel "
                                "documents for these bonds";

// Formulas whose values differ from LibreOffice's on purpose, with the reason.
const std::map<std::string, const char *> DeliberateDifferences = {
    // The quirks Excel files rely on.
    {"=DAY(59)", "serials 59 and 60 both read as 28 February 1900; LibreOffice's serials below 61 are a day "
                 "earlier"},
    {"=COUNTIF(B1:B10,B5)", "an empty criterion cell counts zeros"},
    {"=COUNTIF(Z1:Z10,\"true\")", "a criterion TRUE matches logical cells only, not the word as text"},
    {"=COUNTIF(Z1:Z10,\"TRUE\")", "a criterion TRUE matches logical cells only, not the word as text"},
    {"=COUNTIF(Z1:Z10,NA())", "an error criterion counts the cells holding that error; LibreOffice returns the error"},
    {"=COUNTIF(Z1:Z10,1/0)", "an error criterion counts the cells holding that error; LibreOffice returns the error"},
    {"=SUMIF(A1:A10,1/0)", "an error criterion sums the cells holding that error (none); LibreOffice returns the "
                           "error"},
    {"=COUNTIF(Z1:Z10,\"<>12\")", "a text that reads as 12 is both equal to 12 and, as it cannot be ordered, not "
                                   "equal to it"},
    {"{=SUM(SUM(INDIRECT({\"A1\";\"A2\"}),INDIRECT({\"A1\";\"A2\";\"A3\"})))}", RefArrayShapes},
    {"{=SUM(SUM(INDIRECT({\"A1\";\"A2\"}),INDIRECT({\"A3\",\"A4\"})))}", RefArrayShapes},
    {"{=ROWS(SUM(INDIRECT({\"A1\";\"A2\"}),INDIRECT({\"A1\";\"A2\";\"A3\"})))}", RefArrayShapes},
    {"=HLOOKUP(2,{1,2,3;4,5,6},3)", Err502},
    {"=VLOOKUP(\"Bx\",AK1:AL4,3,FALSE)", Err502},
    {"=VLOOKUP(\"zz\",AK1:AL4,3,FALSE)", "an index beyond the table matters only once the key is found (#N/A); "
                                          "LibreOffice checks it first"},
    {"=VLOOKUP(1,5,1)", "a table that is a single number gives #N/A; LibreOffice gives #VALUE!"},
    {"=MATCH(5,AI1:AI3,VALUE(\"x\"))", "a match type that is #VALUE! gives #REF!"},
    {"=MATCH(1,AG1:AH2,0)", "a lookup range of several rows and columns gives #N/A; LibreOffice gives #VALUE!"},
    {"=MATCH(5,5,0)", "a single value is a lookup array of one element; LibreOffice refuses it"},
    {"=DEC2BIN(5,0.5)", Err502},
    {"=DEC2BIN(5,11)", Err502},
    {"=HEX2OCT(\"20000000\")", Err502},
    {"=HEX2DEC(\" 1\")", Err502},
    {"=FACTDOUBLE(301)", Err502},
    {"=WEEKNUM(DATE(2012,3,9),0)", Err502},
    {"=EFFECT(0.1,0.99)", Err502},
    {"=GCD()", TooFewArguments},
    {"=ISODD(\"3\")", TextArguments},
    {"=DEC2BIN(-512.5)", "the number is checked against the range before its fraction is cut"},
    {"=GCD(9007199254740994,2)", "values above 2^53 are refused (#NUM!)"},
    {"=MULTINOMIAL(100,71)", "a sum of the values above 170 is refused (#NUM!)"},
    {"=WEEKNUM(DATE(2012,3,9),21.5)", "a type above 21 is refused before it is truncated"},
    {"=SERIESSUM(2,1,1,M4:M6)", "a text among the coefficient cells gives #VALUE!; LibreOffice passes over it"},
    {"=SERIESSUM(2,1,1,AI1:AI3)", "a text among the coefficient cells gives #VALUE!; LibreOffice passes over it"},
    {"=SUM(AM1:AM3)", BooleanNumbers},
    {"=SUM({1,\"2\",TRUE})", BooleanNumbers},
    {"=MAX({\"a\",TRUE})", BooleanNumbers},
    {"=SUM(1,\"5\",TRUE)", TextArguments},
    {"=DATE(-1,1,1)", Err502},
    {"=TIME(-1,0,0)", Err502},
    {"=WEEKDAY(DATE(2023,1,1),4)", Err502},
    {"=WEEKDAY(DATE(2023,1,1),0)", Err502},
    {"=DATEDIF(DATE(2021,2,20),DATE(2020,1,15),\"d\")", Err502},
    {"=DATEDIF(DATE(2020,1,15),DATE(2021,2,20),\"x\")", Err502},
    {"=AND(AO1)", "a single cell holding the text TRUE is that boolean; LibreOffice refuses the text"},
    {"=OR(AO1)", "a single cell holding the text TRUE is that boolean; LibreOffice refuses the text"},
    {"=AND(TRUE,AK10)", "a reference holding no logical value gives #VALUE! even beside a direct TRUE; LibreOffice passes over it"},
    {"=AND(TRUE,AK10:AK11)", "a reference holding no logical value gives #VALUE! even beside a direct TRUE; LibreOffice passes over it"},
    {"=AVERAGE({1,2,#N/A})", "AVERAGE passes over the error elements of an array; LibreOffice returns the error"},
    {"=DATE(9999,13,1)", "a month carried past the year 9999 gives #NUM!"},
    {"=DATE(1899,12,31)", "a year below 1900 gets 1900 added (3799)"},
    {"=DATE(1900,2,28)", "serials below 61 count the 29 February 1900 of Excel files; LibreOffice's differ by a day"},
    {"=DAY(2958466)", "a serial past 31 December 9999 gives #N/A"},
    {"=TIME(1.9,0,0)", "TIME truncates its arguments to whole numbers"},
    {"=TIME(0,-1,120)", "a negative TIME argument gives #NUM!"},
    {"=SECOND(0.5+1/86400/2)", "calendar fields are read after rounding to the millisecond, so half a second stays in its second"},
    {"=EXACT(TRUE,\"TRUE\")", BooleanNumbers},
    {"{=SUM(ISNUMBER({1,\"a\",TRUE})*1)}", BooleanNumbers},
    {"=OFFSET(A1,0,0,0)", Err502},
    {"=INDEX(A1:C3,2)", Err502},
    {"=INDEX(A1:C3,4,1)", Err502},
    {"=FIND(\"\",\"abc\",4)", "an empty text is found at any start up to one past the end"},
    {"=SUBSTITUTE(\"aaa\",\"aa\",\"x\",2)", "occurrences are counted overlapping, so the second one starts at the second a"},
    {"=CHAR(0)", "CHAR(0) is the character of code 0; LibreOffice's package holds it escaped"},
    {"=CHAR(255)", "CHAR reads its code in Windows-1252 (255 is y with diaeresis); LibreOffice uses its own code page"},
    {"=CODE(\"\")", "CODE of an empty text gives #VALUE!; LibreOffice gives 0"},
    {"=FIXED(1,20)", "FIXED takes up to 127 decimals; LibreOffice refuses more than it can show"},
    {"=FIXED(1,127)", "FIXED takes up to 127 decimals; LibreOffice refuses more than it can show"},
    {"{=SUM(IF(ISERROR(NOT({1,0,\"a\"})),10,NOT({1,0,\"a\"})*1))}", "NOT of a text element is #VALUE! in that element; LibreOffice reads the text otherwise"},
    {"=ISREF(Sheet1:Sheet2!A1)", "a reference over several sheets is no reference for ISREF"},
    {"=CELL(\"color\",A1)", "CELL(\"color\") gives #VALUE!; LibreOffice answers 0"},
    {"=SUM(OFFSET(A1,1,1,-2,-2))", "a negative height or width of OFFSET reaches up or left from the moved cell"},
    {"=ADDRESS(1,1,5)", "an absolute mode above 4 gives #VALUE!; LibreOffice reads it as 1"},
    {"=SUMPRODUCT(AM1:AM3,AN1:AN3)", BooleanNumbers},
    {"=COVAR({1,2},{1,2,3})", Err502},
    {"=SKEW(5,5,5)", Err502},
    {"=MEDIAN(AP1:AP2)", Err502},
    {"=MODE(1,2,3)", Err502},
    {"=LARGE({5,5,3,1,0},6)", Err502},
    {"=LARGE({5,5,3,1,0},0)", Err502},
    {"=PERCENTILE.EXC({1,2,3,4},0.1)", Err502},
    {"=PERCENTILE.EXC({1,2,3,4},0.81)", Err502},
    {"=PERCENTILE({1,2,3,4},1.01)", Err502},
    {"=QUARTILE({1,2,3,4},5)", Err502},
    {"=CORREL({1,2,3},{1;2;3})", "CORREL pairs a row and a column of the same length in order; LibreOffice wants equal shapes"},
    {"=\"a\"<TRUE", BooleanNumbers},
    {"=\"a\"&1.5&TRUE", BooleanNumbers},
    {"=(-8)^(1/3)", "a negative base with a fractional power gives #NUM!, as Excel files have it"},
    {"{=SUM({1,2,3}+{1,2})}", "arrays of different lengths give #N/A where one has no element"},
    {"=NORMSINV(1)", Err502},
    {"=HYPGEOMDIST(1,60,8,50)", Err502},
    {"=ROUND(CHITEST({1,2;3,4},{2,1,4,3}),12)", "CHITEST pairs equal counts of any shape; LibreOffice wants equal shapes"},
    {"=COUPNCD(DATE(2023,3,1),DATE(2025,8,31),2,0,7)", "a fifth parameter of a coupon function is passed over; LibreOffice refuses it"},
    {"=CEILING(2.5,-1)", Err502},
    {"=FACT(171)", Err502},
    {"=COMBIN(5,6)", Err502},
    {"=LN(-1)", Err502},
    {"=FLOOR(2.5,0)", "FLOOR with a significance of 0 gives 0; LibreOffice refuses it"},
    {"=ROWS(Sheet1!A1:Sheet2!A3)", "a reference whose corners lie on different sheets gives #REF!"},
    {"=TRANSPOSE(A1:B2)", "TRANSPOSE of a reference outside an array formula gives #VALUE!; LibreOffice takes the first cell"},
    {"=COUNTIF(Z1:Z10,12)", "a number criterion equals a text that reads as that number"},
    {"=COUNTIF(Z1:Z10,\"<12\")", BooleanNumbers},
    {"=COUNTIF(Z1:Z10,\" 12 \")", "blanks around a criterion number are trimmed, so the text 12 matches as well"},
    {"=SUMIF(A1:A10,\">=5\",Z1:Z10)", "a matched sum cell that holds an error adds nothing; LibreOffice returns the "
                                      "error"},
    {"=SUMIF((A1:A2,A4:A5),\">0\")", "the criteria range must be one area (#VALUE!); LibreOffice walks a union"},
    {"=COUNTIF((A1:A2,A4:A5),\">0\")", "the criteria range must be one area (#VALUE!); LibreOffice walks a union"},
    // Mended faults.
    {"=LOOKUP(9,F1:F5,G1:G3)", "a position beyond the result vector gives #N/A, not the cell below it"},
    // The engine's rules.
    {"=ROUND(CUMPRINC(0.01,12,1000,2.5,4.5,0),9)",
     "a fractional start period is rounded up (periods 3 and 4); LibreOffice truncates it (periods 2 to 4)"},
    {"=PERCENTRANK((A1:A3,A7),3)", "PERCENTRANK truncates to its significant digits (2/3 is 0.666); LibreOffice rounds"},
    {"=TRIM(I4)", "TRIM keeps inner runs of spaces"},
    {"=COUNT(1,\"2\",\"x\",TRUE)", "COUNT(TRUE) is 0"},
    {"=DATEDIF(DATE(2020,1,15),DATE(2021,3,10),\"MD\")", "\"md\" counts from the day in the month after the start's"},
    {"=DATEDIF(DATE(2020,1,15),DATE(2021,3,10),\"YD\")", "\"yd\" counts within the start's year"},
    {"=INDEX({1,2,3},2)", "INDEX of a one-row array with one position picks a row"},
    {"=VALUE(\"$1,000\")", "the tests run under invariant format settings, whose currency is not $"},
    {"=\"\u3042\"<\"\u30A2\"", "LibreOffice's < and > ignore the kana kind while its = does not, so the pair is "
                               "neither less, equal nor greater; hiragana sorts before katakana here"},
    // LibreOffice's own behaviour.
    {"=LEN(TRUE)", BooleanNumbers},
    {"=CONCATENATE(1,TRUE,\"a\")", BooleanNumbers},
    {"=CORREL(B6:B10,A6:A10)", BooleanNumbers},
    {"{=SUM(--ISNUMBER({1,\"a\",TRUE}))}", BooleanNumbers},
    {"=TYPE(B2)", BooleanNumbers},
    {"=CODE(CHAR(128))", "CODE gives the Windows-1252 byte (the euro sign is 128); LibreOffice gives the first byte of "
                         "its UTF-8 form"},
    {"=FLOOR(5,-1)", Err502},
    {"=COMBIN(-1,0)", Err502},
    {"=PERMUT(3,5)", Err502},
    {"=LOG(0)", Err502},
    {"=LOG(10,1)", Err502},
    {"=LOG(8,-2)", Err502},
    {"=LOG10(0)", Err502},
    {"=ROW((A1,B2))", Err502},
    {"=CORREL(A1:A10,Sheet2!A1:A3)", Err502},
    {"=PERCENTILE(AP1:AP2,0.5)", Err502},
    {"=QUARTILE(A1:A10,-1)", Err502},
    {"=PERCENTILE.EXC(A1:A10,0.95)", Err502},
    {"=QUARTILE.EXC(A1:A10,0)", Err502},
    {"=AREAS(A1:A2 C1:C2)", "an empty intersection is #NULL!; LibreOffice gives #REF!"},
    {"=ROWS(5)", "a single value is an array of one element (ROWS(5) is 1); LibreOffice refuses it"},
    {"=SUMPRODUCT((A1:A2,C1:C2))", "SUMPRODUCT takes one area per argument and refuses a union (#VALUE!); LibreOffice "
                                   "sums its areas"},
    {"=MEDIAN(1,TRUE,3)", "the order statistics pass over texts and booleans also when typed as arguments"},
    {"=MEDIAN(1,\"5\",3)", "the order statistics pass over texts and booleans also when typed as arguments"},
    {"=MODE(1,1,\"1\")", "the order statistics pass over texts and booleans also when typed as arguments"},
    {"=LARGE(A1:A10,\"2\")", TextArguments},
    {"=ERROR.TYPE(#NULL!)", "LibreOffice gives #N/A for the constant #NULL! read from the file"},
    {"{=SUM(FIND(\"b\",{\"abc\",\"xbc\"}))}", "FIND reads the first element of an array argument; LibreOffice "
                                           "searches element by element"},
    {"{=SUM(LEN(REPT(\"a\",{1,2})))}", "REPT takes a single count (an array is #VALUE!); LibreOffice repeats element by "
                                       "element"},
    {"{=SUM(LEN(SUBSTITUTE({\"aa\",\"a\"},\"a\",\"bb\")))}", "SUBSTITUTE reads the first element of an array "
                                                           "argument; LibreOffice substitutes element by element"},
    {"=SUMPRODUCT(Sheet1:Sheet2!A1:A3)", "a reference over two sheets is #REF!; LibreOffice gives #VALUE!"},
    {"=LARGE(5,2)", Err502},
    {"=SMALL(\"a\",2)", Err502},
    {"=LARGE(\"5\",1)", TextArguments},
    {"=MEDIAN(TRUE)", "the order statistics pass over texts and booleans also when typed as arguments"},
    {"=COUNT(IF(0,1))", "COUNT(TRUE) is 0"},
    {"=MEDIAN(A1:A10,\"x\")", "the order statistics pass over texts and booleans also when typed as arguments"},
    {"=MODE(H1:H5)", "no value repeats: #N/A; LibreOffice gives #VALUE!"},
    {"=SUBTOTAL(9,B1:B2)", BooleanNumbers},
    {"=LEN(\"😀a\")", "texts count UTF-16 code units, a character beyond U+FFFF two of them; LibreOffice counts characters"},
    {"=LEN(MID(\"😀a\",2,2))", "texts count UTF-16 code units, a character beyond U+FFFF two of them; LibreOffice counts characters"},
    {"=REPLACE(\"😀b\",2,1,\"x\")", "texts count UTF-16 code units, a character beyond U+FFFF two of them; LibreOffice counts characters"},
    {"=CODE(MID(\"a😀\",2,1))", "CODE gives '?' (63) for a character Windows-1252 cannot hold; LibreOffice gives 0"},
    {"=CODE(\"€\")", "CODE gives the Windows-1252 byte (the euro sign is 128); LibreOffice gives the first byte of "
                       "its UTF-8 form"},
    {"=CODE(CHAR(129))", "CODE and CHAR keep the five bytes Windows-1252 leaves undefined; LibreOffice gives the "
                         "first byte of the UTF-8 form"},
    {"=UPPER(\"straße\")", "the sharp s stays small in upper case; LibreOffice writes the capital sharp s"},
    {"=LEN(TRIM(CHAR(9)&\"a\"&CHAR(9)))", "TRIM removes every code from 0 to 32 at both ends; LibreOffice only "
                                         "spaces"},
    {"=LEN(CLEAN(CHAR(127)&\"a\"))", "CLEAN removes the codes below 32 and keeps 127; LibreOffice removes 127 too"},
    {"=MULTINOMIAL((A1,A2))", UnionArguments},
    {"=ROUND(XNPV(0.1,(E3,A5),(C1,C3)),9)", UnionArguments},
    {"=SERIESSUM(2,1,1,(A1,A2))", UnionArguments},
    {"=LEN(B2)", BooleanNumbers},
    {"=CONCATENATE(\"a\",1,TRUE)", BooleanNumbers},
    {"=PRODUCT(B1:B2)", BooleanNumbers},
    {"=COUNT(A1:B10)", BooleanNumbers},
    {"=COUNT(A1:A3,B1:B4)", BooleanNumbers},
    {"=COUNT(Sheet1:Sheet2!A1:B2)", BooleanNumbers},
    {"=SUBTOTAL(2,A1:B10)", BooleanNumbers},
    {"=TYPE(TRUE)", BooleanNumbers},
    {"=SUM(INDEX(A1:C10,2,0))", BooleanNumbers},
    {"=SUM(A1:B2 B1:C3)", BooleanNumbers},
    {"=TRUE>\"z\"", BooleanNumbers},
    {"=SUM(TRUE,\"3\")", TextArguments},
    {"=SUM(1,\"2\",TRUE)", TextArguments},
    {"=AVERAGE(1,2,\"3\")", TextArguments},
    {"=VAR(1,2,\"3\")", TextArguments},
    {"=FIND(\"\",\"abc\")", "LibreOffice rejects an empty search text; Excel files find it at the start"},
    {"=POWER(-8,1/3)", "LibreOffice takes odd roots of negative numbers; Excel files give #NUM!"},
    {"=DATE(10000,1,1)", "LibreOffice accepts years after 9999"},
    {"=ATAN2(0,0)", "LibreOffice gives 0 for the origin; Excel files give #DIV/0!"},
    {"=HLOOKUP(20,C1:C10,1)", "LibreOffice does not search a one-column table's top row"},
    {"=CELL(\"prefix\",A1)", "LibreOffice saves an empty prefix as an escaped NUL"},
    {"=SQRT(-1)", Err502},
    {"=LN(0)", Err502},
    {"=LOG(-1)", Err502},
    {"=FLOOR(7.5,-2)", Err502},
    {"=FACT(-1)", Err502},
    {"=COMBIN(3,5)", Err502},
    {"=TIME(0,-1,0)", Err502},
    {"=DATEDIF(DATE(2021,1,1),DATE(2020,1,1),\"D\")", Err502},
    {"=VLOOKUP(5,F1:G5,3)", Err502},
    {"=HLOOKUP(3,{1,2,3;\"a\",\"b\",\"c\"},3)", Err502},
    {"=CORREL(A1:A3,A1:A4)", Err502},
    {"=OFFSET(A1,-1,0)", Err502},
    {"=MATCH(1,{1,2;3,4},0)", Err502},
    {"=INDEX(C1:C10,11)", Err502},
    {"=MODE(A1:A10)", Err502},
    {"=LARGE(A1:A10,11)", Err502},
    {"=SMALL(A1:A10,0)", Err502},
    {"=PERCENTILE(A1:A10,1.5)", Err502},
    {"=PERCENTILE.EXC(C1:C10,0.05)", Err502},
    {"=QUARTILE(A1:A10,5)", Err502},
    {"=ACOSH(0.5)", Err502},
    {"=ATANH(1)", Err502},
    {"=ACOTH(0.5)", Err502},
    {"=BASE(10,37)", Err502},
    {"=CONCAT(\"a\",1,TRUE)", BooleanNumbers},
    {"=AGGREGATE(9,6,B1:B5)", BooleanNumbers},
    {"=COT(0)", "LibreOffice gives #NUM! where the tangent is 0; Excel files give #DIV/0!"},
    {"=ARABIC(\"-xiv\")", "LibreOffice reads no leading minus sign"},
    {"=COMBINA(0,0)", "LibreOffice gives 0; Excel files count the one empty combination"},
    {"=DAYS(10.9,2.1)", "LibreOffice keeps the fractions of the two dates; Excel files take their integer parts"},
    {"=DB(10000,1000,5,6)", "LibreOffice gives 0 for a period past the life; Excel files give #NUM!"},
    {"=SYD(30000,7500,10,11)", "LibreOffice gives 0 for a period past the life; Excel files give #NUM!"},
    {"=DB(0,1000,5,1)", "LibreOffice refuses a cost of 0; Excel files depreciate nothing"},
    {"=PMT(0.1,0,1000)", ZeroDenominator},
    {"=NPER(0,0,1000)", ZeroDenominator},
    {"=NPV(-1,1)", ZeroDenominator},
    {"=IPMT(0.1,4,3,8000)", Err502},
    {"=RATE(0,-100,700)", Err502},
    {"=MIRR({100,200},0.1,0.12)", Err502},
    {"=CUMIPMT(0.1,10,1000,1,2,2)", Err502},
    {"=CUMIPMT(0.1,10,1000,5,4,0)", Err502},
    {"=GEOMEAN(B8:B10)", "LibreOffice gives 0 when a number is 0 or negative; Excel files give #NUM!"},
    {"=HARMEAN(L1:L5)", "LibreOffice gives #NUM! without numbers; Excel files give #N/A"},
    {"=RANK(25,J1:J6)", "LibreOffice ranks a number that is not in the list; Excel files give #N/A"},
    {"=SUMXMY2(A1:A3,A1:A4)", Err502},
    {"=ROUND(SLOPE(C1:C10,E1:E6),12)", Err502},
    {"=STEYX(A1:A2,C1:C2)", Err502},
    {"=FISHER(1)", Err502},
    {"=PERCENTRANK({1,2,3,4},5)", Err502},
    {"=PERCENTRANK(C1:C10,45)", "LibreOffice rounds the rank to the significance; Excel files cut it off"},
    {"=BAHTTEXT(1000001)", "a units digit 1 after a whole group of millions reads as the ending form, as in Excel "
                           "files; LibreOffice reads it as a plain one"},
    {"=NORMSINV(0)", Err502},
    {"=GAMMALN(0)", Err502},
    {"=BINOMDIST(3,2,0.5,FALSE)", Err502},
    {"=HYPGEOMDIST(1,30,8,20)", Err502},
    {"=CHITEST({1,2,3},{1,2})", Err502},
    {"=CHIDIST(-1,2)", "LibreOffice gives 1 for a negative value; Excel files give #NUM!"},
    {"=POISSON(0,0,FALSE)", "LibreOffice refuses a mean of 0; Excel files give the certain event"},
    {"=ZTEST(L1:L5,4)", "LibreOffice gives #DIV/0! without numbers; Excel files give #N/A"},
    {"=DGET(P1:S7,\"Yield\",U1:V2)", Err502},
    {"=DVAR(P1:S7,\"Height\",U8:U9)", "LibreOffice gives #NUM! for a single value; Excel files give #DIV/0!"},
    {"=IRR({5})", "LibreOffice gives #N/A for fewer than two cash flows; Excel files give #NUM!"},
    {"=IRR({100,110})", "LibreOffice gives #N/A for cash flows of one sign; Excel files give #NUM!"},
    {"=ROUND(CUMIPMT(0.1,10,1000,2.5,4.5,0),9)", "LibreOffice starts at the period below a fractional start; Excel "
                                                 "files round the start up"},
    // Analysis functions.
    {"=COUPDAYS(DATE(2011,1,25),DATE(2011,11,15),3)", Err502},
    {"=COUPDAYS(DATE(2011,1,25),DATE(2011,11,15),2,5)", Err502},
    {"=COUPNUM(DATE(2011,11,15),DATE(2011,1,25),2)", Err502},
    {"=COUPNUM(-1,DATE(2008,11,15),2)", NegativeSerials},
    {"=COUPNUM(DATE(2007,1,25),DATE(2008,11,15))", TooFewArguments},
    {"=ROUND(DURATION(DATE(2018,7,1),DATE(2048,1,1),0.08,0.09,2,1),12)", BondPeriods},
    {"=ROUND(MDURATION(DATE(2008,1,1),DATE(2016,1,1),0.08,0.09,2,1),12)", BondPeriods},
    {"=ROUND(MDURATION(DATE(2008,1,1),DATE(2016,1,1),0,0.09,1,3),12)", BondPeriods},
    {"=DURATION(DATE(2008,1,1),DATE(2016,1,1),0.08,-0.09,2)", Err502},
    {"=DURATION(DATE(2008,1,1),DATE(2016,1,1),0.08,0.09,3)", Err502},
    {"=YEARFRAC(H1,H1,9)", "two equal dates give 0 before the basis is read"},
    {"=YEARFRAC(H1,H4,9)", Err502},
    {"=EOMONTH(DATE(2011,1,15),-200000)", NegativeSerials},
    {"=BIN2DEC(\"12\")", Err502},
    {"=BIN2DEC(\"11111111111\")", Err502},
    {"=BIN2HEX(11111011,1)", Err502},
    {"=DEC2BIN(512)", Err502},
    {"=DEC2BIN(-513)", Err502},
    {"=DEC2BIN(9,11)", Err502},
    {"=DEC2HEX(549755813888)", Err502},
    {"=HEX2BIN(\"200\")", Err502},
    {"=HEX2BIN(\"FFFFFFFDFF\")", Err502},
    {"=HEX2DEC(\"12345678901\")", Err502},
    {"=HEX2DEC(\"G1\")", Err502},
    {"=OCT2BIN(1000)", Err502},
    {"=OCT2DEC(8)", Err502},
    {"=DOLLARDE(1.02,0)", Err502},
    {"=DOLLARDE(1.02,-1)", Err502},
    {"=EFFECT(0.05,0.5)", Err502},
    {"=EFFECT(0,4)", "LibreOffice accepts a rate of 0; Excel files give #NUM!"},
    {"=NOMINAL(-0.1,4)", Err502},
    {"=FACTDOUBLE(-1)", "LibreOffice refuses -1; Excel files give 1"},
    {"=FACTDOUBLE(-2)", Err502},
    {"=GCD(-1,4)", Err502},
    {"=MROUND(5,-2)", "LibreOffice rounds to a multiple of the other sign; Excel files give #NUM!"},
    {"=MULTINOMIAL(171)", "LibreOffice computes beyond 170; Excel files give #NUM!"},
    {"=MULTINOMIAL(-1,2)", Err502},
    {"=QUOTIENT(1,0)", Err502},
    {"=SQRTPI(-1)", Err502},
    {"=SERIESSUM(-2,0.5,1,{1,2})", "a negative x with a fractional power contributes 0 in Excel files; LibreOffice "
                                   "gives Err:502"},
    {"=WEEKNUM(DATE(2021,12,31),12)", "LibreOffice gives week 1 for the last days of 2021 in Tuesday weeks; Excel "
                                      "files count on from the week of January 1"},
    {"=WEEKNUM(DATE(2012,3,9),3)", Err502},
    {"=WEEKNUM(DATE(2012,3,9),22)", Err502},
    {"=RANDBETWEEN(5,4)", Err502},
    {"=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),W1:W2,W5)", "LibreOffice reads a fourth argument as a weekend "
                                                              "pattern; Excel files take a second holiday list"},
    {"=NETWORKDAYS(DATE(2024,1,1))", TooFewArguments},
    {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),8)", Err502},
    {"=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),TRUE)", BooleanNumbers},
    {"=WORKDAY.INTL(DATE(2024,1,1),5,9)", Err502},
    {"=WORKDAY(DATE(2024,1,8),-1.5)", "a fractional day count is floored: -1.5 steps back two days"},
    {"=XNPV(0,X1:X5,Y1:Y5)", "LibreOffice accepts a rate of 0; Excel files give #NUM!"},
    {"=XNPV(0.09,X1:X4,Y1:Y5)", Err502},
    {"=XNPV(0.1,{-100,100},{39813,39448})", "LibreOffice discounts dates before the first one; Excel files give "
                                            "#NUM!"},
    {"=XIRR({-100},{39448})", Err502},
    {"=XIRR(X1:X5,Y1:Y4)", Err502},
    {"=XIRR({100,110},{39448,39814})", Err502},
    {"=CONVERT(1,\"m\",\"sec\")", Err502},
    {"=CONVERT(1,\"flb\",\"J\")", "LibreOffice's flb is the foot-poundal; Excel files' is the foot-pound"},
    {"=CONVERT(1,\"xyz\",\"m\")", Err502},
    {"=CONVERT(1,\"m\",\"xyz\")", Err502},
    {"=CONVERT(1,\"kft\",\"m\")", Err502},
};

// One result read from the script's output. The kind is 'n' for a number, 's' for a text, 'b' for
// a logical value and 'e' for an error; SameValue treats any other letter, including the default
// 'z', as an empty result.
struct TPeerValue {
    char Kind = 'z';
    std::string Text;
};

// The parsed table file, still as text: cell values are converted by ConstantCell and formulas by
// Utf16 when the workbook is filled. Both programs work from the same file, so an input changed
// there changes for both.
struct TPeerTable {
    struct TCell {
        // Sheet, row and column count from 1, as the workbook's own methods expect them: cell B3
        // of Sheet1 is 1, 3, 2.
        int Sheet, Row, Col;
        std::string Value;
    };
    std::vector<TCell> Cells;
    // Pairs of sheet number and row number. Hidden rows matter to functions that can pass over
    // them, such as SUBTOTAL with function numbers from 101.
    std::vector<std::pair<int, int>> Hidden;
    // Kept in file order, because the position is the link between the two programs: the formula
    // at index i stands in row i + 1 of column K and its peer value is keyed by that row. Array
    // formulas keep their braces here.
    std::vector<std::string> Formulas;
};

// Splits an address such as AK10 into its parts. The letters are digits of a base-26 number
// without a zero, A being 1 and Z 26: A gives 1, then K gives 1*26 + 11 = 37, and the rest is row
// 10. An address without a row number makes std::stoi throw.
void ParseAddress(const std::string &text, int &row, int &col) {
    std::size_t i = 0;
    col = 0;
    // The casts to unsigned char are needed because isalpha and toupper are undefined for negative
    // values, which a plain char holds for bytes above 127 on many platforms.
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        col = col * 26 + (std::toupper(static_cast<unsigned char>(text[i++])) - 'A' + 1);
    row = std::stoi(text.substr(i));
}

int SheetNumber(const std::string &name) {
    // Skips the five letters of "Sheet", so "Sheet2" gives 2. Any other kind of sheet name in the
    // table would give a wrong number or throw, so the sheets have to keep these names.
    return std::stoi(name.substr(5)); // "SheetN"
}

// Sorts each line by its first characters into a formula, a hidden row or a cell. The cell branch
// comes last and takes whatever the others leave, so a new kind of line needs its own test before
// it.
TPeerTable ReadTable(const std::string &path) {
    TPeerTable table;
    // A file that cannot be opened raises no error here: the loop ends at once and the table stays
    // empty, which the formula count at the start of the test then reports.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // A comment needs the blank after the number sign. Calling rfind with position 0 can match
        // only at the start of the line, which makes it a test for a prefix.
        if (line.empty() || line.rfind("# ", 0) == 0)
            continue;
        // An opening brace followed by an equals sign marks an array formula. The whole line is
        // stored unchanged, since this text is also the key looked up in DeliberateDifferences.
        if (line[0] == '=' || line.rfind("{=", 0) == 0) {
            table.Formulas.push_back(line);
        } else if (line.rfind("hide ", 0) == 0) {
            // What follows the keyword is a sheet name and a row, so "hide Sheet1 4" stores the
            // pair 1 and 4.
            std::istringstream words(line.substr(5));
            std::string sheet;
            int row = 0;
            words >> sheet >> row;
            table.Hidden.push_back({SheetNumber(sheet), row});
        } else {
            // In "Sheet1!B3 TRUE" the exclamation mark is at 6 and the first blank at 9, so the
            // address is the 9 - 6 - 1 = 2 characters from position 7, B3.
            std::size_t space = line.find(' '), bang = line.find('!');
            TPeerTable::TCell cell;
            cell.Sheet = SheetNumber(line.substr(0, bang));
            ParseAddress(line.substr(bang + 1, space - bang - 1), cell.Row, cell.Col);
            // Everything after the first blank belongs to the value, further blanks included, so a
            // quoted text may contain several words.
            cell.Value = line.substr(space + 1);
            table.Cells.push_back(cell);
        }
    }
    return table;
}

// Turns the text of a table cell into a typed value. Quotes are tested first, so that "12" or
// "TRUE" in quotes stays a text while the bare words become a number or a logical value.
TCellValue ConstantCell(const std::string &text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return TCellValue::FromString(Utf16(text.substr(1, text.size() - 2)));
    // Only the capital spelling counts as a logical value; "true" without quotes would reach the
    // number conversion at the end and throw.
    if (text == "TRUE" || text == "FALSE")
        return TCellValue::FromBoolean(text == "TRUE");
    // Compares the text with the engine's own spelling of each error code, so the table must write
    // errors exactly as FormulaErrorToText does. A spelling that matches none of them falls
    // through to std::stod, which throws.
    if (text[0] == '#') {
        for (int code : {ErrNull, ErrDiv0, ErrValue, ErrRef, ErrName, ErrNum, ErrNA})
            if (Utf8(FormulaErrorToText(code)) == text)
                return TCellValue::FromError(code);
    }
    // Reached by everything that is not quoted, logical or a known error. An empty value ends here
    // as well and throws, so an empty text has to be written as two quotes.
    return TCellValue::FromNumber(std::stod(text));
}

// Reads lines of three fields separated by tabs: row, kind and text. The line "5", "n", "2.5"
// becomes the entry 5 with kind 'n' and text 2.5. If a row appears twice, the later line replaces
// the earlier one.
std::map<int, TPeerValue> ParsePeerOutput(const std::string &output) {
    std::map<int, TPeerValue> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // When there is no first tab, a is npos and a + 1 wraps round to 0, so the second search
        // simply runs over the whole line and finds nothing either. The check below then passes
        // over the line, which lets the script print other messages without tabs.
        std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        // Only the first character of the middle field is kept as the kind. The text runs from the
        // second tab to the end of the line, so tabs inside a value survive.
        values[std::stoi(line.substr(0, a))] = {line[a + 1], line.substr(b + 1)};
    }
    return values;
}

// Empty text and an empty cell read alike in a saved file, and a formula cell stores an empty
// result (a reference to an empty cell) as 0.
bool SameValue(const TFormulaValue &ours, const TPeerValue &peer) {
    // The peer's kind decides how the two are compared, and our value must be of the matching
    // kind. A logical TRUE on one side and the number 1 on the other therefore disagree, which is
    // why so many entries above concern booleans.
    switch (peer.Kind) {
    case 'n': {
        // Our engine may hand back an empty value where the saved file has the number 0, so empty
        // agrees with 0 and with no other number.
        if (ours.IsEmpty())
            return std::stod(peer.Text) == 0;
        if (!ours.IsNumber() && !ours.IsDateTime())
            return false;
        // A date result is saved as its serial number.
        double a = ours.IsDateTime() ? DateTimeToSerial(false, ours.ToSingle().Number) : ours.ToSingle().Number;
        double b = std::stod(peer.Text);
        // The tolerance is relative for large numbers and absolute for small ones: 1e-9 at 1000,
        // but 1e-12 for anything between -1 and 1. A result of 1e-13 thus agrees with 0, and very
        // small results are barely tested by this comparison.
        return std::fabs(a - b) <= 1e-12 * std::max({1.0, std::fabs(a), std::fabs(b)});
    }
    case 's':
        // Texts must be the same byte for byte in UTF-8, including case and blanks.
        return ours.IsString() && Utf8(ours.AsString()) == peer.Text;
    case 'b':
        // The peer's text counts as true when it is exactly TRUE; any other spelling is taken as
        // false.
        return ours.IsBoolean() && (ours.ToSingle().Number != 0) == (peer.Text == "TRUE");
    case 'e':
        // Errors agree only when their displayed texts are the same, so #NUM! against #VALUE! is a
        // difference and needs an entry in the table above.
        return ours.IsError() && Utf8(ours.ToString()) == peer.Text;
    // The peer's cell is empty or holds an empty text. Our side may be either of the two, but a 0
    // or a blank character does not agree.
    default:
        return ours.IsEmpty() || (ours.IsString() && ours.AsString().empty());
    }
}

// Runs in stages that depend on each other: read the table, let the script recalculate it, fill
// and recalculate our workbook, then compare row by row. ASSERT stops the test where a later stage
// would be meaningless, while EXPECT lets it go on, so that one run reports every differing
// formula.
TEST(PeerCrossCheckTest, FormulaValuesAgreeWithLibreOffice) {
    // KV_TEST_DATA is a macro that has to expand to the path of the data folder; the script is
    // looked for one folder above it.
    const std::string tablePath = std::string(KV_TEST_DATA) + "/PeerFormulas.txt";
    const std::string script = std::string(KV_TEST_DATA) + "/../PeerRecalc.py";
    TPeerTable table = ReadTable(tablePath);
    // Catches a missing or badly shortened table before the script is started. Without it, an
    // empty table would match an empty peer output and give nothing to compare.
    ASSERT_GT(table.Formulas.size(), 300u);
    // Each deliberate difference must still belong to a formula in the table, character for
    // character. An entry left behind after its formula was edited would otherwise stay unnoticed,
    // while the edited formula would be compared again and fail.
    for (const auto &entry : DeliberateDifferences)
        EXPECT_NE(std::find(table.Formulas.begin(), table.Formulas.end(), entry.first), table.Formulas.end())
            << "skip entry without a formula: " << entry.first;

    TTempFolder work;
    std::string output;
    // The script gets the table's path and the temporary folder as arguments. Its output is
    // captured because the peer values arrive there, not in a file that the test reads.
    int code = RunProgram({"/usr/bin/python3", script, tablePath, work.Path()}, &output);
    // Exit code 77 is the script's sign that a needed program is absent, so the test is skipped
    // instead of failed. This has to be asked before the check for 0, which would turn the skip
    // into a failure.
    if (code == 77)
        GTEST_SKIP() << "LibreOffice (soffice) or python3-openpyxl is not installed";
    ASSERT_EQ(code, 0) << "PeerRecalc.py failed";
    std::map<int, TPeerValue> peer = ParsePeerOutput(output);
    // There must be one peer value for each formula. The loop below reads the map with square
    // brackets, which creates a default entry of kind 'z' for an absent row, and that entry would
    // agree with an empty result of ours.
    ASSERT_EQ(peer.size(), table.Formulas.size());

    // This test uses no fixture class, so it registers the functions itself, before any formula is
    // given to the workbook.
    RegisterWorksheetFunctions();
    // Two sheets suffice because the table names only Sheet1 and Sheet2; data on a third sheet
    // would need a larger number here.
    TMemoryWorkbook book(2);
    book.AcceptUnrecognisedIdentifiers = true; // the analysis functions are user functions
    // Constants go in before the formulas. A table cell in column K of sheet 1 would be replaced
    // by the formula placed in the same row.
    for (const TPeerTable::TCell &c : table.Cells)
        book.SetCell(c.Sheet, c.Row, c.Col, ConstantCell(c.Value));
    for (const auto &[sheet, row] : table.Hidden)
        book.SetRowHidden(sheet, row, true);
    // Both programs must place a formula in the same cell, since a result can depend on where the
    // formula stands, for example with ROW() without an argument. Changing the column here
    // requires the same change in the script.
    const int column = 11; // K, as PeerRecalc.py places them
    // Ordinary formulas alone are stored in cells. An array formula leaves its row in column K
    // without a formula and is evaluated separately in the comparison loop.
    for (std::size_t i = 0; i < table.Formulas.size(); ++i)
        if (table.Formulas[i][0] == '=')
            book.SetFormula(1, static_cast<int>(i) + 1, column, Utf16(table.Formulas[i]));
    // One recalculation after all cells, hidden rows and formulas are in place, so that each
    // result sees the complete data.
    book.Recalc();

    int compared = 0;
    for (std::size_t i = 0; i < table.Formulas.size(); ++i) {
        const std::string &formula = table.Formulas[i];
        // The lookup uses the full text, braces included, so {=...} and =... are different
        // entries. A listed formula is still calculated by both programs; its values are just not
        // compared.
        if (DeliberateDifferences.count(formula))
            continue;
        int row = static_cast<int>(i) + 1;
        // Filled in one of two ways: an array formula loses its first and last character, the
        // braces, and is evaluated in array mode as if it stood in its own K cell, while an
        // ordinary one is read from the recalculated workbook.
        TFormulaValue ours;
        if (formula[0] == '{')
            ours = book.Evaluate(Utf16(formula.substr(1, formula.size() - 2)), 1, row, column, true);
        else
            CellValueToFormulaValue(book.GetCell(1, row, column), ours);
        // An array formula's cell shows the array's top-left element.
        if (ours.IsArray())
            ours = TFormulaValue::FromSingle((*ours.AsArray())[0][0]);
        // The map's key is the row in column K, which is also printed on failure, so a difference
        // can be looked up in the sheet the script produced.
        const TPeerValue &theirs = peer[row];
        EXPECT_TRUE(SameValue(ours, theirs)) << formula << " (K" << row << "): ours " << Utf8(ours.ToString())
                                             << ", LibreOffice " << theirs.Kind << " " << theirs.Text;
        ++compared;
    }
    // Counts the formulas left after the deliberate differences are taken out. The earlier check
    // looks at the whole table, so this one keeps a growing list of exceptions from emptying the
    // comparison: with 300 or fewer compared, the test fails even if all of them agree.
    EXPECT_GT(compared, 300);
}

} // namespace
