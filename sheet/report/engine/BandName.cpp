/*
 * Recognises range names that carry report meaning and splits them into their parts. Both parsers
 * first drop everything up to the first exclamation mark, then match an opening marker without
 * regard to case. A band name must also have a closing marker followed by a valid option text,
 * while a keep-together name needs a short run of digits and a separator. The caller's result is
 * written only on success.
 */
#include "sheet/report/engine/BandName.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/ReportTag.h"

namespace sheet {

namespace {

// FixedKind replaces Kind when the fixed option comes without a count; Whole marks the forms that
// widen to full rows or columns.
struct TForm {
    const std::u16string &Open, &Close;
    int Kind, FixedKind;
    bool Whole;
};

// Returns false for text that is no known option, which sends the caller on to the next closing
// marker.
bool ReadSuffix(std::u16string_view suffix, TBandName &result, int fixedKind) {
    if (suffix.empty() || StrStartsWithByMode(suffix, ReportTag::StrAlias(), 1))
        return true;
    if (StrEqualsByMode(suffix, ReportTag::StrDeleteLastRow(), 1)) {
        result.XOption = true;
        return true;
    }
    const std::u16string &fixed = ReportTag::StrFixed();
    if (!StrStartsWithByMode(suffix, fixed, 1))
        return false;
    std::u16string_view count = suffix.substr(fixed.size());
    // Without a count the band turns into the fixed kind, for example 4 into 0. With a count of 3
    // it keeps kind 4 and gets FixedCount 3.
    if (count.empty()) {
        result.Kind = fixedKind;
        return true;
    }
    // Eight digits at most, so the value stays within an int.
    if (count.size() > 8)
        return false;
    for (char16_t c : count)
        if (c < u'0' || c > u'9')
            return false;
    result.FixedCount = TextToInt(count);
    return true;
}

} // namespace

bool ParseBandName(const std::u16string &rangeName, TBandName &result) {
    std::u16string name = rangeName;
    const auto bang = name.find(u'!');
    if (bang != std::u16string::npos)
        name = name.substr(bang + 1);
    const auto inner = StrIndexOfByMode(name, ReportTag::StrInnerAlias(), 1);
    if (inner >= 0)
        name = name.substr(0, inner);
    const TForm forms[] = {{ReportTag::StrOpenFullVRange(), ReportTag::StrCloseFullVRange(), 3, 1, true},
                           {ReportTag::StrOpenFullRange(), ReportTag::StrCloseFullRange(), 2, 0, true},
                           {ReportTag::StrOpenVRange(), ReportTag::StrCloseVRange(), 5, 1, false},
                           {ReportTag::StrOpenRange(), ReportTag::StrCloseRange(), 4, 0, false}};
    // A form whose opening matches but which finds no valid ending does not end the search; the
    // remaining forms are still tried.
    for (const TForm &form : forms) {
        if (!StrStartsWithByMode(name, form.Open, 1))
            continue;
        // The first closing marker after a non-empty table name that leaves a valid option text.
        for (auto close = name.find(form.Close, form.Open.size() + 1); close != std::u16string::npos;
             close = name.find(form.Close, close + 1)) {
            TBandName candidate;
            candidate.Kind = form.Kind;
            candidate.WholeRowsOrColumns = form.Whole;
            candidate.TableName = name.substr(form.Open.size(), close - form.Open.size());
            if (ReadSuffix(std::u16string_view(name).substr(close + form.Close.size()), candidate, form.FixedKind)) {
                result = candidate;
                return true;
            }
        }
    }
    return false;
}

bool ParseKeepTogetherName(const std::u16string &rangeName, TKeepTogetherName &result) {
    std::u16string_view name = rangeName;
    const auto bang = name.find(u'!');
    if (bang != std::u16string_view::npos)
        name = name.substr(bang + 1);
    TKeepTogetherName parsed;
    if (StrStartsWithByMode(name, ReportTag::StrKeepRows(), 1)) {
        name = name.substr(ReportTag::StrKeepRows().size());
    } else if (StrStartsWithByMode(name, ReportTag::StrKeepColumns(), 1)) {
        name = name.substr(ReportTag::StrKeepColumns().size());
        parsed.Rows = false;
    } else {
        return false;
    }
    const auto end = name.find(ReportTag::StrKeepSep());
    // The separator's index equals the number of digits: "12_x" has it at 2, giving level 12.
    // Index 0 would mean no level at all.
    if (end == std::u16string_view::npos || end == 0 || end > 8)
        return false;
    for (char16_t c : name.substr(0, end))
        if (c < u'0' || c > u'9')
            return false;
    parsed.Level = TextToInt(name.substr(0, end));
    result = parsed;
    return true;
}

} // namespace sheet
