// The line shape: its two points in the screen document and its end handles.
#include "web/viewer/model/shapes/CLine.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/ScreenArchive.h"

static CObject *CreateLine() {
    return new CLine;
}

const CRuntimeClass CLine::classCLine = {"CLine", 100, &CPicture::classCPicture, CreateLine};

CLine::CLine() {
    ReserveOutline(2);
    FOutlineCount = 2;
    FDevicePointCount = 2;
}

void CLine::Serialize(CScreenArchive &ar) {
    CPicture::Serialize(ar);
    if (ar.IsStoring()) {
        for (const TPoint &p : {FUnitOutline[0], FUnitOutline[1], FDeviceOutline[0], FDeviceOutline[1]})
            ar.WritePoint(p);
        return;
    }
    FUnitOutline[0] = ar.ReadPoint();
    FUnitOutline[1] = ar.ReadPoint();
    // The stored pixels stand until the next geometry pass maps the document points again.
    FDeviceOutline[0] = ar.ReadPoint();
    FDeviceOutline[1] = ar.ReadPoint();
}

void CLine::DrawHandles(TCanvas &dc, int shape) {
    // The ends stand in the frame's first and third handle points.
    FHandles[0] = FDeviceOutline[0];
    FHandles[2] = FDeviceOutline[1];
    for (const TPoint &p : {FHandles[0], FHandles[2]}) {
        if (shape == 1)
            dc.Ellipse(p.X - 4, p.Y - 4, p.X + 4, p.Y + 4);
        else
            dc.Rectangle(p.X - 4, p.Y - 4, p.X + 4, p.Y + 4);
    }
}
