#include "sheet/model/formats/records/TableStyles.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/ExcelColorOps.h"

namespace sheet {

int TTableFontUsage::Hash() const {
    return HashArguments({Color, Style, Strikeout, Underline});
}

int TTableFillUsage::Hash() const {
    return HashArguments({A, B, C});
}

bool TTableBorderUsage::IsEmpty() const {
    for (bool used : Used)
        if (used)
            return false;
    return true;
}

int TTableBorderUsage::Hash() const {
    return HashArguments({Used[0], Used[1], Used[2], Used[3], Used[4], Used[5]});
}

std::unique_ptr<TTableFormat> TTableFormat::Copy() const {
    auto copy = std::make_unique<TTableFormat>(*this);
    TZvFillPattern::Copy(Fill, copy->Fill);
    return copy;
}

bool TTableFormat::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TTableFormat *>(other);
    if (!o || !(o->FontUsage == FontUsage))
        return false;
    if (FontUsage.Color && !(o->FontColor == FontColor))
        return false;
    if ((FontUsage.Style || FontUsage.Strikeout) && o->FontStyle != FontStyle)
        return false;
    if (FontUsage.Underline && o->Underline != Underline)
        return false;
    if (!(o->FillUsage == FillUsage) || !TZvFillPattern::Equal(Fill, o->Fill) || !(o->BorderUsage == BorderUsage))
        return false;
    for (int b : {tbLeft, tbRight, tbTop, tbBottom, tbHorizontal, tbVertical})
        if (BorderUsage.Used[b] && !TZvOneBorder::Equal(Borders[b], o->Borders[b]))
            return false;
    return true;
}

int TTableFormat::GetHashCode() const {
    auto border = [&](int b) { return BorderUsage.Used[b] ? Borders[b].Hash() : 0; };
    return HashIntegers({FontUsage.Hash(), FontUsage.Color ? ExcelColorHash(FontColor) : 0,
                         FontUsage.Style || FontUsage.Strikeout ? HashInt64(FontStyle) : 0,
                         FontUsage.Underline ? HashInt64(Underline) : 0, FillUsage.Hash(), Fill.Hash(),
                         BorderUsage.Hash(), border(tbLeft), border(tbRight), border(tbTop), border(tbBottom),
                         border(tbVertical), border(tbHorizontal)});
}

std::unique_ptr<TCustomTableStyleSection> TCustomTableStyleSection::Copy() const {
    auto copy = std::make_unique<TCustomTableStyleSection>();
    copy->Format = Format->Copy();
    copy->Size = Size;
    return copy;
}

bool TCustomTableStyleSection::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TCustomTableStyleSection *>(other);
    return o && o->Size == Size && Format->Equals(o->Format.get());
}

int TCustomTableStyleSection::GetHashCode() const {
    return HashIntegers({Size, Format->GetHashCode()});
}

void TCustomTableStyle::CheckSectionIndex(int index) const {
    if (index < 0 || index >= SectionCount())
        RaiseCoreError(5, {u"section", index, 0, SectionCount() - 1});
}

TCustomTableStyleSection *TCustomTableStyle::CreateSection(int index) {
    CheckSectionIndex(index);
    FSections[index] = std::make_unique<TCustomTableStyleSection>();
    return FSections[index].get();
}

void TCustomTableStyle::RemoveSection(int index) {
    CheckSectionIndex(index);
    FSections[index].reset();
}

TCustomTableStyleSection *TCustomTableStyle::GetSection(int index) const {
    CheckSectionIndex(index);
    return FSections[index].get();
}

ICustomTableStyle TCustomTableStyle::Copy() const {
    auto copy = NewCustomTableStyle();
    copy->FName = FName;
    copy->FPivot = FPivot;
    copy->FTable = FTable;
    for (int i = 0; i < TableStyleSectionCount; ++i)
        if (FSections[i])
            copy->FSections[i] = FSections[i]->Copy();
    return copy;
}

bool TCustomTableStyle::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TCustomTableStyle *>(other);
    if (!o || !StrEqualsByMode(FName, o->FName, 5) || o->FPivot != FPivot || o->FTable != FTable)
        return false;
    for (int i = 0; i < TableStyleSectionCount; ++i) {
        const TCustomTableStyleSection *a = FSections[i].get(), *b = o->FSections[i].get();
        if (!a || !b ? a != b : !a->Equals(b))
            return false;
    }
    return true;
}

int TCustomTableStyle::GetHashCode() const {
    int sections = 0;
    for (const auto &s : FSections)
        if (s)
            sections = HashCombine(sections, s->GetHashCode());
    return HashIntegers({FName.empty() ? 0 : StrHashIgnoreCase(FName), HashBoolean(FPivot), HashBoolean(FTable),
                         sections});
}

ICustomTableStyle NewCustomTableStyle() {
    return std::make_shared<TCustomTableStyle>();
}

} // namespace sheet
