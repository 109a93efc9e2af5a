// A number format string split into its (at most four) sections, the bracketed conditions that
// choose the section for a number, and the tags that may open a section: colours, currency texts
// and locale identifiers that switch the culture of the section.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/UIColor.h"

namespace sheet {

class IFormatsWorkbook;

struct TFormatSection {
    std::u16string Text;
    int ConditionPosition = 0; // index after the "[" of a valid condition; 0 without one
};

struct TResultCondition {
    bool DropSignWhenChosen = false;
    bool DropSignAsSecond = false;
    bool NotMatched = false;
    std::u16string Marker; // "N" once evaluated
    bool HasValue() const { return !Marker.empty(); }
};

// Whether the condition starting at p (after "[") is well formed; when it is, result holds the match of x.
bool EvaluateFormatCondition(std::u16string_view text, int p, double x, TResultCondition &result);

class TFormatSections : public TZoduVerObject {
public:
    explicit TFormatSections(std::u16string_view formatText);
    std::u16string ClassName() const override { return u"TFormatSections"; }

    const std::u16string &FormatText() const { return FFormatText; }
    int SectionCount() const { return FSectionCount; }
    const TFormatSection &Section(int i) const { return FSections[i]; }
    bool Present(int i) const { return FPresent[i]; }
    bool HasTextSection() const;

    // Found is false when no section applies; useGeneral when the chosen slot takes no part in numbers.
    bool SelectSection(double value, bool &dropSign, std::u16string &sectionText, bool &useGeneral) const;
    bool SelectSection(double value, bool &dropSign, int &sectionIndex, bool &useGeneral) const;

private:
    void Split();
    std::u16string FFormatText;
    std::array<TFormatSection, 4> FSections;
    int FSectionCount = 0;
    std::array<bool, 4> FPresent{};
};

// Culture name of a Windows locale identifier; empty when the table does not hold it.
std::u16string LcidToCultureName(std::uint16_t lcid);

// The colour tag at the start of a section ("[Red]", "[Color12]" with a workbook); returns the
// position after it, or 0 (colour unchanged) when the section starts with no colour tag.
int ReadColorTag(std::u16string_view section, const IFormatsWorkbook *workbook, TUIColor &color);

} // namespace sheet
