// How function tokens take their arguments from the token list and turn them into the kinds they
// need: the fetchers (evaluate one argument and coerce it), the coercions, the element routines of
// array lifting, the generic lifting driver, range arguments, and the value comparison of lookups.
//
// Value kinds (one enumeration for TFormulaValue, TSingleFormulaValue and every routine here):
// 0 empty, 1 number, 2 date-time, 3 text, 4 Boolean, 5 error, 6 missing argument, 7 a reference
// to one cell or a list of cells, 8 a reference to areas (first/last pairs), 9 a 3-D range,
// 10 a sum-and-count pair. A TFormulaValue stores kinds 3 and 7..10 as a one-element array, and
// an array value as kind 8 storage with its rows; ValueKind() and the Is* tests see through both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/model/values/FormulaValue.h"

namespace sheet {

struct TCellView;

class TCalcState;
class TParsedTokenList;
class TWorkbookInfo;
class TBaseParsedToken;

enum class TArgType : int { Int = 0, UInt = 1, Double = 2, String = 3, Boolean = 4, Object = 5 };

// Fetchers: evaluate the sub-expression before the list position. errResult gets an error argument
// or the coercion's failure; outArray gets an array argument (the caller lifts); a missing argument
// leaves the output at the caller's default. The caller stops when errResult is not empty.
void FetchIndex(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                TFormulaValueArray2 &outArray, int &outInt, std::uint8_t calcFlag);
void FetchInt(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
              TFormulaValueArray2 &outArray, int &outInt, std::uint8_t calcFlag);
void FetchInt64InRange(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                       TFormulaValueArray2 &outArray, std::int64_t &outInt64, std::int64_t max, std::int64_t min,
                       bool allowFraction, std::uint8_t calcFlag);
void FetchBoolean(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                  TFormulaValueArray2 &outArray, bool &outBool, std::uint8_t calcFlag);
void FetchDouble(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                 TFormulaValueArray2 &outArray, double &outDouble, std::uint8_t calcFlag);
void FetchString(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                 TFormulaValueArray2 &outArray, std::u16string &outText, std::uint8_t calcFlag);
void FetchValue(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                TFormulaValueArray2 &outArray, TFormulaValue &outValue, std::uint8_t calcFlag);

// Coercions.
bool ValueToBoolean(const TFormulaValue &value, bool &out);
bool ValueToDoubleOrBool(const TFormulaValue &value, double &out, bool date1904);
bool ValueToDouble(const TFormulaValue &value, double &out, bool date1904);
bool ValueToDoubleLoose(const TFormulaValue &value, double &out, bool date1904);
bool ValueToCount(const TFormulaValue &value, int &out, int &outErr);
bool ValueToInt(const TFormulaValue &value, int &out, int &outErr);
bool ValueToInt64InRange(const TFormulaValue &value, bool allowFraction, std::int64_t &out, int &outErr,
                         std::int64_t max, std::int64_t min);
void UnboxSingleArray(const TFormulaValue &value, TFormulaValue &result);
void UnboxFirst(const TFormulaValue &value, TFormulaValue &result);
// The value as a cell value, then as text (never fails).
std::u16string ValueToText(const TFormulaValue &value);

// Element routines: false (with the error stored at (i, j) of resultArray) when the element is an
// error or does not coerce.
bool ElementAsIndex(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j, int &out);
bool ElementAsInt64(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j,
                    bool allowFraction, std::int64_t max, std::int64_t min, std::int64_t &out);
bool ElementAsBoolean(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j, bool &out);
bool ElementAsDoubleOrBool(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j,
                           bool date1904, double &out);
bool ElementAsString(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j,
                     std::u16string &out);
bool ElementAsKind(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, bool date1904,
                   TArgType kind, TFormulaValue &outValue, const TFormulaValue &defaultValue, int j);

// Shapes (a scalar counts as one row and one column).
TSingleFormulaValue BroadcastElement(const TFormulaValueArray2 &value, int i, int j);
void GrowToShape(const TFormulaValueArray2 &value, int &rows, int &cols);
void EnsureArray(TFormulaValueArray2 &array, const TFormulaValue &value);
int RowsOf(const TFormulaValueArray2 &a);
int ColsOf(const TFormulaValueArray2 &a);
bool SameShape(const TFormulaValueArray2 &a, const TFormulaValueArray2 &b);
bool IsSingleCell(const TFormulaValueArray2 &a);
bool ShapesCompatible(const TFormulaValueArray2 &a, const TFormulaValueArray2 &b);
bool ArrayOf(const TFormulaValue &value, TFormulaValueArray2 &out);
bool PrepareLifting1(const TFormulaValue &value, TFormulaValueArray2 &outResult, TFormulaValueArray2 &outArg);
// Three arguments lifted together: each absent array becomes a 1 x 1 array of its scalar, and
// outResult is a new array of the shape that covers all three.
void PrepareLifting3(TFormulaValueArray2 &a, TFormulaValueArray2 &b, TFormulaValueArray2 &c,
                     TFormulaValueArray2 &outResult, const TFormulaValue &valueC, const TFormulaValue &valueB,
                     const TFormulaValue &valueA);

// Generic lifting: fetch the arguments by kind (values holds the defaults on entry and receives
// the scalars) and call token.CalcFromArgs once, or once per element of the broadcast shape.
void FetchArgsByKind(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                     bool keepErrors, const std::vector<TArgType> &kinds, std::vector<TFormulaValueArray2> &outArrays,
                     std::vector<TFormulaValue> &values, std::uint8_t calcFlag);
void EvalWithArgKinds(TBaseParsedToken &token, TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                      bool keepErrors, const std::vector<TArgType> &kinds, std::vector<TFormulaValue> &values,
                      std::uint8_t calcFlag, TCalcState *calcState);

// Range arguments. Each returns 255 on success or an error code.
int FetchRefList(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, bool allowNumber, bool allowScalar,
                 bool acceptRefArrays, int errCode, TFormulaValueArray2 &outArray, std::vector<TAddress> &outAddresses,
                 std::uint8_t calcFlag);
int FetchRefListDefault(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, bool acceptRefArrays,
                        TFormulaValueArray2 &outArray, std::vector<TAddress> &outAddresses, std::uint8_t calcFlag);
int ValueToRefList(const TFormulaValue &value, std::vector<TAddress> &outAddresses, int errCode);
int ValueToSingleArea(const TFormulaValue &value, TAddress &outFirst, TAddress &outLast, int errCode);
int EvaluateRangeOrArray(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, bool allowNumber,
                         bool allowScalar, bool acceptRefArrays, int errCode, TFormulaValueArray2 &outArray,
                         TAddress &outFirst, TAddress &outLast, std::uint8_t calcFlag);
void ClipRangeToUsedRows(TAddress &first, TAddress &last);
bool IsValidSheetCell(int sheet, int row, int col);
int RefAreaCount(const std::vector<TAddress> &addresses);
bool RefListSpansSheets(const std::vector<TAddress> &addresses);

// Comparison and lookup preparation.
// Equal within the default tolerance of the run-time library's same-value test (the lookups' equality).
bool SameValue(double a, double b);
void CompareLookupValues(const TFormulaValue &a, const TFormulaValue &b, TFormulaValue &result);
void CompareOrWildcardMatch(const TFormulaValue &a, const TFormulaValue &b, bool useWildcards, TFormulaValue &result,
                            bool wildcardStyle);
bool SameLookupKind(const TFormulaValue &a, const TFormulaValue &b);
void PrepareLookupValue(const TFormulaValue &value, bool date1904, TFormulaValue &result);
// PrepareLookupValue on a cell view (not a cvFormula one): a date-time becomes its serial number.
void PrepareCellView(TCellView &cell, bool date1904);
// CompareLookupValues on prepared views (no cvFormula or cvDateTime): the sign of a - b, or 2 where
// that gives an error.
int CompareLookupViews(const TCellView &a, const TCellView &b);
void PrepareValueDeep(const TFormulaValue &value, bool date1904, TFormulaValue &result);
TSingleFormulaValue PrepareLookupSingle(const TSingleFormulaValue &value, bool date1904);

// Cell values for calculation: a date-time becomes its serial in the workbook's date system, a
// formula gives its stored result.
class TCellValue;
void CellValueForCalc(const TCellValue &cell, bool date1904, TFormulaValue &out);
TSingleFormulaValue SingleDateToSerial(const TSingleFormulaValue &value, bool date1904);
// kind 1 number, 3 text (1 when not empty), 4 Boolean, 5 error (errCode set; 255 otherwise).
double CellValueToNumber(const TCellValue &cell, bool date1904, int &kind, int &errCode);

// Numeric routines.
double PowerOfTen(double x);
double RoundToDigits(double digits, double value);

} // namespace sheet
