/*
 * Forwards both calls unchanged to the category functions of the viewer's model and returns their
 * result codes as they come.
 */
#include "panel/helpers/ComponentCategory.h"

#include "web/viewer/model/ComponentCategories.h"

HRESULT CreateComponentCategory(const std::string &categoryId, const std::string &description) {
    return RegisterComponentCategory(categoryId, description);
}

HRESULT RegisterClassInCategory(const std::string &classId, const std::string &categoryId) {
    return RegisterClassCategory(classId, categoryId);
}
