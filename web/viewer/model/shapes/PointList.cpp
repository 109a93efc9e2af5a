// Reading and writing the point list of the polygon and spline shapes.
#include "web/viewer/model/shapes/PointList.h"

#include "web/viewer/model/CData.h"
#include "web/viewer/model/ScreenArchive.h"

#include <algorithm>

void SerializePointList(CScreenArchive &ar, CData &shape) {
    if (ar.IsStoring()) {
        const int count = std::min<int>(std::max(shape.FOutlineCount, 0), static_cast<int>(shape.FUnitOutline.size()));
        ar.WriteInt32(count);
        for (int i = 0; i < count; ++i)
            ar.WritePoint(shape.FUnitOutline[static_cast<size_t>(i)]);
        return;
    }
    const int32_t count = ar.ReadInt32();
    // The points are read before anything is sized, so that a damaged count ends the load at
    // the end of the data instead of in a huge allocation.
    std::vector<TPoint> points;
    for (int32_t i = 0; i < count; ++i)
        points.push_back(ar.ReadPoint());
    if (count > shape.FOutlineCapacity)
        shape.FOutlineCapacity = count;
    points.resize(static_cast<size_t>(shape.FOutlineCapacity));
    shape.FUnitOutline = std::move(points);
    shape.FDeviceOutline.resize(static_cast<size_t>(shape.FOutlineCapacity));
    shape.FOutlineCount = std::max(count, 0);
}
