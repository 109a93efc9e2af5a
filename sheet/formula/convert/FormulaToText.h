// Parsed tokens back to formula text: for display, for file text (no "=", "_xlfn." prefixes) and
// for messages. Walks the reverse Polish list keeping partial texts on a string stack and puts the
// recorded whitespace back where it stood.
#pragma once

#include <string>
#include <vector>

#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class TExcelFile;

class TStringStack {
public:
    virtual ~TStringStack() = default;
    virtual void PushText(std::u16string text) { FItems.push_back(std::move(text)); }
    std::u16string PopText(); // "Index out of bounds" when empty
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::u16string> FItems;
};

class TFormulaStack : public TStringStack {
public:
    std::u16string PendingSpaces, SpacesBeforeOpen, SpacesBeforeClose;
    void PushText(std::u16string text) override;
};

struct TFormulaTextOptions {
    int Sheet = 1;                // 1-based sheet of the formula (data tables)
    int CellRow = 0, CellCol = 0; // 0-based cell relative tokens resolve against
    bool R1C1 = false;
    bool NoEqualsPrefix = false;
    bool FileText = false;
    bool ExactNumbers = false; // numbers that read back as the same double, as FileText writes them
    int MaxStringLength = -1;       // positive: longer string constants raise core error 167
    TExcelFile *Workbook = nullptr; // names, sheets and tables; none gives placeholders
};

std::u16string FormulaToText(const TParsedTokenList &tokens, const TFormulaTextOptions &options);

} // namespace sheet
