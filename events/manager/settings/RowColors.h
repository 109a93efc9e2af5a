// The row colour of the event summary grids (server window and viewer): the first row-colour
// rule of the document that matches a row gives text colour, background and blink. A window
// keeps one object; it takes its rules from the document's list on first use.
#pragma once

#include "events/manager/settings/ColorDef.h"

#include <string>
#include <vector>

struct TRowColor {
    TColor fColor = clBlack;
    TColor fBkColor = clWhite;
    bool fbBlink = false;
    bool fbMatched = false; // a rule matched (else the defaults)
};

class TRowColors {
public:
    // The list must live until the first call of Find.
    explicit TRowColors(const TColorDef &colorDef) : FColorDef(&colorDef) {}

    // The colours of a row: the point's display name, the status text ("1" raised, "2"
    // information, "3" normal, "4" disabled), the event text, the level and the acknowledgement.
    TRowColor Find(const std::string &point, const std::string &status, const std::string &caption, int level,
                   bool acknowledged);

private:
    void Build();

    const TColorDef *FColorDef;
    bool FBuilt = false;
    std::vector<TColorDef1> FRules;
};
