// TPFormat: the control chart's settings object and its document (root "DIZODODAREVER", in
// Shift_JIS): the published properties as document texts in declaration order, and the list
// sections written through their entry records. The chart maps its state to and from it.
#pragma once

#include "spc/controlchart/panel/ChartFormTypes.h"

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A property text that does not read as its kind (a float, a Boolean name).
class EPFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TKvTagEntry {
    std::string Name;
    int32_t ID = -1;
};

class TPFormat {
public:
    TPFormat();

    // Writing: integers as decimals, Booleans by name ("True", "False"), floats in the shortest
    // form that reads back exactly (with '.'), texts with each CR (and the character after it) as "#CRLF#".
    void SetInt(const std::string &name, int32_t v);
    void SetBool(const std::string &name, bool v);
    void SetFloat(const std::string &name, double v);
    void SetText(const std::string &name, const std::string &v);

    // Reading: an absent property answers the empty object's value (0, false, empty).
    bool Has(const std::string &name) const { return FValues.count(name) != 0; }
    int32_t Int(const std::string &name) const;      // 0 when not a number
    bool Bool(const std::string &name) const;        // True, False, 0 or 1; EPFormatError for another
    double Float(const std::string &name) const;     // EPFormatError for a bad text
    std::string Text(const std::string &name) const; // "#CRLF#" and LF become CR LF
    const std::vector<std::string> &Names() const { return FOrder; }

    // The list sections.
    TOneBased<TScaleType, KTimeScaleCount> DateNames{};
    TOneBased<std::string, KDataNameCount> DataNames{};
    std::vector<std::string> TableNames;
    std::array<double, KHistoSectionMax + 1> SectionVals{};
    TRuleStyleList Rules{};
    TControlValHistory XbarControlVals, RControlVals, SControlVals;
    TOneBased<TKvTagEntry, KKvTagCount> KvTags{};
    TOneBased<TAlarmSound, KAlarmSoundCount> AlarmSounds{};
    int32_t MaxRow = 0; // the chart's subgroup size: DataName carries MaxRow + accCnt names

    // Raises with the reason when the file cannot be written.
    void Save(const std::string &path) const;
    // A document that cannot be read raises "XML Read Error = " + the step reached (-1 .. 9);
    // without the tag section (10), or the sound section of a version above 200 (11), what was
    // read stands and, with reportOptional, the user is told.
    void Load(const std::string &path, bool reportOptional = true);

private:
    void Put(const std::string &name, std::string text);
    std::map<std::string, std::string> FValues;
    std::vector<std::string> FOrder;
};
