// Defaults and code-table helpers of the Pareto chart's settings.
#include "spc/charts/pareto/ParetoSettings.h"

#include <vector>

// Supplies a new chart's starting settings and maintains the table that translates item codes into
// bar names. ApplyCodeConvert overwrites table entries from text, and ParetoBarName reads them
// when bars are built.
TFormat1 DefaultParetoSettings() {
    TFormat1 s;
    s.Ver_No = ParetoVersion;
    s.CTitle = "サンプル累計";
    s.TitleFontSize = ParetoTitleFontSize;
    s.TitleFontColor = clBlack;
    s.MaxVal = 100;
    s.Button = true;
    s.LineStPint = true;
    s.ButtonDrowLock = true;
    s.RUnit = true;
    s.LUnit = true;
    s.LabelDrow = true;
    s.GLabel = true;
    s.GraphCnt = 10;
    s.GraphColor = clRed;
    s.LineColor = clGreen;
    s.FormColor = clBtnFace;
    s.BackColor = clInfoBk;
    s.SideColor = ParetoSideColor;
    s.D3Graph = true;
    s.OffSetTime = 30.0;
    return s;
}

void ApplyCodeConvert(TParetoCodeTable &table, const std::string &text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Only whole pairs are stored: "a,b,c" sets the first entry to a and b and drops c. Empty text
    // splits into one empty field and so changes nothing.
    for (size_t k = 0; k + 1 < fields.size() && k / 2 < table.size(); k += 2)
        table[k / 2] = {fields[k], fields[k + 1]};
}

std::string ParetoBarName(const TParetoCodeTable &table, bool used, const std::string &code) {
    if (used)
        for (const TCodeName &entry : table)
            if (entry.Code == code)
                return entry.DisplayName;
    return code;
}
