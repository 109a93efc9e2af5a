// The property tables the program gives each kind of new shape, parsed and linked to the shape
// container they are made for.
#pragma once

#include <memory>

#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {

// Offers one factory per kind of new shape, each handing the caller sole ownership of a finished
// property table. The image-bearing factories store the picture through the drawing caches and
// accept null for props, which is why a forward declaration of the properties class is enough
// here. Their trailing arguments run container, drawing cache, group cache, while the other
// factories take group cache, drawing cache, container; the pointer types differ, so a mix-up does
// not compile.
class TBaseImageProperties;

using TOptPtr = std::unique_ptr<TEscherOPTRecord>;

// Pictures store the image first ("BStore can't be null" without a blip store) and then take the
// settings of props that differ from a plain picture.
TOptPtr CreatePictureOPT(const TBytes &image, int imageType, const TBaseImageProperties *props,
                         TEscherContainerRecord *container, TEscherDwgCache *dwgCache,
                         TEscherDwgGroupCache *groupCache, const std::u16string &shapeName);
// Stores its image and applies props as CreatePictureOPT does; only the fixed entries around the
// image differ.
TOptPtr CreateControlOPT(const TBytes &image, int imageType, const TBaseImageProperties *props,
                         TEscherContainerRecord *container, TEscherDwgCache *dwgCache,
                         TEscherDwgGroupCache *groupCache, const std::u16string &shapeName);
// asIcon changes the value of a single entry, not the number of entries, and has no effect on how
// the image is stored.
TOptPtr CreateOleObjectOPT(const TBytes &image, int imageType, const TBaseImageProperties *props,
                           TEscherContainerRecord *container, TEscherDwgCache *dwgCache,
                           TEscherDwgGroupCache *groupCache, const std::u16string &shapeName, bool asIcon);

// The plain factories from here on store no image and take no name. Their tables hold just the
// fixed entries, and the container given becomes the parent of the new record.
TOptPtr CreateNoteOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache, TEscherContainerRecord *container);
TOptPtr CreateShapeOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache, TEscherContainerRecord *container);
TOptPtr CreateGroupOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache, TEscherContainerRecord *container);
TOptPtr CreateChartOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache, TEscherContainerRecord *container);
TOptPtr CreateAutoFilterDropDownOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                                    TEscherContainerRecord *container);
TOptPtr CreateCheckBoxOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                          TEscherContainerRecord *container);
TOptPtr CreateButtonOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                        TEscherContainerRecord *container);
TOptPtr CreateGroupBoxOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                          TEscherContainerRecord *container);
TOptPtr CreateLabelOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache, TEscherContainerRecord *container);
TOptPtr CreateComboBoxOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                          TEscherContainerRecord *container);
TOptPtr CreateListBoxOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                         TEscherContainerRecord *container);
TOptPtr CreateScrollControlOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                               TEscherContainerRecord *container);
// The drawing group's default properties.
TOptPtr CreateDefaultOPT(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                         TEscherContainerRecord *groupContainer);

} // namespace sheet
