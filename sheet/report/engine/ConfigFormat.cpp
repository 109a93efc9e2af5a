/*
 * Keeps a format as a workbook index or as a record, converting on demand, and resolves format
 * names against two lists. GetXF and GetFormat each do their conversion once and keep the result
 * in the TConfigFormat. TAllFormatList searches Formats before UserFormats, so a name present in
 * both gives the entry of Formats.
 */
#include "sheet/report/engine/ConfigFormat.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

bool TCaseInsensitiveLess::operator()(const std::u16string &a, const std::u16string &b) const {
    return StrCompareByMode(a, b, 1) < 0;
}

TConfigFormat::TConfigFormat(int templateXF, const TZvApplyFormat &applyFormat, bool exteriorBorders)
    : XF(templateXF), FormatLoaded(false), ApplyFormat(applyFormat), ExteriorBorders(exteriorBorders) {}

// XF -1 marks a record with no index yet; the first GetXF adds it to the workbook and later calls
// return that index.
TConfigFormat::TConfigFormat(const TZvFormat &format, const TZvApplyFormat &applyFormat, bool exteriorBorders,
                             bool inherited, bool temporary)
    : XF(-1), Format(format), FormatLoaded(true), ApplyFormat(applyFormat), ExteriorBorders(exteriorBorders),
      Inherited(inherited), Temporary(temporary) {}

int TConfigFormat::GetXF(TExcelFile &workbook) {
    if (XF < 0)
        XF = workbook.AddFormat(Format);
    return XF;
}

void TConfigFormat::GetFormat(TExcelFile &workbook, TZvFormat &format) {
    if (!FormatLoaded) {
        Format = workbook.FormatAt(XF);
        FormatLoaded = true;
    }
    format = Format;
}

bool TAllFormatList::HasFormat(const std::u16string &name) const {
    return (Formats && Formats->count(name)) || (UserFormats && UserFormats->count(name));
}

TConfigFormat *TAllFormatList::GetFormat(const std::u16string &name, TExcelFile &workbook, const TXlsCellRange &range,
                                         const std::vector<TFormulaValue> &argumentValues) const {
    if (Formats) {
        auto it = Formats->find(name);
        if (it != Formats->end())
            return it->second.get();
    }
    if (UserFormats) {
        auto it = UserFormats->find(name);
        if (it != UserFormats->end()) {
            // A name registered with a null object raises 56 instead of counting as unknown.
            if (!it->second)
                RaiseCoreError(56, {name});
            TZvFormat format;
            TZvApplyFormat apply;
            bool exterior = false;
            it->second->GetFormat(workbook, range, argumentValues, format, apply, exterior);
            return new TConfigFormat(format, apply, exterior, false, true);
        }
    }
    // An unknown name raises 40 only when there is a Formats list; without one the result is null,
    // which the caller must handle.
    if (Formats)
        RaiseCoreError(40, {name});
    return nullptr;
}

} // namespace sheet
