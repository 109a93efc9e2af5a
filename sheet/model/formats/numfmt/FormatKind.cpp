// Format kinds from the sections of a format and from the engine's own rendering of a number.
#include "sheet/model/formats/numfmt/FormatKind.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/FormatSections.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"

namespace sheet {

int FormatKindOf(std::u16string_view format) {
    const std::u16string trimmed = StrTrim(format);
    if (trimmed.empty() || StrEqualsByMode(trimmed, u"General", 1))
        return cfkNone;
    // A format whose only section is its text section shows every value as text.
    const TFormatSections sections(format);
    if (!sections.Present(0) && sections.Present(3))
        return cfkText;
    // The section a positive number goes through decides; what it rendered says which codes it met.
    const TNumberFormatResult shown = FormatValueDetailed(TCellValue::FromNumber(1), format, TNumberFormatOptions());
    int kind = (shown.IsDate ? cfkDate : 0) | (shown.IsTime ? cfkTime : 0) | (shown.PercentCount > 0 ? cfkPercent : 0);
    return kind != 0 ? kind : cfkNumber;
}

bool FormatHasKind(std::u16string_view format, int kind) {
    const int has = FormatKindOf(format);
    return kind == cfkNone ? has == cfkNone : (has & kind) == kind;
}

} // namespace sheet
