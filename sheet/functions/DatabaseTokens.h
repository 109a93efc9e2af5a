// The database functions DCOUNT, DSUM, DAVERAGE, DMIN, DMAX, DPRODUCT, DCOUNTA, DGET, DVAR, DVARP,
// DSTDEV and DSTDEVP: one statistic over a field of the records of a database range that pass a
// criteria range (criteria rows OR-ed, the criteria of one row AND-ed).
#pragma once

#include <memory>
#include <vector>

#include "sheet/functions/Criteria.h"
#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// Never matches: a criteria row with a constant that is not TRUE.
class TFalseCriteria : public ICriteria {
public:
    bool MatchesRow(TExcelFile *, TCalcState *, int, int, std::uint8_t) override { return false; }
};

// A formula in a criteria column that names no field: computed per record, its relative rows
// written for the first record and moved down with it.
class TFormulaCriteria : public ICriteria {
public:
    TFormulaCriteria(std::unique_ptr<TParsedTokenList> tokens, TExcelFile *workbook, int sheet, int row, int col,
                     int firstDataRow);
    ~TFormulaCriteria() override;
    bool MatchesRow(TExcelFile *workbook, TCalcState *calcState, int row, int sheet, std::uint8_t calcFlag) override;

private:
    std::unique_ptr<TParsedTokenList> TokenList;
    std::unique_ptr<TWorkbookInfo> Context;
    int FirstDataRow;
};

struct TDbState {
    std::vector<std::vector<std::shared_ptr<ICriteria>>> CriteriaRows;
    int MatchCount = 0;
    double Accumulator = 0;
    bool NoValueYet = true;
    TFormulaValue FoundValue;
    // The variances' second pass.
    double Mean = 0, SumSquares = 0;
    bool FirstPass = true;
};

class TDatabaseBaseToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    // Folds one matched field value; a non-empty stop ends the scan and is the result.
    virtual void AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) = 0;
    virtual TFormulaValue Finish(const TDbState &state) = 0;

protected:
    // Reads the arguments and scans the records; result is empty when the scan ran to its end.
    void ComputeDatabase(TParsedTokenList &list, TDbState &state, TFormulaValue &result, std::uint8_t calcFlag,
                         TCalcState *calcState, TWorkbookInfo *info);
};

#define KV_DATABASE_TOKEN(Class)                                                                                       \
    class Class : public TDatabaseBaseToken {                                                                          \
        KV_FUNCTION_TOKEN(Class, TDatabaseBaseToken)                                                                   \
        void AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) override;               \
        TFormulaValue Finish(const TDbState &state) override;                                                          \
    };

KV_DATABASE_TOKEN(TDCountToken)
KV_DATABASE_TOKEN(TDCountAToken)
KV_DATABASE_TOKEN(TDSumToken)
KV_DATABASE_TOKEN(TDAverageToken)
KV_DATABASE_TOKEN(TDMinToken)
KV_DATABASE_TOKEN(TDMaxToken)
KV_DATABASE_TOKEN(TDProductToken)
KV_DATABASE_TOKEN(TDGetToken)

// DVAR and DSTDEV in two passes over the records: the mean, then the squared deviations.
class TDVarStDevToken : public TDatabaseBaseToken {
public:
    TDVarStDevToken(int id, const TFunctionTokenSource &source, int argCount, bool root)
        : TDatabaseBaseToken(id, source, argCount), Root(root) {
        int f = FunctionData ? FunctionData->FunctionId : 0;
        CountCorrection = f == 45 || f == 47 ? 1 : 0;
    }
    // 1 for the sample forms, 0 for the population forms.
    int CountCorrection = 1;
    const bool Root;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) override;
    TFormulaValue Finish(const TDbState &state) override;
};

class TDVarToken : public TDVarStDevToken {
public:
    TDVarToken(int id, const TFunctionTokenSource &source, int argCount) : TDVarStDevToken(id, source, argCount, false) {}

protected:
    TBaseFunctionToken *CloneFunction() const override {
        auto *copy = new TDVarToken(Id, {nullptr, FunctionData}, ArgCount);
        copy->CountCorrection = CountCorrection;
        return copy;
    }
};

class TDStDevToken : public TDVarStDevToken {
public:
    TDStDevToken(int id, const TFunctionTokenSource &source, int argCount)
        : TDVarStDevToken(id, source, argCount, true) {}

protected:
    TBaseFunctionToken *CloneFunction() const override {
        auto *copy = new TDStDevToken(Id, {nullptr, FunctionData}, ArgCount);
        copy->CountCorrection = CountCorrection;
        return copy;
    }
};

void RegisterDatabaseTokens();

} // namespace sheet
