// Registration of the creatable shapes.
#include "web/viewer/model/shapes/ShapeClasses.h"

#include "web/viewer/model/shapes/CBox.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/EllipseShapes.h"

void RegisterShapeClasses() {
    for (const CRuntimeClass *cls : {&CBox::classCBox, &CChar::classCChar, &CCircle::classCCircle, &CBow::classCBow,
                                     &CArc::classCArc, &CArch::classCArch})
        RegisterRuntimeClass(cls);
}
