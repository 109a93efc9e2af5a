// Colour rules: read once per full load from the user's colour query, matched per stored row
// by wildcard; a failing query leaves the rules read so far.
#include "events/list/grid/ColorRules.h"

#include "events/list/grid/GridSource.h"
#include "events/list/grid/GridText.h"
#include "events/list/grid/WildcardMatch.h"

void ReadColorRules(TAbstractSQL &source, const std::string &sql, int keyColumns, TColorList &rules) {
    constexpr int MaxRules = 200;
    try {
        RunGridQuery(source, sql, MaxRules);
        // Not every source honours the row limit of the statement.
        for (int read = 0; read < MaxRules && source.FetchNext() == 0; ++read) {
            const int count = source.FieldCount();
            TColor1 rule;
            for (int i = 0; i < keyColumns; ++i)
                rule.str += (i ? ";" : "") + TrimRight(source.FieldString(i));
            int blink = 0, text = 0, back = 0;
            if (count > keyColumns + 2 && !TryTextToInt(source.FieldString(count - 3), blink))
                break;
            if (!TryTextToInt(source.FieldString(count - 2), text) ||
                !TryTextToInt(source.FieldString(count - 1), back))
                break;
            rule.fbBlink = blink != 0;
            rule.fcl = text;
            rule.bcl = back;
            rules.push_back(std::move(rule));
        }
        source.Final();
    } catch (const std::exception &) {
        // The grid shows its default colours for what the query could not give.
    }
}

const TColor1 *FindColorRule(const TColorList &rules, const std::string &key) {
    for (const TColor1 &rule : rules)
        if (WildcardMatch(rule.str, key))
            return &rule;
    return nullptr;
}
