// Registration of the creatable shapes.
#include "web/viewer/model/shapes/ShapeClasses.h"

#include "web/viewer/model/shapes/CBox.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLine.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/EllipseShapes.h"

// Passes the address of each class's own descriptor to RegisterRuntimeClass, one call per class.
// These are the same fourteen classes that IsPlainShape recognises, CGroup and CChar included; a
// shape added only here would count as not plain, so DrawsInBands would answer false for it and
// for any group holding it.
void RegisterShapeClasses() {
    for (const CRuntimeClass *cls : {&CBox::classCBox, &CChar::classCChar, &CCircle::classCCircle, &CBow::classCBow,
                                     &CArc::classCArc, &CArch::classCArch})
        RegisterRuntimeClass(cls);
    RegisterRuntimeClass(&CPolygon::classCPolygon);
    RegisterRuntimeClass(&CPolyLine::classCPolyLine);
    RegisterRuntimeClass(&CPolySplinegon::classCPolySplinegon);
    RegisterRuntimeClass(&CPolySpline::classCPolySpline);
    RegisterRuntimeClass(&CLine::classCLine);
    RegisterRuntimeClass(&CLineGrap::classCLineGrap);
    RegisterRuntimeClass(&CGroup::classCGroup);
    RegisterRuntimeClass(&CFan::classCFan);
}
