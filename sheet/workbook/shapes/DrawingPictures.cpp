// The pictures of a sheet drawing by picture index (the tables that show a picture, in drawing
// order), and the pictures of page headers and footers, found by the name of their section.
#include <algorithm>
#include <stdexcept>

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/OptTemplates.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

namespace {

constexpr int PictureOption = 0x0104;

// Gives the same container that TopContainer finds for an object, so pictures and objects can be
// matched by comparing pointers.
const TEscherContainerRecord *TopOf(const TEscherRecord *r) {
    const TEscherRecord *top = r ? r->TopLevelAncestor() : nullptr;
    return top && top->HoldsChildren() ? static_cast<const TEscherContainerRecord *>(top) : nullptr;
}

} // namespace

// The list is built and sorted anew on each call, so a picture index holds only until the drawing
// changes. Loops should call this once and keep the result, as the index conversions below do.
std::vector<TEscherOPTRecord *> TDrawing::Pictures() const {
    std::vector<TEscherOPTRecord *> pictures;
    for (TEscherOPTRecord *opt : FCache.Blips)
        if (opt->HasPictureBlip())
            pictures.push_back(opt);
    // The cache's own order is not the drawing order, so the key decides. Records with equal keys
    // keep their cache order, which keeps the indexes the same from one call to the next.
    std::stable_sort(pictures.begin(), pictures.end(), [](const TEscherOPTRecord *a, const TEscherOPTRecord *b) {
        return DrawingSortKey(*a) < DrawingSortKey(*b);
    });
    return pictures;
}

// Throws on a bad index and otherwise never returns null, so the methods below use the result
// without a check.
TEscherOPTRecord *TDrawing::PictureAt(int pictureIndex) const {
    const std::vector<TEscherOPTRecord *> pictures = Pictures();
    if (pictureIndex < 0 || pictureIndex >= static_cast<int>(pictures.size()))
        throw std::out_of_range("Index out of range");
    return pictures[static_cast<std::size_t>(pictureIndex)];
}

int TDrawing::BlipCount() const {
    return static_cast<int>(Pictures().size());
}

// Returns the first picture under the object's top container. If object 2 is a group with pictures
// 3 and 4, the answer is 3, and PictureIndexToObjectIndex gives 2 for both, so the two methods are
// not exact inverses.
int TDrawing::ObjectIndexToPictureIndex(int objectIndex) const {
    const TEscherContainerRecord *top = TopContainer(objectIndex);
    if (!top)
        return -1;
    const std::vector<TEscherOPTRecord *> pictures = Pictures();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (TopOf(pictures[i]) == top)
            return static_cast<int>(i);
    return -1;
}

// A bad index gives -1 here, where PictureAt would throw.
int TDrawing::PictureIndexToObjectIndex(int pictureIndex) const {
    const std::vector<TEscherOPTRecord *> pictures = Pictures();
    if (pictureIndex < 0 || pictureIndex >= static_cast<int>(pictures.size()))
        return -1;
    const TEscherContainerRecord *top = TopOf(pictures[static_cast<std::size_t>(pictureIndex)]);
    for (int i = 0; i < ObjectCount(); ++i)
        if (TopContainer(i) == top)
            return i;
    return -1;
}

void TDrawing::GetPictureData(int pictureIndex, TStream &stream, int &imageType) const {
    // Set before the lookup, so the caller's variable has a defined value even when PictureAt
    // throws.
    imageType = 8;
    PictureAt(pictureIndex)->SaveImage(stream, imageType, PictureOption);
}

// Empty data does not remove the picture but puts the blank image in its place. The type passed in
// is then ignored, because it has to match the bytes stored.
void TDrawing::SetPictureData(int pictureIndex, const TBytes &image, int imageType) {
    const bool blank = image.empty();
    PictureAt(pictureIndex)->SetImageData(blank ? BlankImage() : image, blank ? BlankImageType : imageType);
}

// Removes the whole top container, so a picture inside a group takes the group with it. The
// indexes of later pictures move down.
void TDrawing::DeletePicture(int pictureIndex) {
    DeleteTop(const_cast<TEscherContainerRecord *>(TopOf(PictureAt(pictureIndex))));
}

std::u16string TDrawing::GetPictureName(int pictureIndex) const {
    return PictureAt(pictureIndex)->ShapeName();
}

IImageProperties TDrawing::GetPictureProperties(int pictureIndex) const {
    const TEscherOPTRecord &opt = *PictureAt(pictureIndex);
    auto p = std::make_shared<TImageProperties>();
    // With an anchor of another kind the Anchor property keeps its initial value; the remaining
    // settings are still read.
    if (auto *a = dynamic_cast<const TEscherImageAnchorRecord *>(ClientAnchorOf(opt.Container())))
        p->Anchor = a->ToClientAnchor();
    ReadPictureSettings(opt, *p);
    return p;
}

void TDrawing::ReadPictureSettings(const TEscherOPTRecord &opt, TImageProperties &p) {
    p.ShapeName = opt.ShapeName();
    p.FileName = opt.ImageName();
    p.AltText = opt.AltText();
    p.Title = opt.Title;
    const TCropRect crop = opt.GetCropping();
    TCropArea area;
    area.CropFromTop = crop.Top;
    area.CropFromBottom = crop.Bottom;
    area.CropFromLeft = crop.Left;
    area.CropFromRight = crop.Right;
    p.SetCropArea(area);
    p.TransparentColor = opt.TransparentColor();
    p.Contrast = opt.Contrast();
    p.Brightness = opt.Brightness();
    p.Gamma = opt.Gamma();
    p.LockAspectRatio = opt.LockAspectRatio();
    p.Grayscale = opt.IsGrayscale();
    p.BiLevel = opt.IsBiLevel();
    p.PreferRelativeSize = opt.PreferRelativeResize();
    // These flags belong to the object record and not to the options. Without an owner object they
    // keep the defaults of p.
    if (const TMsObj *obj = opt.OwnerObject()) {
        p.Locked = obj->IsLocked();
        p.DefaultSize = obj->IsDefaultSize();
        p.Published = obj->IsPublished();
        p.Print = obj->IsPrinted();
        p.Disabled = obj->IsDisabled();
        p.AutoFill = obj->IsAutoFill();
        p.AutoLine = obj->IsAutoLine();
        p.AutoPict = obj->IsAutoPictSize();
    }
}

// Writes back only the anchor, the name and the alternative text; crop, colour and the other
// values in properties are not taken over. A missing anchor keeps the present one, but an empty
// name or text is written as given.
void TDrawing::SetPictureProperties(int pictureIndex, const TImageProperties &properties) {
    TEscherOPTRecord &opt = *PictureAt(pictureIndex);
    if (properties.Anchor.HasValue())
        if (auto *a = dynamic_cast<TEscherImageAnchorRecord *>(ClientAnchorOf(opt.Container())))
            a->AssignClientAnchor(properties.Anchor, FCache.Sheet);
    opt.SetShapeName(properties.ShapeName);
    opt.SetString(0x0381, properties.AltText);
}

// Section 0 with kind 1 gives LHFIRST, and section 4 with kind 2 gives CFEVEN. Any other kind
// gives the bare section name. A section outside 0 to 5 gives an empty name, which callers take as
// no such place.
std::u16string HeaderImageName(int kind, int section) {
    static const char16_t *const sections[] = {u"LH", u"CH", u"RH", u"LF", u"CF", u"RF"};
    if (section < 0 || section > 5)
        return {};
    std::u16string name = sections[section];
    if (kind == 1)
        name += u"FIRST";
    else if (kind == 2)
        name += u"EVEN";
    return name;
}

TEscherOPTRecord *TDrawing::FindHeaderImage(int kind, int section) const {
    const std::u16string name = HeaderImageName(kind, section);
    // Without this exit an empty name would match the first shape that has no name.
    if (name.empty())
        return nullptr;
    for (int i = 0; i < ObjectCount(); ++i) {
        TEscherOPTRecord *opt = OPTOfObject(i);
        // Case is ignored, and the lowest object index wins when a name occurs twice.
        if (opt && CaseInsensitiveComparer()->Equals(opt->ShapeName(), name))
            return opt;
    }
    return nullptr;
}

// Replaces the image and size of an existing picture, or adds a new shape under the section's
// name. FindHeaderImage later finds it by that name alone.
void TDrawing::SetHeaderImage(int kind, int section, const THeaderOrFooterAnchor &size, int imageType,
                              const TBytes &image, const TBaseImageProperties *props) {
    const bool blank = image.empty();
    const TBytes &bytes = blank ? BlankImage() : image;
    const int type = blank ? BlankImageType : imageType;
    // An existing shape keeps its other options; props are used only when a shape is created.
    if (TEscherOPTRecord *opt = FindHeaderImage(kind, section)) {
        opt->SetImageData(bytes, type);
        if (auto *a = dynamic_cast<TEscherHeaderAnchorRecord *>(ClientAnchorOf(opt->Container())))
            a->SetSize(static_cast<std::uint64_t>(size.Width), static_cast<std::uint64_t>(size.Height));
        return;
    }
    const std::u16string name = HeaderImageName(kind, section);
    // A section out of range ends here without an error and adds nothing.
    if (name.empty())
        return;
    auto container = NewSpContainer(nullptr);
    // The reference stays good after the container is moved into AttachShape, since only the
    // ownership changes hands. The options and the anchor are both built with this container as
    // parent, so it has to exist first.
    TEscherSpContainerRecord &c = *container;
    auto opt = CreatePictureOPT(bytes, type, props, &c, &FCache, FGroupCache, name);
    auto anchor = TEscherHeaderAnchorRecord::CreateWithSize(
        static_cast<std::uint64_t>(size.Width), static_cast<std::uint64_t>(size.Height), &c, &FCache, FGroupCache);
    AttachShape(std::move(container), 0, PictureFrameShapeType, std::move(opt), std::move(anchor), nullptr);
}

// False means that nothing was written to the stream; imageType is 8 in that case.
bool TDrawing::GetHeaderImage(int kind, int section, TStream &stream, int &imageType) const {
    imageType = 8;
    const TEscherOPTRecord *opt = FindHeaderImage(kind, section);
    if (!opt)
        return false;
    opt->SaveImage(stream, imageType, PictureOption);
    return true;
}

// Null means the section has no picture. The anchor is a plain width and height here, not a cell
// position as in GetPictureProperties.
IHeaderOrFooterImageProperties TDrawing::GetHeaderImageProperties(int kind, int section) const {
    const TEscherOPTRecord *opt = FindHeaderImage(kind, section);
    if (!opt)
        return nullptr;
    auto p = CreateHeaderOrFooterImageProperties();
    if (auto *a = dynamic_cast<const TEscherHeaderAnchorRecord *>(ClientAnchorOf(opt->Container())))
        p->Anchor = {static_cast<std::int64_t>(a->Width), static_cast<std::int64_t>(a->Height)};
    p->FileName = opt->ImageName();
    const TCropRect crop = opt->GetCropping();
    TCropArea area;
    area.CropFromTop = crop.Top;
    area.CropFromBottom = crop.Bottom;
    area.CropFromLeft = crop.Left;
    area.CropFromRight = crop.Right;
    p->SetCropArea(area);
    p->TransparentColor = opt->TransparentColor();
    p->Contrast = opt->Contrast();
    p->Brightness = opt->Brightness();
    p->Gamma = opt->Gamma();
    p->Grayscale = opt->IsGrayscale();
    p->BiLevel = opt->IsBiLevel();
    return p;
}

// Does nothing when the section has no picture, so it can be called without asking first.
void TDrawing::DeleteHeaderImage(int kind, int section) {
    if (TEscherOPTRecord *opt = FindHeaderImage(kind, section))
        DeleteTop(const_cast<TEscherContainerRecord *>(TopOf(opt)));
}

} // namespace sheet
