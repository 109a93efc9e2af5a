// Properties of a picture on a sheet or in a page header or footer: file name, crop, colour
// adjustments, transparency, protection and print flags, macro and placement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ShapeProperties.h"
#include "sheet/model/shapes/Anchors.h"

namespace sheet {

struct TCropArea {
    int CropFromTop = 0, CropFromBottom = 0, CropFromLeft = 0, CropFromRight = 0;
    // All four negative: not set.
    bool IsUnset() const { return CropFromTop < 0 && CropFromBottom < 0 && CropFromLeft < 0 && CropFromRight < 0; }
    bool operator==(const TCropArea &) const = default;
};

struct THeaderOrFooterAnchor {
    std::int64_t Width = 0, Height = 0;
    bool IsEmpty() const { return Width == 0 && Height == 0; }
    bool operator==(const THeaderOrFooterAnchor &) const = default;
};

class TBaseImageProperties;
using IBaseImageProperties = std::shared_ptr<TBaseImageProperties>;

class TBaseImageProperties : public TRefCountObject {
public:
    TBaseImageProperties() = default;
    std::u16string ClassName() const override { return u"TBaseImageProperties"; }

    virtual IBaseImageProperties ShallowCopy() const { return std::make_shared<TBaseImageProperties>(*this); }
    // The copy holds its own copy of the fill.
    virtual IBaseImageProperties DeepCopy() const;
    // False for a missing other or one of another class; the auto flags, the picture flag and the
    // fill take no part.
    virtual bool SameProperties(const TBaseImageProperties *other) const;

    const TCropArea &CropArea() const { return FCropArea; }
    // An all-negative crop is stored as no crop.
    void SetCropArea(const TCropArea &crop) { FCropArea = crop.IsUnset() ? TCropArea() : crop; }
    std::uint8_t PictureFlag() const { return FPictureFlag; }

    std::u16string FileName;
    std::int64_t TransparentColor = -1; // -1: none
    int Contrast = 65536;               // 100 %
    int Brightness = 0;
    int Gamma = 0;
    bool Locked = true;
    bool Print = true;
    bool Published = false;
    bool Disabled = false;
    bool DefaultSize = false;
    bool AutoFill = false;
    bool AutoLine = false;
    bool AutoPict = true;
    std::u16string Macro;
    bool PreferRelativeSize = true;
    bool LockAspectRatio = true;
    bool Grayscale = false;
    bool BiLevel = false;
    IBlipFill Fill;

protected:
    // Every constructor starts from the unset crop, which reads back as no crop.
    TCropArea FCropArea;
    std::uint8_t FPictureFlag = 0; // 1 for objects built as pictures
};

// The values of every base field but the picture flag and the fill, for the full constructors.
struct TImageSettings {
    std::u16string FileName;
    TCropArea CropArea;
    std::int64_t TransparentColor = -1;
    int Contrast = 65536, Brightness = 0, Gamma = 0;
    bool Locked = true, Print = true, Published = false, Disabled = false, DefaultSize = false, AutoFill = false,
         AutoLine = false, AutoPict = true;
    std::u16string Macro;
    bool PreferRelativeSize = true, LockAspectRatio = true, Grayscale = false, BiLevel = false;
};

class THeaderOrFooterImageProperties;
using IHeaderOrFooterImageProperties = std::shared_ptr<THeaderOrFooterImageProperties>;

class THeaderOrFooterImageProperties : public TBaseImageProperties {
public:
    THeaderOrFooterImageProperties() { FPictureFlag = 1; }
    THeaderOrFooterImageProperties(const THeaderOrFooterAnchor &anchor, const TImageSettings &settings);
    std::u16string ClassName() const override { return u"THeaderOrFooterImageProperties"; }

    IBaseImageProperties ShallowCopy() const override {
        return std::make_shared<THeaderOrFooterImageProperties>(*this);
    }
    bool SameProperties(const TBaseImageProperties *other) const override;

    THeaderOrFooterAnchor Anchor;
};

IHeaderOrFooterImageProperties CreateHeaderOrFooterImageProperties();
IHeaderOrFooterImageProperties CreateHeaderOrFooterImageProperties(const THeaderOrFooterAnchor &anchor,
                                                                   const TImageSettings &settings);

class TImageProperties;
using IImageProperties = std::shared_ptr<TImageProperties>;

class TImageProperties : public TBaseImageProperties {
public:
    TImageProperties() = default;
    TImageProperties(const TClientAnchor &anchor, std::u16string fileName, std::u16string shapeName = u"");
    TImageProperties(const TClientAnchor &anchor, const TImageSettings &settings, std::u16string shapeName,
                     std::u16string altText, std::u16string title);
    std::u16string ClassName() const override { return u"TImageProperties"; }

    IBaseImageProperties ShallowCopy() const override { return std::make_shared<TImageProperties>(*this); }
    // Also copies the anchor and the shape options.
    IBaseImageProperties DeepCopy() const override;
    // The shape options take no part.
    bool SameProperties(const TBaseImageProperties *other) const override;

    // Rows and columns of the anchor shifted by one; EIntOverflow past the 32-bit range.
    IImageProperties IncrementedCopy() const;
    TImageProperties &IncrementInPlace();
    IImageProperties DecrementedCopy() const;
    TImageProperties &DecrementInPlace();

    TClientAnchor Anchor = TClientAnchor::Null();
    std::u16string ShapeName;
    std::u16string AltText;
    std::u16string Title;
    IShapeProperties ShapeOptions;

private:
    void Shift(int by);
};

IImageProperties CreateImageProperties(const TClientAnchor &anchor, std::u16string fileName);
IImageProperties CreateImageProperties(const TClientAnchor &anchor, const TImageSettings &settings,
                                       std::u16string shapeName, std::u16string altText, std::u16string title);

} // namespace sheet
