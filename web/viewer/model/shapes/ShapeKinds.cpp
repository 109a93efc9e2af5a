/*
 * Decides by exact dynamic type whether an object is one of the known shapes. A first pass
 * compares type_info addresses, a group then puts the same question to its members, and a last
 * pass compares by type equality. An object of a class derived from a listed one matches nothing
 * and gives false.
 */
#include "web/viewer/model/shapes/ShapeKinds.h"

#include "web/viewer/model/shapes/CBox.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLine.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/EllipseShapes.h"

#include <typeinfo>

bool IsPlainShape(const CData &object, bool textsToo) {
    static const std::type_info *const shapes[] = {&typeid(CBox),           &typeid(CFan),        &typeid(CLine),
                                                   &typeid(CLineGrap),      &typeid(CPolygon),    &typeid(CPolyLine),
                                                   &typeid(CPolySplinegon), &typeid(CPolySpline), &typeid(CCircle),
                                                   &typeid(CBow),           &typeid(CArc),        &typeid(CArch)};
    const std::type_info &type = typeid(object);
    // The same type is most often the same object; comparing names costs more.
    for (const std::type_info *shape : shapes)
        if (shape == &type)
            return true;
    if (type == typeid(CGroup)) {
        const auto &group = static_cast<const CGroup &>(object);
        // An empty group passes; one foreign member at any depth fails the whole group.
        for (int i = 0; i < group.MemberCount(); ++i)
            if (!IsPlainShape(*group.Member(i), textsToo))
                return false;
        return true;
    }
    if (textsToo && type == typeid(CChar))
        return true;
    // One type can have several type_info objects, as across shared libraries, so a miss by
    // address is not yet a no.
    for (const std::type_info *shape : shapes)
        if (*shape == type)
            return true;
    return false;
}
