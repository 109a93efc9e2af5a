// The drawing objects of a sheet as layout and drawing code reaches them, whatever holds them.
// Indexes are 1-based; an object path ("\\", "@" or "|" first) names an object by name or nesting.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sheet/model/core/Streams.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

class IEmbeddedObjects {
public:
    virtual ~IEmbeddedObjects() = default;
    virtual std::shared_ptr<TObjectProperties> ObjectPropertiesAt(int objectIndex, bool withShapeOptions) = 0;
    virtual void SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) = 0;
    virtual void SetObjectRichText(int objectIndex, std::u16string_view objectPath, const TRichString &text) = 0;
    virtual void SetObjectTextFromHtml(int objectIndex, std::u16string_view objectPath, std::u16string_view html) = 0;
    virtual void DeleteObjectByPath(int objectIndex) = 0;
    // Adds a picture; the new object's index.
    virtual int PlaceImage(const TBytes &data, int imageType, const TImageProperties &properties) = 0;
    virtual int ObjectCount() = 0;
};

} // namespace sheet
