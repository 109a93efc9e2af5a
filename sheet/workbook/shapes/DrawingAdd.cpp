// The skeleton of a sheet's first object, and the picture stored for pictures without data.
#include <stdexcept>

#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/OptTemplates.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Gives the containers built below their version and record id; the id is narrowed to 16 bits, and
// other header fields keep their defaults.
TEscherRecordHeader ContainerHeader(int id) {
    TEscherRecordHeader h;
    h.Pre = EscherContainerVersion;
    h.Id = static_cast<std::uint16_t>(id);
    return h;
}

} // namespace

// The bytes are built on the first call and shared by later ones, so a caller that needs to change
// them must take a copy.
const TBytes &BlankImage() {
    // A 40-byte bitmap header of one 24-bit pixel, then the white pixel and its padding.
    static const TBytes image = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    return image;
}

// Does nothing when root and patriarch both exist, so it can be called before each insertion.
void TDrawing::EnsureRoot() {
    if (Root() && Patriarch())
        return;
    if (!FGroupCache || !FGroupCache->Dgg)
        throw std::logic_error("DrawingGroup can't be null");
    // A root without a patriarch is refused rather than completed. Both checks precede NewDrawing,
    // so a failure here leaves no drawing id allocated.
    if (Root())
        RaiseXlsAdapterError(20);
    int drawingId = 0, firstShapeId = 0;
    FGroupCache->Dgg->NewDrawing(drawingId, firstShapeId);
    auto root = std::make_unique<TEscherContainerRecord>(ContainerHeader(EscherDgContainerId), FGroupCache, &FCache,
                                                         nullptr);
    TEscherContainerRecord *r = root.get();
    // FRoots owns the container; the cache holds only a plain pointer to it.
    FCache.Root = r;
    FRoots.push_back(std::move(root));
    // This record goes in before any shape, because the shape id below is drawn through FCache.Dg.
    r->Children.Add(TEscherDgRecord::CreateNew(drawingId, FGroupCache, &FCache, r, firstShapeId, 0));
    auto patriarch =
        std::make_unique<TEscherContainerRecord>(ContainerHeader(EscherSpgrContainerId), FGroupCache, &FCache, r);
    TEscherContainerRecord *p = patriarch.get();
    r->Children.Add(std::move(patriarch));
    // A group's own shape must be its first child, which is where FirstContainer looks for it.
    auto first = std::make_unique<TEscherSpContainerRecord>(ContainerHeader(EscherSpContainerId), FGroupCache,
                                                            &FCache, p);
    TEscherSpContainerRecord *c = first.get();
    c->Children.Add(TEscherSpgrRecord::CreateNew(FGroupCache, &FCache, c, 0, 0, 0, 0));
    c->Children.Add(TEscherSpRecord::CreateNew(0, SpGroup | SpPatriarch, c, &FCache, FGroupCache,
                                               static_cast<std::uint32_t>(FCache.Dg->NextShapeId())));
    p->Children.Add(std::move(first));
}

} // namespace sheet
