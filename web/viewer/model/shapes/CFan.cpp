// The pie sector: its outline closed through the centre.
#include "web/viewer/model/shapes/CFan.h"

#include <numbers>

static CObject *CreateFan() {
    return new CFan;
}

const CRuntimeClass CFan::classCFan = {"CFan", 100, &CBow::classCBow, CreateFan};

void CFan::CloseOutline() {
    if (FEndAngle == 2 * std::numbers::pi)
        return;
    // The unit outline is centred on the origin.
    const TPoint first = FUnitOutline.front();
    FUnitOutline.push_back({0, 0});
    FUnitOutline.push_back(first);
    FOutlineCount += 2;
}
