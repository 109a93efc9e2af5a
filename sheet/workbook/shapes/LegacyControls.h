// What a package read with its form controls tells the drawing beside their own descriptions:
// the shapes of the sheet's legacy drawing and the control definitions, both by shape id.
#pragma once

#include <optional>

#include "sheet/model/formats/drawing/ObjectProperties.h"

namespace sheet {

class ILegacyControls {
public:
    virtual ~ILegacyControls() = default;
    // The legacy drawing's shape with that id; none when it has none.
    virtual IObjectProperties LegacyShape(int id) const = 0;
    virtual void MarkLegacyShapeUsed(int id) = 0;
    virtual bool HasControlDefinition(int id) const = 0;
    // Applies the definition with that id to object and answers whether it defines a control
    // (rather than an embedded object); nothing when there is no such definition.
    virtual std::optional<bool> ApplyControlDefinition(int id, TObjectProperties &object) const = 0;
};

} // namespace sheet
