// The row colour rules of the event grid, read from the user's colour query: a wildcard key
// over the colour columns, text and background colours and a blink flag.
#pragma once

#include "platform/ui/Color.h"
#include "shared/remote/sql/AbstractSQL.h"

#include <string>
#include <vector>

struct TColor1 {
    std::string str; // pattern matched against the row's colour key
    bool fbBlink = false;
    TColor fcl = 0; // text
    TColor bcl = 0; // background
};

using TColorList = std::vector<TColor1>;

// Runs sql (at most 200 rows) and adds a rule per row: the first keyColumns columns joined with
// ";" as pattern, then blink (when the row has more than keyColumns + 2 columns), text and
// background colour from the last three. Any failure ends the reading; the rules read stay.
void ReadColorRules(TAbstractSQL &source, const std::string &sql, int keyColumns, TColorList &rules);
// The first rule whose pattern matches the key, or null.
const TColor1 *FindColorRule(const TColorList &rules, const std::string &key);
