// CPolygon and CPolyLine: a closed shape through any number of document points, and the same
// point list drawn as an open line with no fill and with arrowheads. Looks, states, level and
// drawing are the picture base's.
#pragma once

#include "web/viewer/model/shapes/CPicture.h"

class CPolygon : public CPicture {
public:
    static const CRuntimeClass classCPolygon;
    static constexpr int InitialCapacity = 16;

    CPolygon();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCPolygon; }
    // The picture base's fields, then the point count and the points.
    void Serialize(CScreenArchive &ar) override;
};

class CPolyLine : public TNeverFilled<CPolygon> {
public:
    static const CRuntimeClass classCPolyLine;

    const CRuntimeClass *GetRuntimeClass() const override { return &classCPolyLine; }
    bool SupportsArrows() override { return true; }
};
