/*
 * Builds, copies, compares and shifts the property objects of pictures. The full constructors pour
 * a settings record into the base fields and then raise the picture flag, which the record lacks.
 * Deep copies start in the base class from the virtual ShallowCopy, so the result has the source's
 * own class, and the derived levels then replace parts the two would share. Comparison is layered
 * the same way: the base checks class and common fields, the derived classes add their own.
 */
#include "sheet/model/formats/drawing/ImageProperties.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

namespace {

// The crop goes through SetCropArea, so -1 on all four sides is stored as zeros. The fill and the
// picture flag of p stay as they were, which leaves the flag to the calling constructor.
void ApplySettings(TBaseImageProperties &p, const TImageSettings &s) {
    p.FileName = s.FileName;
    p.SetCropArea(s.CropArea);
    p.TransparentColor = s.TransparentColor;
    p.Contrast = s.Contrast;
    p.Brightness = s.Brightness;
    p.Gamma = s.Gamma;
    p.Locked = s.Locked;
    p.Print = s.Print;
    p.Published = s.Published;
    p.Disabled = s.Disabled;
    p.DefaultSize = s.DefaultSize;
    p.AutoFill = s.AutoFill;
    p.AutoLine = s.AutoLine;
    p.AutoPict = s.AutoPict;
    p.Macro = s.Macro;
    p.PreferRelativeSize = s.PreferRelativeSize;
    p.LockAspectRatio = s.LockAspectRatio;
    p.Grayscale = s.Grayscale;
    p.BiLevel = s.BiLevel;
}

int ShiftChecked(int value, int by) {
    int result;
    // The builtin returns true when the sum does not fit an int, so 2147483647 shifted by 1 throws
    // instead of wrapping to a negative row or column.
    if (__builtin_add_overflow(value, by, &result))
        throw EIntOverflow();
    return result;
}

} // namespace

IBaseImageProperties TBaseImageProperties::DeepCopy() const {
    IBaseImageProperties copy = ShallowCopy();
    copy->SetCropArea(FCropArea);
    // ShallowCopy copies the shared pointer only; without this step both objects would hold one
    // fill.
    if (Fill)
        copy->Fill = Fill->ShallowCopy();
    return copy;
}

bool TBaseImageProperties::SameProperties(const TBaseImageProperties *o) const {
    // The typeid test demands the exact class, so a picture never matches an object of a derived
    // class, whichever side asks. Disabled and DefaultSize are not compared either.
    return o && typeid(*o) == typeid(*this) && o->FileName == FileName && o->FCropArea == FCropArea &&
           o->TransparentColor == TransparentColor && o->Contrast == Contrast && o->Brightness == Brightness &&
           o->Gamma == Gamma && o->Locked == Locked && o->Print == Print && o->Published == Published &&
           o->Macro == Macro && o->PreferRelativeSize == PreferRelativeSize &&
           o->LockAspectRatio == LockAspectRatio && o->BiLevel == BiLevel && o->Grayscale == Grayscale;
}

THeaderOrFooterImageProperties::THeaderOrFooterImageProperties(const THeaderOrFooterAnchor &anchor,
                                                               const TImageSettings &settings)
    : Anchor(anchor) {
    ApplySettings(*this, settings);
    FPictureFlag = 1;
}

bool THeaderOrFooterImageProperties::SameProperties(const TBaseImageProperties *other) const {
    auto *o = dynamic_cast<const THeaderOrFooterImageProperties *>(other);
    return o && TBaseImageProperties::SameProperties(other) && o->Anchor == Anchor;
}

IHeaderOrFooterImageProperties CreateHeaderOrFooterImageProperties() {
    return std::make_shared<THeaderOrFooterImageProperties>();
}

IHeaderOrFooterImageProperties CreateHeaderOrFooterImageProperties(const THeaderOrFooterAnchor &anchor,
                                                                   const TImageSettings &settings) {
    return std::make_shared<THeaderOrFooterImageProperties>(anchor, settings);
}

TImageProperties::TImageProperties(const TClientAnchor &anchor, std::u16string fileName, std::u16string shapeName)
    : Anchor(anchor.Copy()), ShapeName(std::move(shapeName)) {
    FileName = std::move(fileName);
    FPictureFlag = 1;
}

TImageProperties::TImageProperties(const TClientAnchor &anchor, const TImageSettings &settings,
                                   std::u16string shapeName, std::u16string altText, std::u16string title)
    : Anchor(anchor.Copy()), ShapeName(std::move(shapeName)), AltText(std::move(altText)), Title(std::move(title)) {
    ApplySettings(*this, settings);
    FPictureFlag = 1;
}

IBaseImageProperties TImageProperties::DeepCopy() const {
    IBaseImageProperties base = TBaseImageProperties::DeepCopy();
    // The cast holds because ShallowCopy is virtual and builds at least a TImageProperties here. A
    // derived class that does not override it would come back sliced to its parent.
    auto *copy = static_cast<TImageProperties *>(base.get());
    if (Anchor.HasValue())
        copy->Anchor = Anchor.Copy();
    if (ShapeOptions)
        copy->ShapeOptions = ShapeOptions->Copy();
    return base;
}

bool TImageProperties::SameProperties(const TBaseImageProperties *other) const {
    auto *o = dynamic_cast<const TImageProperties *>(other);
    return o && TBaseImageProperties::SameProperties(other) && o->Anchor.Equals(Anchor) && o->ShapeName == ShapeName &&
           o->AltText == AltText && o->Title == Title;
}

// The sums go to a local anchor that is stored last, so an overflow in Col2, for instance, leaves
// the object's anchor unshifted.
void TImageProperties::Shift(int by) {
    TClientAnchor a = Anchor;
    a.Row1 = ShiftChecked(a.Row1, by);
    a.Col1 = ShiftChecked(a.Col1, by);
    a.Row2 = ShiftChecked(a.Row2, by);
    a.Col2 = ShiftChecked(a.Col2, by);
    Anchor = a;
}

// Shifts a deep copy, so this object keeps its anchor and the result keeps the source's class.
IImageProperties TImageProperties::IncrementedCopy() const {
    auto copy = std::static_pointer_cast<TImageProperties>(DeepCopy());
    copy->Shift(1);
    return copy;
}

TImageProperties &TImageProperties::IncrementInPlace() {
    Shift(1);
    return *this;
}

IImageProperties TImageProperties::DecrementedCopy() const {
    auto copy = std::static_pointer_cast<TImageProperties>(DeepCopy());
    copy->Shift(-1);
    return copy;
}

TImageProperties &TImageProperties::DecrementInPlace() {
    Shift(-1);
    return *this;
}

IImageProperties CreateImageProperties(const TClientAnchor &anchor, std::u16string fileName) {
    return std::make_shared<TImageProperties>(anchor, std::move(fileName));
}

IImageProperties CreateImageProperties(const TClientAnchor &anchor, const TImageSettings &settings,
                                       std::u16string shapeName, std::u16string altText, std::u16string title) {
    return std::make_shared<TImageProperties>(anchor, settings, std::move(shapeName), std::move(altText),
                                              std::move(title));
}

} // namespace sheet
