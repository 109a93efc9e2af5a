// Single options of one object of a sheet drawing, the object found by index and path: whole
// values, one flag of a boolean set with its in-use bit, and texts. The workbook API and the chart
// sheets set shape properties through these.
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// A text option set here outdates the text as an XLSX file gave it.
TEscherOPTRecord &Touched(TEscherOPTRecord &opt, int optionId) {
    if (optionId >= 0x0080 && optionId <= 0x00FF)
        opt.KeptText.reset();
    return opt;
}

} // namespace

TEscherOPTRecord *TDrawing::FindOPT(int index, const std::u16string &path) const {
    const TEscherSpContainerRecord *shape = ShapeByPath(index, path);
    return shape ? shape->Opt : nullptr;
}

TEscherOPTRecord &TDrawing::RequireOPT(int index, const std::u16string &path) const {
    TEscherOPTRecord *opt = FindOPT(index, path);
    if (!opt)
        RaiseXlsAdapterError(25);
    return *opt;
}

void TDrawing::SetObjectOption(int index, const std::u16string &path, int optionId, std::uint32_t value) {
    Touched(RequireOPT(index, path), optionId).SetValue(optionId, value);
}

void TDrawing::SetObjectBoolOption(int index, const std::u16string &path, int optionId, int bit, bool value) {
    // The high half says which flags of the low half are in use; a cleared flag stays in use so
    // that it overrides the shape type's default.
    if (bit < 0 || bit > 15)
        RaiseXlsAdapterError(31, {bit, u"BitIndex", 0, 15});
    const std::uint32_t mask = 1u << bit, use = 1u << (bit + 16);
    TEscherOPTRecord &opt = Touched(RequireOPT(index, path), optionId);
    if (value)
        opt.SetBits(optionId, mask | use, ~0u);
    else
        opt.SetBits(optionId, use, ~mask);
}

void TDrawing::SetObjectStringOption(int index, const std::u16string &path, int optionId, const std::u16string &value) {
    Touched(RequireOPT(index, path), optionId).SetString(optionId, value);
}

} // namespace sheet
