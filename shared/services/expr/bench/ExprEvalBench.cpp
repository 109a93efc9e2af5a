// Compiles one ten-term formula over named variables once and evaluates it a million times,
// with this parser and with muparser (Debian's libmuparser); the two take turns run by run and each
// prints its median time with the spread, then the median ratio.
#include "shared/services/expr/ExpressionParser.h"
#include "testing/BenchMeasure.h"

#include <muParser.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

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
    std::vector<double> oursNs, theirsNs, ratio;
    const auto runOurs = [&] {
        return Seconds([&] {
            for (int k = 0; k < Evaluations; ++k) {
                v[0] = k * 1e-6;
                sumOurs += ours.EvaluateCurrent();
            }
        });
    };
    const auto runTheirs = [&] {
        return Seconds([&] {
            for (int k = 0; k < Evaluations; ++k) {
                v[0] = k * 1e-6;
                sumTheirs += theirs.Eval();
            }
        });
    };
    // Which side goes first swaps each run, so that a busy machine slows both alike.
    constexpr int Runs = 7;
    for (int run = 0; run < Runs; ++run) {
        double a, b;
        if (run % 2) {
            b = runTheirs();
            a = runOurs();
        } else {
            a = runOurs();
            b = runTheirs();
        }
        oursNs.push_back(a * 1e9 / Evaluations);
        theirsNs.push_back(b * 1e9 / Evaluations);
        ratio.push_back(a / b);
    }
    const TBenchSpread o = MedianSpread(oursNs), t = MedianSpread(theirsNs), r = MedianSpread(ratio);
    std::printf("formula: %s, %d evaluations a run, %d runs\n", Formula, Evaluations, Runs);
    std::printf("this parser: median %.1f ns each (%.1f-%.1f)\n", o.Median, o.Low, o.High);
    std::printf("muparser:    median %.1f ns each (%.1f-%.1f)\n", t.Median, t.Low, t.High);
    std::printf("ratio this parser / muparser: median %.2f (%.2f-%.2f)\n", r.Median, r.Low, r.High);
    std::printf("results agree: %s\n", std::fabs(sumOurs - sumTheirs) < 1e-6 * std::fabs(sumTheirs) ? "yes" : "no");
    return 0;
}
