// Probability distributions: GAMMADIST, GAMMALN, BINOMDIST, CHIDIST, GAMMAINV, CHIINV, CONFIDENCE,
// EXPONDIST, HYPGEOMDIST, LOGNORMDIST, LOGINV, NEGBINOMDIST, NORMDIST, NORMSDIST, NORMINV,
// NORMSINV, STANDARDIZE, POISSON, WEIBULL, CHITEST and ZTEST, with the newer names of the same
// functions. The inverses and the incomplete gamma run a bounded number of rounds.
#pragma once

#include "sheet/functions/MathTokens.h"

namespace sheet {

double NormalCdf(double z);
double NormalInverse(double p); // the start value when the Newton steps do not converge
double LowerIncompleteGamma(double x, double a); // regularised P(a, x)
double UpperIncompleteGamma(double x, double a); // regularised Q(a, x)
double GammaInverse(double scale, double p, double shape); // NaN when the search fails
double BinomialBySums(std::int64_t k, std::int64_t n, bool cumulative, double p);
double HypergeometricBySums(std::int64_t k, std::int64_t n, std::int64_t K, std::int64_t N);
double PoissonBySums(std::int64_t k, bool cumulative, double mean);

// The distributions with a fixed argument count read their numbers through the lifting base;
// values[0] is the last argument.
class TStatDistToken : public TNDoubleArgToken {
public:
    using TNDoubleArgToken::TNDoubleArgToken;
};

#define KV_DIST_TOKEN(Class)                                                                                           \
    class Class : public TStatDistToken {                                                                              \
        KV_FUNCTION_TOKEN(Class, TStatDistToken)                                                                       \
        void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;        \
    };

KV_DIST_TOKEN(TGammaDistToken)
KV_DIST_TOKEN(TBinomDistToken)
KV_DIST_TOKEN(TChiDistToken)
KV_DIST_TOKEN(TGammaInvToken)
KV_DIST_TOKEN(TChiInvToken)
KV_DIST_TOKEN(TConfidenceToken)
KV_DIST_TOKEN(TExponDistToken)
KV_DIST_TOKEN(THypGeomDistToken)
KV_DIST_TOKEN(TLogNormDistToken)
KV_DIST_TOKEN(TLogInvToken)
KV_DIST_TOKEN(TNegBinomDistToken)
KV_DIST_TOKEN(TNormDistToken)
KV_DIST_TOKEN(TNormInvToken)
KV_DIST_TOKEN(TPoissonToken)
KV_DIST_TOKEN(TWeibullToken)
KV_N_NUMBER_TOKEN(TStandardizeToken)
KV_ONE_NUMBER_TOKEN(TGammaLnToken)
KV_ONE_NUMBER_TOKEN(TNormsDistToken)
KV_ONE_NUMBER_TOKEN(TNormsInvToken)

class TChiTestToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TChiTestToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class TZTestToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TZTestToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

void RegisterDistributionTokens();

} // namespace sheet
