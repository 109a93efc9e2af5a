// Equality, hashing and copying of cell borders, fill patterns and gradients.
#include "sheet/model/formats/records/CellBorders.h"

#include <cmath>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

int CompareDoubleReversed(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return -1;
    if (a == b)
        return 0;
    // The same-value test with epsilon 0 allows a relative difference of 1e-12 (scaled to the magnitudes).
    double tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    if (std::fabs(a - b) <= tolerance)
        return 0;
    return a > b ? -1 : 1;
}

std::u16string BorderStyleName(int style) {
    static const char16_t *const Names[] = {u"none",
                                            u"thin",
                                            u"medium",
                                            u"dashed",
                                            u"dotted",
                                            u"thick",
                                            u"double",
                                            u"hair",
                                            u"mediumDashed",
                                            u"dashDot",
                                            u"mediumDashDot",
                                            u"dashDotDot",
                                            u"mediumDashDotDot",
                                            u"slantDashDot"};
    return style >= 0 && style <= bsSlantDashDot ? Names[style] : u"";
}

bool TZvOneBorder::Equal(const TZvOneBorder &a, const TZvOneBorder &b) {
    if (a.Style == bsNone)
        return b.Style == bsNone;
    return a.Style == b.Style && a.Color == b.Color;
}

int TZvOneBorder::Hash() const {
    if (Style == bsNone)
        return HashArguments({Style});
    return HashArguments({Style, ExcelColorHash(Color)});
}

void TZvBorders::InitDefault() {
    *this = TZvBorders();
    Filled.assign(1, u'T');
    Left = Right = Top = Bottom = TZvOneBorder::Create(bsNone, TExcelColor::Automatic());
}

void TZvBorders::SetAll(int style, const TExcelColor &color) {
    Left = Right = Top = Bottom = TZvOneBorder::Create(style, color);
}

bool TZvBorders::Equal(const TZvBorders &a, const TZvBorders &b) {
    return TZvOneBorder::Equal(a.Left, b.Left) && TZvOneBorder::Equal(a.Right, b.Right) &&
           TZvOneBorder::Equal(a.Top, b.Top) && TZvOneBorder::Equal(a.Bottom, b.Bottom) &&
           TZvOneBorder::Equal(a.Diagonal, b.Diagonal) && a.DiagonalStyle == b.DiagonalStyle;
}

int TZvBorders::Hash() const {
    return HashArguments({Left.Hash(), Right.Hash(), Top.Hash(), Bottom.Hash(), Diagonal.Hash(), DiagonalStyle});
}

TGradientStop TGradientStop::Create(const TExcelColor &color, double position) {
    TGradientStop stop;
    stop.Color = color;
    stop.SetPosition(position);
    return stop;
}

void TGradientStop::SetPosition(double position) {
    if (std::isnan(position) || position < 0 || position > 1)
        RaiseCoreError(5, {u"Position", position, 0, 1});
    Position = position;
}

int TGradientStop::Compare(const TGradientStop &a, const TGradientStop &b) {
    int c = -CompareDoubleReversed(a.Position, b.Position);
    return c != 0 ? c : ExcelColorCompare(a.Color, b.Color);
}

int TGradientStop::Hash() const {
    return HashArguments({Position, ExcelColorHash(Color)});
}

TGradientStops CopyGradientStops(const TGradientStops &source, int lastIndex) {
    auto result = std::make_shared<std::vector<TGradientStop>>();
    if (source && lastIndex >= 0)
        result->assign(source->begin(), source->begin() + std::min<std::size_t>(lastIndex + 1, source->size()));
    return result;
}

IExcelGradient TExcelGradient::CopyGradient() const {
    IExcelGradient copy = DuplicateFields();
    if (FStops && !FStops->empty())
        copy->SetStops(CopyGradientStops(FStops, static_cast<int>(FStops->size()) - 1));
    return copy;
}

void TExcelGradient::SetStopCount(int count) {
    if (!FStops)
        FStops = std::make_shared<std::vector<TGradientStop>>();
    FStops->resize(std::max(count, 0));
}

bool TExcelGradient::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TExcelGradient *>(other);
    if (!o || o->FGradientType != FGradientType)
        return false;
    if (StopCount() == 0)
        return o->StopCount() == 0;
    if (StopCount() != o->StopCount())
        return false;
    for (int i = 0; i < StopCount(); ++i)
        if (TGradientStop::NotEqual((*FStops)[i], (*o->FStops)[i]))
            return false;
    return true;
}

int TExcelGradient::StopsHash() const {
    int h = 0;
    for (int i = 0; i < StopCount(); ++i)
        h = HashArguments({h, (*FStops)[i].Hash()});
    return h;
}

int TExcelGradient::GetHashCode() const {
    return HashArguments({FGradientType, StopCount() == 0 ? 0 : StopsHash()});
}

TExcelGradient *AsExcelGradient(TZoduVerObject *object) {
    return dynamic_cast<TExcelGradient *>(object);
}

bool GradientsEqual(const IExcelGradient &a, const IExcelGradient &b) {
    if (!a || !b)
        return !a && !b;
    return a->Equals(b.get());
}

void TZvFillPattern::InitDefault() {
    *this = TZvFillPattern();
    Pattern = psNone;
}

void TZvFillPattern::SetGradient(const IExcelGradient &gradient) {
    if (gradient) {
        Gradient = gradient->CopyGradient();
        Pattern = psGradient;
    } else {
        Gradient.reset();
    }
}

void TZvFillPattern::Copy(const TZvFillPattern &source, TZvFillPattern &destination) {
    IExcelGradient gradient = source.GetGradient();
    destination = source;
    destination.Gradient.reset();
    destination.SetGradient(gradient);
    destination.Pattern = source.Pattern;
}

bool TZvFillPattern::Equal(const TZvFillPattern &a, const TZvFillPattern &b) {
    if (a.Pattern == psNone)
        return b.Pattern == psNone;
    if (a.Pattern != b.Pattern)
        return false;
    if (a.Pattern == psGradient)
        return GradientsEqual(a.Gradient, b.Gradient);
    if (!(a.FgColor == b.FgColor))
        return false;
    return a.Pattern == psSolid || a.BgColor == b.BgColor;
}

int TZvFillPattern::Hash() const {
    if (Pattern == psNone)
        return HashArguments({Pattern});
    // The hash reads only what equality compares, so that equal fills hash alike.
    int inner;
    if (Pattern == psGradient)
        inner = Gradient ? Gradient->GetHashCode() : 0;
    else if (Pattern == psSolid)
        inner = HashArguments({ExcelColorHash(FgColor)});
    else
        inner = HashArguments({ExcelColorHash(FgColor), ExcelColorHash(BgColor)});
    return HashArguments({Pattern, inner});
}

} // namespace sheet
