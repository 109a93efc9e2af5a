// CLine: a straight line between two points, drawn with the picture base's line look, with
// arrowheads, flowing dashes and a level that shortens it from its start towards its end.
#pragma once

#include "web/viewer/model/shapes/CPicture.h"

class CLine : public TNeverFilled<CPicture> {
public:
    static const CRuntimeClass classCLine;

    CLine();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCLine; }
    // The picture base's fields, then the start and end in document units and in pixels.
    void Serialize(CScreenArchive &ar) override;
    // A handle around each end instead of the eight of the frame, round for shape 1.
    void DrawHandles(TCanvas &dc, int shape) override;
    bool IsOpenLine() override { return true; }
    bool SupportsArrows() override { return true; }

    // The two points live in the object's outline arrays: document units and pixels.
    TPoint &Start() { return FUnitOutline[0]; }
    TPoint &End() { return FUnitOutline[1]; }
    const TPoint &DisplayStart() const { return FDeviceOutline[0]; }
    const TPoint &DisplayEnd() const { return FDeviceOutline[1]; }
};
