// Fills that carry a picture or a pattern: the picture with its bytes, names and effects, the
// picture fill that stretches or tiles it, and the two-colour pattern fill. Immutable once built
// (a picture fill only hands its fill mode over), with equality, ordering and hashes by value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/drawingml/FillStyles.h"

namespace sheet {

using TByteArray = std::vector<std::uint8_t>;

enum TBlipTransformType : int { bttUnknown = 0, bttColorChange = 1, bttAlphaModFix = 2 };

class TBlipTransform : public TZoduVerObject {
public:
    explicit TBlipTransform(int kind) : Kind(kind) {}
    virtual std::unique_ptr<TBlipTransform> Copy() const = 0;
    // A missing other gives 1; transforms of different kinds order by kind.
    virtual int CompareWith(const TBlipTransform *other) const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    // Two empty texts 0, an empty left text 1, an empty right text -1, else ordinal.
    static int CompareTexts(const std::u16string &a, const std::u16string &b);

    const int Kind;
};

// An effect element without a class of its own, written back as it was read.
class TUnknownBlipTransform : public TBlipTransform {
public:
    TUnknownBlipTransform(std::u16string elementName, std::u16string elementXml)
        : TBlipTransform(bttUnknown), ElementName(std::move(elementName)), ElementXml(std::move(elementXml)) {}
    std::u16string ClassName() const override { return u"TUnknownBlipTransform"; }
    std::unique_ptr<TBlipTransform> Copy() const override {
        return std::make_unique<TUnknownBlipTransform>(ElementName, ElementXml);
    }
    int CompareWith(const TBlipTransform *other) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const std::u16string ElementName;
    const std::u16string ElementXml;
};

class TColorChangeBlipTransform : public TBlipTransform {
public:
    TColorChangeBlipTransform(const TDrawingColor &from, const TDrawingColor &to, bool useAlpha)
        : TBlipTransform(bttColorChange), FromColor(from), ToColor(to), UseAlpha(useAlpha) {}
    std::u16string ClassName() const override { return u"TColorChangeBlipTransform"; }
    std::unique_ptr<TBlipTransform> Copy() const override {
        return std::make_unique<TColorChangeBlipTransform>(FromColor, ToColor, UseAlpha);
    }
    int CompareWith(const TBlipTransform *other) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const TDrawingColor FromColor;
    const TDrawingColor ToColor;
    const bool UseAlpha;
};

class TAlphaModFixBlipTransform : public TBlipTransform {
public:
    explicit TAlphaModFixBlipTransform(double amount) : TBlipTransform(bttAlphaModFix), Amount(amount) {}
    std::u16string ClassName() const override { return u"TAlphaModFixBlipTransform"; }
    std::unique_ptr<TBlipTransform> Copy() const override {
        return std::make_unique<TAlphaModFixBlipTransform>(Amount);
    }
    int CompareWith(const TBlipTransform *other) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const double Amount; // 1 = 100 %
};

// Transform slots; a slot may be empty. The list owns its transforms.
class TBlipTransformList : public TZoduVerObject {
public:
    using Slots = std::vector<std::unique_ptr<TBlipTransform>>;
    explicit TBlipTransformList(int count = 0) : FSlots(static_cast<size_t>(std::max(count, 0))) {}
    explicit TBlipTransformList(Slots items) : FSlots(std::move(items)) {}
    // Copies of the given transforms; empty slots stay empty.
    static std::unique_ptr<TBlipTransformList> CreateFrom(const std::vector<const TBlipTransform *> &transforms);
    std::u16string ClassName() const override { return u"TBlipTransformList"; }

    std::unique_ptr<TBlipTransformList> Copy() const;
    int Count() const { return static_cast<int>(FSlots.size()); }
    const TBlipTransform *GetItem(int index) const; // ERangeError outside the slots
    // A list one slot longer with the transform in the last slot. Without clone the new list takes
    // the old one's transforms over; with clone it holds copies and the old list frees its own.
    static std::unique_ptr<TBlipTransformList> Append(std::unique_ptr<TBlipTransformList> list,
                                                      std::unique_ptr<TBlipTransform> transform);
    static std::unique_ptr<TBlipTransformList> Append(std::unique_ptr<TBlipTransformList> list,
                                                      const TBlipTransform *transform);

    static bool ListsEqual(const TBlipTransformList *a, const TBlipTransformList *b);
    static int CompareLists(const TBlipTransformList *a, const TBlipTransformList *b);
    int GetHashCode() const override;

private:
    Slots FSlots;
};

class TBlipPhotoLayer : public TZoduVerObject {
public:
    TBlipPhotoLayer(const TByteArray &data, std::u16string targetName, std::u16string contentType,
                    const TBlipTransformList *transforms)
        : Data(data), TargetName(std::move(targetName)), ContentType(std::move(contentType)),
          Transforms(transforms ? transforms->Copy() : nullptr) {}
    std::u16string ClassName() const override { return u"TBlipPhotoLayer"; }
    std::unique_ptr<TBlipPhotoLayer> Copy() const {
        return std::make_unique<TBlipPhotoLayer>(Data, TargetName, ContentType, Transforms.get());
    }

    const TByteArray Data;
    const std::u16string TargetName;
    const std::u16string ContentType;
    const std::unique_ptr<TBlipTransformList> Transforms;
};

enum TBlipCompression : int { bcEmail = 0, bcHqPrint = 1, bcNone = 2, bcPrint = 3, bcScreen = 4 };
// The state's name in a blip's "cstate" attribute (none for bcNone), and back; a name that is none
// of them is bcNone.
const char16_t *BlipCompressionName(int compression);
int BlipCompressionOfName(std::u16string_view name);

class TBlip;
using IBlip = std::shared_ptr<const TBlip>;

class TBlip : public TRefCountObject {
public:
    // The data is copied, transforms and photo layer are cloned.
    TBlip(int compression, const TByteArray &data, std::u16string targetName, std::u16string contentType,
          const TBlipTransformList *transforms = nullptr, int storeIndex = -1,
          const TBlipPhotoLayer *photoLayer = nullptr, std::vector<std::u16string> extensionXml = {});
    std::u16string ClassName() const override { return u"TBlip"; }

    IBlip Copy() const;
    // A missing or foreign other gives -1.
    int CompareWith(const TZoduVerObject *other) const;
    // Photo layer, store index and extension XML take no part in equality and hash.
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const int Compression;
    const TByteArray Data;
    const std::u16string TargetName;
    const std::u16string ContentType;
    const std::unique_ptr<TBlipTransformList> Transforms;
    const int StoreIndex; // -1: the picture carries its own data
    const std::unique_ptr<TBlipPhotoLayer> PhotoLayer;
    const std::vector<std::u16string> ExtensionXml;
};

IBlip CreateBlip(int compression, const TByteArray &data, std::u16string targetName, std::u16string contentType,
                 const TBlipTransformList *transforms = nullptr, int storeIndex = -1,
                 const TBlipPhotoLayer *photoLayer = nullptr, std::vector<std::u16string> extensionXml = {});

class TBlipFillMode : public TZoduVerObject {
public:
    virtual int CompareWith(const TBlipFillMode *) const { return 0; }
    virtual std::unique_ptr<TBlipFillMode> Copy() const = 0;
};

class TBlipFillStretch : public TBlipFillMode {
public:
    explicit TBlipFillStretch(const TDrawingRelativeRect &fillRect = {}) : FillRect(fillRect) {}
    std::u16string ClassName() const override { return u"TBlipFillStretch"; }
    std::unique_ptr<TBlipFillMode> Copy() const override { return std::make_unique<TBlipFillStretch>(FillRect); }
    int CompareWith(const TBlipFillMode *other) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const TDrawingRelativeRect FillRect;
};

class TBlipFillTile : public TBlipFillMode {
public:
    TBlipFillTile(int alignment = 0, int flip = fmNone, TDrawingCoordinate offsetX = {},
                  TDrawingCoordinate offsetY = {}, double scaleX = 1, double scaleY = 1)
        : Alignment(alignment), Flip(flip), OffsetX(offsetX), OffsetY(offsetY), ScaleX(scaleX), ScaleY(scaleY) {}
    std::u16string ClassName() const override { return u"TBlipFillTile"; }
    std::unique_ptr<TBlipFillMode> Copy() const override {
        return std::make_unique<TBlipFillTile>(Alignment, Flip, OffsetX, OffsetY, ScaleX, ScaleY);
    }
    int CompareWith(const TBlipFillMode *other) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const int Alignment; // TDrawingRectAlign
    const int Flip;      // TFlipMode
    const TDrawingCoordinate OffsetX, OffsetY;
    const double ScaleX, ScaleY; // 1 = 100 %
};

inline const TBlipFillTile *AsBlipFillTile(const TBlipFillMode *mode) {
    return dynamic_cast<const TBlipFillTile *>(mode);
}

class TBlipFill;
using IBlipFill = std::shared_ptr<TBlipFill>;

class TBlipFill : public TFillStyle {
public:
    // The picture is copied, the fill mode taken over.
    TBlipFill(int dpi, bool rotateWithShape, const IBlip &blip, const NullableTDrawingRelativeRect &sourceRect,
              std::unique_ptr<TBlipFillMode> fillMode);
    std::u16string ClassName() const override { return u"TBlipFill"; }

    // Shares the picture, copies the fill mode.
    IBlipFill ShallowCopy() const;
    TFillStylePtr Clone() const override { return ShallowCopy(); }
    int CompareTo(const TFillStyle *other) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    int Dpi() const { return FDpi; }
    bool RotateWithShape() const { return FRotateWithShape; }
    const IBlip &Blip() const { return FBlip; }
    const NullableTDrawingRelativeRect &SourceRect() const { return FSourceRect; }
    const TBlipFillMode *FillMode() const { return FFillMode.get(); }
    // The caller owns the mode from then on.
    std::unique_ptr<TBlipFillMode> DetachFillMode() { return std::move(FFillMode); }

private:
    struct TShared {};
    TBlipFill(TShared, int dpi, bool rotateWithShape, IBlip blip, const NullableTDrawingRelativeRect &sourceRect,
              std::unique_ptr<TBlipFillMode> fillMode);
    int FDpi;
    bool FRotateWithShape;
    IBlip FBlip;
    NullableTDrawingRelativeRect FSourceRect;
    std::unique_ptr<TBlipFillMode> FFillMode;
};

IBlipFill CreateBlipFill(int dpi, bool rotateWithShape, const IBlip &blip,
                         const NullableTDrawingRelativeRect &sourceRect, std::unique_ptr<TBlipFillMode> fillMode);

class TPatternFill;
using IPatternFill = std::shared_ptr<const TPatternFill>;

class TPatternFill : public TFillStyle {
public:
    TPatternFill(const TDrawingColor &foreground, const TDrawingColor &background, int pattern)
        : TFillStyle(ftPattern), ForegroundColor(foreground), BackgroundColor(background), Pattern(pattern) {}
    std::u16string ClassName() const override { return u"TPatternFill"; }
    TFillStylePtr Clone() const override {
        return std::make_shared<TPatternFill>(ForegroundColor, BackgroundColor, Pattern);
    }
    int CompareTo(const TFillStyle *other) const override;
    TFillStylePtr ResolvePlaceholder(const TDrawingColor &base) const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    const TDrawingColor ForegroundColor;
    const TDrawingColor BackgroundColor;
    const int Pattern; // preset pattern number; the binary format's pattern fill is 1
};

IPatternFill CreatePatternFill(const TDrawingColor &foreground, const TDrawingColor &background, int pattern);

// A picture's contrast (16.16, 1.0 unchanged) and brightness (16.16, -0.5..0.5) as the contrast
// and brightness fractions (-1..1, 0 unchanged) of a DrawingML luminance change, and back.
double LumContrastOfPicture(std::int32_t contrast);
double LumBrightnessOfPicture(std::int32_t brightness);
std::int32_t PictureContrastOfLum(double contrast);
std::int32_t PictureBrightnessOfLum(double brightness);

} // namespace sheet
