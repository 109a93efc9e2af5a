// Row-colour matching: level, status flag, then the three masks, first match wins.
#include "events/manager/settings/RowColors.h"

#include "events/manager/settings/FileMask.h"

#include <algorithm>

namespace {

// The rule's flag for the first character of a status text; false for any other status.
bool StatusSelected(const TColorDef1 &rule, const std::string &status) {
    switch (status.empty() ? '\0' : status[0]) {
    case '1':
        return rule.fbS1;
    case '2':
        return rule.fbS4;
    case '3':
        return rule.fbS2;
    case '4':
        return rule.fbS3;
    default:
        return false;
    }
}

} // namespace

void TRowColors::Build() {
    FBuilt = true;
    for (int i = 0; i < FColorDef->Count(); ++i) {
        const TColorDef1 &item = *FColorDef->ReadItem(i);
        // Items with an empty mask or without any status can never match: left out.
        if (item.fPoint.empty() || item.fCaption.empty() || item.fAck.empty())
            continue;
        if (!item.fbS1 && !item.fbS2 && !item.fbS3 && !item.fbS4)
            continue;
        FRules.push_back(item);
    }
}

TRowColor TRowColors::Find(const std::string &point, const std::string &status, const std::string &caption, int level,
                           bool acknowledged) {
    if (!FBuilt)
        Build();
    const int rowLevel = std::max(level, 0);
    for (const TColorDef1 &rule : FRules) {
        if (rowLevel < rule.fLevel || !StatusSelected(rule, status))
            continue;
        if (!MatchesMask(point, rule.fPoint) || !MatchesMask(caption, rule.fCaption) ||
            !MatchesMask(acknowledged ? "1" : "0", rule.fAck))
            continue;
        return TRowColor{rule.fColor, rule.fBkColor, rule.fiBlink != 0, true};
    }
    return TRowColor{};
}
