// The library of all preset shape geometries, read on first use from the embedded compressed copy
// of the published preset definitions. Its geometries are shared: copy one before changing it.
#pragma once

#include <string>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/shapes/ShapeGeometry.h"

namespace sheet {

using TShapeGeomDictionary = TuDictionary<std::u16string, TShapeGeomPtr>;

class TShapePresets {
public:
    static const TShapeGeomDictionary &Geometries();
    // The uncompressed definitions, as the library reads them.
    static TBytes DefinitionBytes();
    // Reads a definitions document of the same form (core error 0 when it is not one).
    static std::unique_ptr<TShapeGeomDictionary> ReadDefinitions(const TBytes &xml);
};

} // namespace sheet
