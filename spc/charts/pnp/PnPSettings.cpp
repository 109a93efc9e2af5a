// Defaults of the p/np rule table and the readings of its colour and unit settings.
#include "spc/charts/pnp/PnPSettings.h"

#include <charconv>

namespace {

const char *const KStandardRuleCmt[8] = {
    "１点が領域Ａを超えている",
    "９点が中心線に対して同じ側にある",
    "６点が増加、または減少している",
    "１４点が交互に増減している",
    "連続する３点中、２点が領域Ａまたはそれを超えた領域にある",
    "連続する５点中、４点が領域Ｂまたはそれを超えた領域にある",
    "連続する１５点が領域Ｃにある",
    "連続する８点が領域Ｃを超えた領域にある",
};

} // namespace

void InitPnPRules(TPnPRuleTable &rules) {
    for (int i = 1; i <= 8; ++i)
        rules[i - 1] = {i, "FF", "Rule" + std::to_string(i), KStandardRuleCmt[i - 1]};
}

int PnPRuleColorValue(const std::string &hex) {
    unsigned value = 0;
    const char *end = hex.data() + hex.size();
    // The valid leading digits count, as the colour text is read as a number.
    std::from_chars(hex.data(), end, value, 16);
    return static_cast<int>(value);
}
