// The polygon and polyline shapes: construction with room for 16 points and their stored form.
#include "web/viewer/model/shapes/CPolygon.h"

#include "web/viewer/model/shapes/PointList.h"

static CObject *CreatePolygon() {
    return new CPolygon;
}
static CObject *CreatePolyLine() {
    return new CPolyLine;
}

const CRuntimeClass CPolygon::classCPolygon = {"CPolygon", 100, &CPicture::classCPicture, CreatePolygon};
const CRuntimeClass CPolyLine::classCPolyLine = {"CPolyLine", 100, &CPolygon::classCPolygon, CreatePolyLine};

CPolygon::CPolygon() {
    FOutlineCapacity = InitialCapacity;
    FDeviceOutline.assign(InitialCapacity, TPoint{});
}

void CPolygon::Serialize(CScreenArchive &ar) {
    CPicture::Serialize(ar);
    SerializePointList(ar, *this);
}
