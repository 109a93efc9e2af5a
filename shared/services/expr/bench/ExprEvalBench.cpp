// Compiles one ten-term formula over named variables once and evaluates it a million times,
// with this parser and with muparser (Debian's libmuparser), and prints the ratio.
#include "shared/services/expr/ExpressionParser.h"

#include <muParser.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int Evaluations = 1000000;
const char *const Formula = "a*b + c/d - e*f + sin(g) + h*i - j";

double Seconds(const std::function<void()> &work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    double v[10] = {1.5, 2, 3, 4, 5, 6, 0.5, 8, 9, 10};
    const char *names[10] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};

    TExpressionParser ours('.');
    for (int i = 0; i < 10; ++i)
        ours.DefineVariable(names[i], &v[i]);
    ours.AddExpression(Formula);

    mu::Parser theirs;
    for (int i = 0; i < 10; ++i)
        theirs.DefineVar(names[i], &v[i]);
    theirs.SetExpr(Formula);

    double sumOurs = 0, sumTheirs = 0;
    double bestOurs = 1e9, bestTheirs = 1e9;
    // The runs alternate so that a busy machine slows both alike; the best run counts.
    for (int run = 0; run < 7; ++run) {
        bestOurs = std::min(bestOurs, Seconds([&] {
                                for (int k = 0; k < Evaluations; ++k) {
                                    v[0] = k * 1e-6;
                                    sumOurs += ours.EvaluateCurrent();
                                }
                            }));
        bestTheirs = std::min(bestTheirs, Seconds([&] {
                                  for (int k = 0; k < Evaluations; ++k) {
                                      v[0] = k * 1e-6;
                                      sumTheirs += theirs.Eval();
                                  }
                              }));
    }
    std::printf("formula: %s\n", Formula);
    std::printf("this parser: %7.1f ms for %d evaluations (%.1f ns each)\n", bestOurs * 1e3, Evaluations,
                bestOurs * 1e9 / Evaluations);
    std::printf("muparser:    %7.1f ms for %d evaluations (%.1f ns each)\n", bestTheirs * 1e3, Evaluations,
                bestTheirs * 1e9 / Evaluations);
    std::printf("ratio this parser / muparser: %.2f\n", bestOurs / bestTheirs);
    std::printf("results agree: %s\n", std::fabs(sumOurs - sumTheirs) < 1e-6 * std::fabs(sumTheirs) ? "yes" : "no");
    return 0;
}
