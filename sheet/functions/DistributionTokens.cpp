// The distribution functions and their numerical routines.
#include "sheet/functions/DistributionTokens.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/functions/StatTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// The relative size below which a further term no longer changes a double; it ends the gamma
// series and the continued fraction.
constexpr double Epsilon = DBL_EPSILON; // 2^-52
// 1 / sqrt(2 * pi), the height of the standard normal density at 0.
constexpr double InvSqrt2Pi = 0.398942280401432678;
// Measured against the starting term of SumByRatios, which counts as 1.
constexpr double TermCutoff = 1e-12;
// Rounds of the series and continued fractions: far beyond what double precision needs.
constexpr int MaxSeriesTerms = 100000;
// Above these sizes the direct terms overflow and the term-ratio sums take over.
constexpr std::int64_t DirectTermLimit = 1030;

// The argument at formula position i of n (values[0] is the last argument).
double ArgAt(const std::vector<double> &values, int n, int i) {
    // Values arrive in reverse, so n has to be the full argument count: for a function of four
    // arguments, formula position 0 is values[3] and position 3 is values[0].
    return values[n - 1 - i];
}

// Rounds down, so -0.5 becomes -1 and is refused by the tests for negative counts. The clamp comes
// before the cast because converting a double outside the 64-bit range is undefined.
std::int64_t Whole(double x) {
    return static_cast<std::int64_t>(std::floor(std::clamp(x, -9.2e18, 9.2e18)));
}

// BinomialCoefficient takes k before n. For k = 2, n = 4 and p = 0.5 this is 6 * 0.25 * 0.25 =
// 0.375. Callers keep n below DirectTermLimit, so the coefficient still fits a double.
double BinomialTerm(std::int64_t k, std::int64_t n, double p) {
    return BinomialCoefficient(k, n) * std::pow(p, static_cast<double>(k)) *
           std::pow(1 - p, static_cast<double>(n - k));
}

// Sums the terms of a discrete distribution from the term at m (taken as 1) up and down by their
// ratios, each direction stopping at a negligible term; gives the wanted terms over the total.
template <class Up, class Down>
double SumByRatios(std::int64_t m, std::int64_t low, std::int64_t high, std::int64_t k, bool cumulative, Up up,
                   Down down) {
    // The true size of the term at m is never needed, since it cancels in the final quotient. For
    // a binomial with n = 4, p = 0.5 and m = 2 the relative terms are 1/6, 2/3, 1, 2/3, 1/6 with
    // total 8/3, so k = 2 gives 1 / (8/3) = 0.375.
    double total = 1, wanted = (k == m || (cumulative && m <= k)) ? 1 : 0;
    double t = 1;
    std::int64_t steps = 0;
    // up(i) leads from the term at i to the one at i + 1, so the loop ends before high and never
    // asks for a ratio past the range.
    for (std::int64_t i = m; i < high && steps < MaxSeriesTerms; ++i, ++steps) {
        t *= up(i);
        // The negated test also stops on a NaN ratio. Terms beyond the stop count as 0, so a k far
        // out in the tail gives 0.
        if (!(t > TermCutoff))
            break;
        total += t;
        if (i + 1 == k || (cumulative && i + 1 <= k))
            wanted += t;
    }
    // The downward pass starts again from the term at m. That term was counted once at the top and
    // must not be added again.
    t = 1;
    steps = 0;
    for (std::int64_t i = m; i > low && steps < MaxSeriesTerms; --i, ++steps) {
        t *= down(i);
        if (!(t > TermCutoff))
            break;
        total += t;
        if (i - 1 == k || (cumulative && i - 1 <= k))
            wanted += t;
    }
    return wanted / total;
}

// The factorial is passed in so that the cumulative loop can extend it by one factor per term
// instead of computing it afresh.
double PoissonTerm(std::int64_t k, double factorial, double mean) {
    return std::pow(mean, static_cast<double>(k)) * std::exp(-mean) / factorial;
}

} // namespace

double NormalCdf(double z) {
    // erfc keeps its relative precision far down in the lower tail, where 1 minus a value close to
    // 1 would lose all digits.
    double r = 0.5 * std::erfc(-z / std::sqrt(2.0));
    // NaN becomes 0, so callers get a number in every case.
    return std::isnan(r) || r < 4.94065645841247e-324 ? 0 : r;
}

// Needs p strictly between 0 and 1 for a finite result; at the ends the logarithm below has no
// usable value. The token classes that call this directly refuse 0 and 1 beforehand.
double NormalInverse(double p) {
    if (p == 0.5)
        return 0;
    // The search always runs in the lower half and the sign is turned back at the end: p = 0.975
    // is solved as q = 0.025, x is about -1.96 and the result 1.96.
    double q = p <= 0.5 ? p : 1 - p;
    // Start from the rational approximation of the lower tail (Abramowitz and Stegun 26.2.23).
    double t = std::sqrt(-2 * std::log(q));
    double x0 =
        -(t - (2.515517 + t * (0.802853 + t * 0.010328)) / (1 + t * (1.432788 + t * (0.189269 + t * 0.001308))));
    // The approximation is kept in x0 as the answer to fall back on if the refinement fails.
    double x = x0;
    bool converged = false;
    for (int step = 0; step < 100; ++step) {
        // Newton's step divides by the density, so a density that underflows to 0 ends the loop
        // unconverged.
        double density = InvSqrt2Pi * std::exp(-x * x / 2);
        if (density == 0)
            break;
        double delta = (NormalCdf(x) - q) / density;
        x -= delta;
        // The tolerance is relative to x. The first condition covers x = 0, where the quotient
        // would be 0 / 0.
        if ((delta == 0 && x == 0) || std::fabs(delta / x) < 1e-13) {
            converged = true;
            break;
        }
    }
    if (!converged || !std::isfinite(x))
        x = x0;
    return p <= 0.5 ? x : -x;
}

// The share of a gamma distribution with shape a and scale 1 that lies below x; note that x comes
// before a. This and UpperIncompleteGamma hand over to each other, and their range tests exclude
// one another, so the call passes across at most once. Changing one test without the other could
// make them recurse endlessly.
double LowerIncompleteGamma(double x, double a) {
    if (x <= 0 || a <= 0)
        return 0;
    if (x > 1 && x > a)
        return 1 - UpperIncompleteGamma(x, a);
    // Each term multiplies the last by x / (a + n). For x = 1 and a = 1 the sum 1 + 1/2 + 1/6 +
    // ... approaches e - 1, and the factor 1 / e makes it 1 - 1/e, about 0.6321.
    double term = 1, sum = 1, r = a;
    for (int n = 0; n < MaxSeriesTerms; ++n) {
        r += 1;
        term *= x / r;
        sum += term;
        if (term / sum <= Epsilon)
            break;
    }
    // The power, the exponential and the gamma function are joined as logarithms, as each alone
    // could overflow or underflow while their product is moderate.
    return sum * std::exp(a * std::log(x) - x - std::lgamma(a)) / a;
}

// The share above x, computed directly for large x so that small tails don't have to come from 1
// minus a value near 1.
double UpperIncompleteGamma(double x, double a) {
    if (x <= 0 || a <= 0)
        return 1;
    if (x < 1 || x < a)
        return 1 - LowerIncompleteGamma(x, a);
    // The continued fraction, rescaled when its terms grow large.
    constexpr double Big = 4.503599627370496e15, BigInv = 2.22044604925031308085e-16;
    // pk / qk are the successive values of the fraction. For x = 2 and a = 1 the start is 3 / 6 =
    // 0.5 and the first round gives 14 / 28 = 0.5, so the change t is 0 and the loop ends; times 2
    // * exp(-2) this is exp(-2), about 0.1353.
    double y = 1 - a, z = x + y + 1, c = 0;
    double pkm2 = 1, qkm2 = x, pkm1 = x + 1, qkm1 = z * x;
    double ans = pkm1 / qkm1, t = 1;
    for (int n = 0; n < MaxSeriesTerms && t > Epsilon; ++n) {
        c += 1;
        y += 1;
        z += 2;
        double yc = y * c;
        double pk = pkm1 * z - pkm2 * yc, qk = qkm1 * z - qkm2 * yc;
        // With qk = 0 there is no quotient to compare. The previous ans is kept, and t = 1 makes
        // the loop go on.
        if (qk != 0) {
            double r = pk / qk;
            t = std::fabs((ans - r) / r);
            ans = r;
        } else
            t = 1;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        // Multiplying all four values by 2^-52 leaves the quotients as they are and keeps the
        // recurrence from overflowing.
        if (std::fabs(pk) > Big) {
            pkm2 *= BigInv;
            pkm1 *= BigInv;
            qkm2 *= BigInv;
            qkm1 *= BigInv;
        }
    }
    return ans * std::exp(a * std::log(x) - x - std::lgamma(a));
}

// Finds x where LowerIncompleteGamma(x / scale, shape) equals p, by Newton steps held inside a
// shrinking bracket. p must be above 0, as the accuracy test divides by it; the callers answer the
// case 0 themselves. NaN is returned when the search fails.
double GammaInverse(double scale, double p, double shape) {
    double d = 1 / (9 * shape);
    double start = 1 - d - std::sqrt(d) * NormalInverse(p);
    // A first guess and no more: the loop doesn't rely on it lying in the valid range.
    double x = scale * shape * start * start * start;
    // The bracket rule: the solution lies between xl and xu, and pl and pu are the probabilities
    // at these ends. Each end must be updated together with its probability. xu = DBL_MAX marks
    // that no upper end has been found yet.
    double xl = 0, pl = 0, xu = DBL_MAX, pu = 1;
    for (int round = 0; round < 100; ++round) {
        // Catches a Newton step that left the bracket, and a NaN too, since it fails both
        // comparisons.
        if (!(x > xl && x < xu)) {
            if (xu == DBL_MAX) {
                // Looks for an upper end by growing candidates with a doubling step: 1, 1.0625,
                // 1.1953 and so on when xl is 0. Each candidate still below p becomes the new
                // lower end, so the work narrows the bracket as well.
                double candidate = xl + 1, step = 0.0625;
                for (int k = 0; k < 2000; ++k) {
                    double pc = LowerIncompleteGamma(candidate / scale, shape);
                    if (!(pc < p)) {
                        xu = candidate;
                        pu = pc;
                        break;
                    }
                    xl = candidate;
                    pl = pc;
                    candidate *= 1 + step;
                    step *= 2;
                    if (!std::isfinite(candidate))
                        return std::nan("");
                }
            }
            x = (xl + xu) / 2;
        }
        // No double is left between the ends, so x is as close as the type allows.
        if (x == xl || x == xu)
            return x;
        double P = LowerIncompleteGamma(x / scale, shape);
        if (std::fabs(P - p) / p < 1e-14)
            return x;
        // The probability grows with x, so a value outside those at the ends means that the
        // arithmetic has broken down.
        if (P < pl || P > pu)
            return std::nan("");
        if (P < p) {
            xl = x;
            pl = P;
        } else {
            xu = x;
            pu = P;
        }
        // The logarithm of the density in units of scale. When it is too small for a useful
        // division, the bracket is halved instead of taking a Newton step.
        double e = (shape - 1) * std::log(x / scale) - x / scale - std::lgamma(shape);
        if (e > -709.782712893384) {
            // The density of x is exp(e) / scale, which is why scale appears in the numerator. The
            // new x may fall outside the bracket; the next round checks that.
            double delta = scale * (p - P) / std::exp(e);
            if (std::fabs(delta / x) < Epsilon)
                return x;
            x += delta;
        } else
            x = (xl + xu) / 2;
    }
    return std::nan("");
}

// For trial counts too large for BinomialTerm.
double BinomialBySums(std::int64_t k, std::int64_t n, bool cumulative, double p) {
    // p = 0 and p = 1 put the whole probability on one count. They are answered first because the
    // ratios divide by the odds and the odds by 1 - p.
    if (p == 0)
        return k == 0 || cumulative ? 1 : 0;
    if (p == 1)
        return k == n || (cumulative && k >= n) ? 1 : 0;
    double odds = p / (1 - p);
    // The truncated mean lies beside the largest term, so the terms fall away in both directions
    // and the sums stay short.
    auto m = static_cast<std::int64_t>(std::trunc(static_cast<double>(n) * p));
    // The ratio of neighbouring terms: with n = 4 and p = 0.5 the step from 2 to 3 is 2 / 3 * 1,
    // matching the coefficients 4 and 6.
    return SumByRatios(
        m, 0, n, k, cumulative, [&](std::int64_t i) { return static_cast<double>(n - i) / (i + 1) * odds; },
        [&](std::int64_t i) { return static_cast<double>(i) / (n - i + 1) / odds; });
}

double HypergeometricBySums(std::int64_t k, std::int64_t n, std::int64_t K, std::int64_t N) {
    // Large samples force some hits: with N = 10, K = 5 and n = 8 only 5 items are misses, so at
    // least 3 draws hit, and at most min(8, 5) = 5.
    std::int64_t low = std::max<std::int64_t>(0, n - N + K), high = std::min(n, K);
    auto m = std::clamp(static_cast<std::int64_t>(std::trunc(static_cast<double>(n) * K / N)), low, high);
    return SumByRatios(
        m, low, high, k, false,
        [&](std::int64_t i) { return static_cast<double>(K - i) * (n - i) / ((i + 1.0) * (N - K - n + i + 1)); },
        [&](std::int64_t i) {
            return i * static_cast<double>(N - K - n + i) / (static_cast<double>(K - i + 1) * (n - i + 1));
        });
}

// The upper side has no natural limit, so the cutoff ends it. With mean 0 the first ratio is 0 and
// neither pass adds a term: k = 0 and cumulative calls give 1, other k give 0.
double PoissonBySums(std::int64_t k, bool cumulative, double mean) {
    auto m = static_cast<std::int64_t>(std::trunc(mean));
    return SumByRatios(
        m, 0, INT64_MAX, k, cumulative, [&](std::int64_t i) { return mean / (i + 1); },
        [&](std::int64_t i) { return i / mean; });
}

// Formula order is x, alpha, beta, cumulative. Scaling x by beta reduces the cumulative form to
// scale 1, which is what LowerIncompleteGamma expects.
void TGammaDistToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    bool cumulative = ArgAt(v, 4, 3) != 0;
    double beta = ArgAt(v, 4, 2), alpha = ArgAt(v, 4, 1), x = ArgAt(v, 4, 0);
    if (beta <= 0 || alpha <= 0 || x < 0)
        result = ErrorValue(ErrNum);
    else if (cumulative)
        result = FiniteNumber(LowerIncompleteGamma(x / beta, alpha));
    else
        result =
            FiniteNumber(std::pow(x, alpha - 1) * std::exp(-x / beta) / std::pow(beta, alpha) / std::tgamma(alpha));
}

void TGammaLnToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    result = x <= 0 ? ErrorValue(ErrNum) : FiniteNumber(std::lgamma(x));
}

void TBinomDistToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    bool cumulative = ArgAt(v, 4, 3) != 0;
    double p = ArgAt(v, 4, 2);
    std::int64_t n = Whole(ArgAt(v, 4, 1)), k = Whole(ArgAt(v, 4, 0));
    // The negated range test refuses a NaN p as well. After it 0 <= k <= n holds, which both ways
    // of summing rely on.
    if (!(p >= 0 && p <= 1) || n < 0 || k < 0 || n < k) {
        result = ErrorValue(ErrNum);
        return;
    }
    // The middle coefficient for n = 1030 no longer fits a double, while that for 1029 still does.
    if (n >= DirectTermLimit) {
        result = FiniteNumber(BinomialBySums(k, n, cumulative, p));
        return;
    }
    double sum = 0;
    // Without cumulative the loop starts at k and runs once. Cumulative with n = 4, k = 1, p = 0.5
    // adds 1/16 + 4/16 = 0.3125.
    for (std::int64_t i = cumulative ? 0 : k; i <= k; ++i)
        sum += BinomialTerm(i, n, p);
    result = FiniteNumber(sum);
}

// The upper tail: chi-square with df degrees of freedom is a gamma distribution of shape df / 2
// and scale 2, so both arguments are halved. x = 4 with df = 2 gives exp(-2), about 0.1353.
void TChiDistToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    std::int64_t df = Whole(ArgAt(v, 2, 1));
    double x = ArgAt(v, 2, 0);
    result =
        df <= 0 || x < 0 ? ErrorValue(ErrNum) : FiniteNumber(UpperIncompleteGamma(x / 2, static_cast<double>(df) / 2));
}

// p = 0 is answered here because GammaInverse divides by p.
void TGammaInvToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double beta = ArgAt(v, 3, 2), alpha = ArgAt(v, 3, 1), p = ArgAt(v, 3, 0);
    if (beta <= 0 || alpha <= 0 || !(p >= 0 && p <= 1))
        result = ErrorValue(ErrNum);
    else if (p == 0)
        result = FiniteNumber(0);
    else
        result = FiniteNumber(GammaInverse(beta, p, alpha));
}

// p is an upper tail probability while GammaInverse expects a lower one, hence 1 - p. p = 1 would
// turn into 0 there and is answered directly; p = 0 has no finite answer and is refused.
void TChiInvToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    std::int64_t df = Whole(ArgAt(v, 2, 1));
    double p = ArgAt(v, 2, 0);
    if (df <= 0 || !(p > 0 && p <= 1))
        result = ErrorValue(ErrNum);
    else if (p == 1)
        result = FiniteNumber(0);
    else
        result = FiniteNumber(GammaInverse(2, 1 - p, static_cast<double>(df) / 2));
}

// Half of alpha goes to each tail. The quantile of the lower half is negative, so the minus makes
// the margin positive: alpha = 0.05, sd = 2.5 and size = 50 give 1.96 * 2.5 / 7.071, about 0.693.
void TConfidenceToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    std::int64_t size = Whole(ArgAt(v, 3, 2));
    double sd = ArgAt(v, 3, 1), alpha = ArgAt(v, 3, 0);
    if (size <= 0 || sd <= 0 || !(alpha > 0 && alpha < 1))
        result = ErrorValue(ErrNum);
    else
        result = FiniteNumber(-NormalInverse(alpha / 2) * sd / std::sqrt(static_cast<double>(size)));
}

void TExponDistToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    bool cumulative = ArgAt(v, 3, 2) != 0;
    double lambda = ArgAt(v, 3, 1), x = ArgAt(v, 3, 0);
    // The cumulative form uses expm1 to keep the digits that 1 - exp(...) would lose when x *
    // lambda is tiny.
    if (lambda <= 0 || x < 0)
        result = ErrorValue(ErrNum);
    else
        result = FiniteNumber(cumulative ? -std::expm1(-x * lambda) : lambda * std::exp(-x * lambda));
}

void THypGeomDistToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    std::int64_t N = Whole(ArgAt(v, 4, 3)), K = Whole(ArgAt(v, 4, 2)), n = Whole(ArgAt(v, 4, 1)),
                 k = Whole(ArgAt(v, 4, 0));
    // k has to be reachable: no more hits than draws or than hits exist, and no fewer than the
    // draws force once the misses run out.
    if (N < 0 || K < 0 || K > N || n < 0 || n > N || k < 0 || k > std::min(n, K) ||
        k < std::max<std::int64_t>(0, n - N + K)) {
        result = ErrorValue(ErrNum);
        return;
    }
    // Below the limit the coefficients fit a double, and the product above the line is never
    // larger than C(N, n). With N = 20, K = 8, n = 4 and k = 1 this is 8 * 220 / 4845, about
    // 0.3633.
    if (N < DirectTermLimit)
        result =
            FiniteNumber(BinomialCoefficient(k, K) * BinomialCoefficient(n - k, N - K) / BinomialCoefficient(n, N));
    else
        result = FiniteNumber(HypergeometricBySums(k, n, K, N));
}

// The logarithm of x is normally distributed, so x must be positive before it is standardized.
void TLogNormDistToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double sd = ArgAt(v, 3, 2), mean = ArgAt(v, 3, 1), x = ArgAt(v, 3, 0);
    result = sd <= 0 || x <= 0 ? ErrorValue(ErrNum) : FiniteNumber(NormalCdf((std::log(x) - mean) / sd));
}

// Undoes TLogNormDistToken: quantile, scaling and shift first, then the exponential. 0 and 1 are
// refused because their quantiles are not finite.
void TLogInvToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double sd = ArgAt(v, 3, 2), mean = ArgAt(v, 3, 1), p = ArgAt(v, 3, 0);
    result = sd <= 0 || !(p > 0 && p < 1) ? ErrorValue(ErrNum) : FiniteNumber(std::exp(sd * NormalInverse(p) + mean));
}

// The chance of f failures before success number s. The last trial is always a success, so only
// the other f + s - 1 are arranged freely: f = 1, s = 2, p = 0.5 gives 2 * 0.25 * 0.5 = 0.25.
void TNegBinomDistToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double p = ArgAt(v, 3, 2);
    std::int64_t s = Whole(ArgAt(v, 3, 1)), f = Whole(ArgAt(v, 3, 0));
    if (!(p >= 0 && p <= 1) || s <= 0 || f < 0)
        result = ErrorValue(ErrNum);
    else if (f + s - 1 < DirectTermLimit)
        result = FiniteNumber(BinomialCoefficient(s - 1, f + s - 1) * std::pow(p, static_cast<double>(s)) *
                              std::pow(1 - p, static_cast<double>(f)));
    else
        result = FiniteNumber(p * BinomialBySums(s - 1, f + s - 1, false, p));
}

void TNormDistToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    bool cumulative = ArgAt(v, 4, 3) != 0;
    double sd = ArgAt(v, 4, 2), mean = ArgAt(v, 4, 1), x = ArgAt(v, 4, 0);
    if (sd <= 0) {
        result = ErrorValue(ErrNum);
        return;
    }
    double z = (x - mean) / sd;
    // The density is divided by sd because z is measured in units of sd; the cumulative value
    // needs no such factor.
    result = FiniteNumber(cumulative ? NormalCdf(z) : InvSqrt2Pi * std::exp(-z * z / 2) / sd);
}

void TNormsDistToken::CalcFromNumber(bool, TFormulaValue &result, double z) {
    result = FiniteNumber(NormalCdf(z));
}

// Refuses p at 0 and 1, which NormalInverse can't answer, then turns the standard quantile back
// into the units of mean and sd.
void TNormInvToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double sd = ArgAt(v, 3, 2), mean = ArgAt(v, 3, 1), p = ArgAt(v, 3, 0);
    result = sd <= 0 || !(p > 0 && p < 1) ? ErrorValue(ErrNum) : FiniteNumber(NormalInverse(p) * sd + mean);
}

void TNormsInvToken::CalcFromNumber(bool, TFormulaValue &result, double p) {
    result = !(p > 0 && p < 1) ? ErrorValue(ErrNum) : FiniteNumber(NormalInverse(p));
}

void TStandardizeToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    // Read by direct index, so the order is reversed against the formula: sd is the last argument
    // and x the first.
    double sd = v[0], mean = v[1], x = v[2];
    result = sd <= 0 ? ErrorValue(ErrNum) : FiniteNumber((x - mean) / sd);
}

void TPoissonToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    bool cumulative = ArgAt(v, 3, 2) != 0;
    double mean = ArgAt(v, 3, 1);
    std::int64_t k = Whole(ArgAt(v, 3, 0));
    if (mean < 0 || k < 0) {
        result = ErrorValue(ErrNum);
        return;
    }
    // The direct terms need a factorial and a power that fit a double: 170! is the largest
    // factorial that does, and mean to the power k is kept below about 1e290. A mean of 0 has no
    // logarithm and goes to PoissonBySums.
    if (mean > 0 && std::log10(mean) * static_cast<double>(k) < 290 && k <= 170) {
        if (!cumulative) {
            result = FiniteNumber(PoissonTerm(k, Factorial(static_cast<double>(k)), mean));
            return;
        }
        double sum = 0, factorial = 1;
        // The factorial grows along with i, starting from 0! = 1. For mean 2 and k = 2 the sum is
        // exp(-2) * (1 + 2 + 2), about 0.6767.
        for (std::int64_t i = 0; i <= k; ++i) {
            if (i > 0)
                factorial *= static_cast<double>(i);
            sum += PoissonTerm(i, factorial, mean);
        }
        result = FiniteNumber(sum);
        return;
    }
    result = FiniteNumber(PoissonBySums(k, cumulative, mean));
}

void TWeibullToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    bool cumulative = ArgAt(v, 4, 3) != 0;
    double beta = ArgAt(v, 4, 2), alpha = ArgAt(v, 4, 1), x = ArgAt(v, 4, 0);
    if (beta <= 0 || alpha <= 0 || x < 0) {
        result = ErrorValue(ErrNum);
        return;
    }
    // The share above x, used by both forms: 1 - e is the cumulative value, and the density
    // contains e as a factor. With alpha = 1 this is the exponential distribution with rate 1 /
    // beta.
    double e = std::exp(-std::pow(x / beta, alpha));
    result = FiniteNumber(cumulative ? 1 - e : alpha / std::pow(beta, alpha) * std::pow(x, alpha - 1) * e);
}

// The expected range is the last argument, so it is read first and sits in operands[0]. If it
// fails, one argument remains to be stepped over; if the actual range fails, none does.
void TChiTestToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue operands[2]; // expected, actual
    for (int n = 0; n < 2; ++n) {
        list.EvalPreviousWithAgg(info, ArrayValueAggregate, operands[n], calcFlag, calcState);
        if (operands[n].IsError()) {
            StepOverArgs(list, 1 - n);
            result = operands[n];
            return;
        }
    }
    TFormulaValueArray2 expected, actual;
    for (auto [value, array] : {std::pair{&operands[0], &expected}, std::pair{&operands[1], &actual}}) {
        if (value->IsArray())
            *array = value->AsArray();
        else
            EnsureArray(*array, *value);
    }
    int rows = RowsOf(actual), cols = ColsOf(actual);
    // Only the number of cells has to agree, not the shape. 1 by 6 against 6 by 1 is accepted and
    // paired row by row, which is why each array below is indexed with its own column count.
    if (static_cast<std::int64_t>(rows) * cols != static_cast<std::int64_t>(RowsOf(expected)) * ColsOf(expected)) {
        result = ErrorValue(ErrNA);
        return;
    }
    int ce = ColsOf(expected);
    double sum = 0;
    for (int k = 0; k < rows * cols; ++k) {
        const TSingleFormulaValue &a = (*actual)[k / cols][k % cols], &e = (*expected)[k / ce][k % ce];
        // If both cells of a pair hold errors, the one from the expected range is reported.
        if (e.IsError() || a.IsError()) {
            result = TFormulaValue::FromSingle(e.IsError() ? e : a);
            return;
        }
        // Pairs without two numbers add nothing to the sum, but they don't reduce the degrees of
        // freedom either, as those come from the shape alone.
        if (!a.IsNumber() || !e.IsNumber())
            continue;
        double d = a.Number - e.Number;
        // An expected count of 0 makes the sum infinite instead of returning at once, so an error
        // value in a later cell still takes precedence over #DIV/0!.
        sum += std::fabs(e.Number) <= DBL_MIN ? INFINITY : d * d / e.Number;
    }
    if (std::isinf(sum)) {
        result = ErrorValue(ErrDiv0);
        return;
    }
    // A table has (rows - 1) * (cols - 1) degrees of freedom, a single row or column its cells
    // less one: 2 by 3 gives 2, 1 by 4 gives 3. A single cell gives 0 and so #N/A.
    double df = rows > 1 && cols > 1 ? (rows - 1.0) * (cols - 1) : rows > 1 ? rows - 1 : cols - 1;
    // Counts that match what was expected exactly are the surest fit there is.
    if (df == 0)
        result = ErrorValue(ErrNA);
    else
        result = sum == 0 ? TFormulaValue::FromNumber(1) : FiniteNumber(UpperIncompleteGamma(sum / 2, df / 2));
}

void TZTestToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    double sigma = -1, x = 0;
    // Reads sigma and then x, the last arguments first. When sigma is omitted the loop begins at
    // 1, and sigma is estimated from the sample further down.
    for (int n = ArgCount > 2 ? 0 : 1; n < 2; ++n) {
        TFormulaValue err;
        TFormulaValueArray2 array;
        double &target = n == 0 ? sigma : x;
        FetchDouble(list, info, calcState, err, array, target, calcFlag);
        if (err.IsEmpty() && array && !ElementAsDoubleOrBool(array, array, 0, 0, Date1904(info), target))
            err = TFormulaValue::FromSingle((*array)[0][0]);
        if (err.IsEmpty() && n == 0 && !(sigma > 0))
            err = ErrorValue(ErrNum);
        if (!err.IsEmpty()) {
            // Reading sigma leaves two arguments behind, reading x leaves one.
            StepOverArgs(list, 2 - n);
            result = err;
            return;
        }
    }
    std::vector<double> values;
    if (!CollectStatValues(list, info, calcState, calcFlag, 1, false, TStatArgRule::Variance, values, result))
        return;
    if (values.empty()) {
        result = ErrorValue(ErrNA);
        return;
    }
    double mean = 0, ss = 0, n = static_cast<double>(values.size());
    MeanAndSquaredDeviations(values, mean, ss);
    // The estimate divides by n - 1, so a single value or a sample without spread has no usable
    // sigma and gives #DIV/0!.
    if (ArgCount <= 2) {
        sigma = n <= 1 ? 0 : std::sqrt(ss / (n - 1));
        if (!(sigma > 0)) {
            result = ErrorValue(ErrDiv0);
            return;
        }
    }
    // The upper tail beyond the standardized mean. For 1, 2 and 6 with x = 3 the mean equals x, so
    // the argument is 0 and the result 0.5.
    result = FiniteNumber(1 - NormalCdf(std::sqrt(n) * (mean - x) / sigma));
}

// Where a loop lists two ids, both functions share one token class, so a change to that class
// alters the results of both.
void RegisterDistributionTokens() {
    for (int id : {271})
        RegisterFunctionToken(id, MakeFunctionToken<TGammaLnToken>);
    for (int id : {273, 520})
        RegisterFunctionToken(id, MakeFunctionToken<TBinomDistToken>);
    for (int id : {274, 522})
        RegisterFunctionToken(id, MakeFunctionToken<TChiDistToken>);
    for (int id : {275, 523})
        RegisterFunctionToken(id, MakeFunctionToken<TChiInvToken>);
    for (int id : {277, 525})
        RegisterFunctionToken(id, MakeFunctionToken<TConfidenceToken>);
    for (int id : {280, 527})
        RegisterFunctionToken(id, MakeFunctionToken<TExponDistToken>);
    for (int id : {286, 531})
        RegisterFunctionToken(id, MakeFunctionToken<TGammaDistToken>);
    for (int id : {287, 532})
        RegisterFunctionToken(id, MakeFunctionToken<TGammaInvToken>);
    RegisterFunctionToken(289, MakeFunctionToken<THypGeomDistToken>);
    RegisterFunctionToken(290, MakeFunctionToken<TLogNormDistToken>);
    for (int id : {291, 535})
        RegisterFunctionToken(id, MakeFunctionToken<TLogInvToken>);
    RegisterFunctionToken(292, MakeFunctionToken<TNegBinomDistToken>);
    for (int id : {293, 538})
        RegisterFunctionToken(id, MakeFunctionToken<TNormDistToken>);
    RegisterFunctionToken(294, MakeFunctionToken<TNormsDistToken>);
    for (int id : {295, 539})
        RegisterFunctionToken(id, MakeFunctionToken<TNormInvToken>);
    for (int id : {296, 541})
        RegisterFunctionToken(id, MakeFunctionToken<TNormsInvToken>);
    RegisterFunctionToken(297, MakeFunctionToken<TStandardizeToken>);
    for (int id : {300, 545})
        RegisterFunctionToken(id, MakeFunctionToken<TPoissonToken>);
    for (int id : {302, 556})
        RegisterFunctionToken(id, MakeFunctionToken<TWeibullToken>);
    for (int id : {306, 524})
        RegisterFunctionToken(id, MakeFunctionToken<TChiTestToken>);
    for (int id : {324, 557})
        RegisterFunctionToken(id, MakeFunctionToken<TZTestToken>);
}

} // namespace sheet
