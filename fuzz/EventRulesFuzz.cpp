// The event manager's rule and point texts from a settings document, compiled as its start does:
// two rules and a point take their fields from the lines of the input, then the collection pass
// and the compile pass run in parser mode or in Lua mode. Either every text compiles or the
// first failing one is named by its message and position; nothing else may happen.
#include "events/manager/rules/MyLua.h"
#include "events/manager/rules/PointList.h"
#include "events/manager/rules/RuleFunctions.h"
#include "events/manager/rules/RuleList.h"
#include "fuzz/FuzzInput.h"
#include "shared/services/expr/ExpressionParser.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TRuleRecords rules;
    static TPointRecords points;
    TFuzzInput in(data, size);
    const bool lua = in.Byte() & 1;
    std::string_view rest = in.Rest();
    rules[1].Clear();
    rules[2].Clear();
    points[1].Clear();
    // Fields in turn: rule 1, rule 2, then point 1, one line each.
    for (int k = 0; !rest.empty() && k < 2 * RuleField::Count + PointField::Count; ++k) {
        const size_t end = rest.find('\n');
        const std::string field(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (k < RuleField::Count)
            rules[1][k] = field;
        else if (k < 2 * RuleField::Count)
            rules[2][k - RuleField::Count] = field;
        else
            points[1][k - 2 * RuleField::Count] = field;
    }
    TRuleList ruleList;
    TPointList pointList;
    TTagList tags;
    ruleList.RecToList(false, rules);
    ruleList.SortList();
    pointList.RecToList(points);
    pointList.SetStatusCount(ruleList);

    TExpressionParser parser('.');
    std::array<double, 13> sources{};
    std::vector<double> values;
    parser.DefineFunctionOfObject(
        "tag",
        [&values](PExpressionRec r) {
            const double i = *r->Args[0];
            r->Res = i >= 0 && i < static_cast<double>(values.size()) ? values[static_cast<size_t>(i)] : NoValue;
        },
        2, true);
    DefineRuleFunctions(parser, [] { return EncodeDate(2024, 3, 2) + EncodeTime(13, 4, 5); });
    for (int n = 1; n <= 12; ++n)
        parser.DefineVariable("SRC" + std::to_string(n), &sources[static_cast<size_t>(n)]);
    TMyLua state;
    TMyLua *myLua = lua ? &state : nullptr;

    int line = -1;
    std::string message = ruleList.SetExps(tags, nullptr, line, myLua);
    if (message.empty())
        message = pointList.SetExps(tags, nullptr, line, myLua);
    values.assign(static_cast<size_t>(tags.Count()), 1.0);
    // A Lua rule that does not load is set aside, as the engine's start does.
    std::vector<std::string> disabled;
    if (message.empty() && lua)
        ruleList.SetLuaExps(tags, &parser, myLua, disabled);
    else if (message.empty())
        message = ruleList.SetExps(tags, &parser, line, myLua);
    if (message.empty())
        message = pointList.SetExps(tags, &parser, line, myLua);
    FUZZ_CHECK(message.empty() == (line == -1));
    return 0;
}
