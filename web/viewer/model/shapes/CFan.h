// CFan: the pie sector of a screen document, an elliptic arc closed through the centre of its
// ellipse instead of along its chord. Its fields and drawing are the circular segment's.
#pragma once

#include "web/viewer/model/shapes/EllipseShapes.h"

class CFan : public CBow {
public:
    static const CRuntimeClass classCFan;

    const CRuntimeClass *GetRuntimeClass() const override { return &classCFan; }
    // The centre, then the first arc point again; the full ellipse (an end angle of exactly
    // two pi) stays the bare arc.
    void CloseOutline() override;
};
