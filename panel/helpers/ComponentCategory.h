// The component-category helpers of the panel's registration, over the categories the registry
// stand-in keeps (HKCR "Component Categories" and a class's "Implemented Categories").
#pragma once

#include "platform/com/ComResult.h"

#include <string>

// Registers the category with locale 1033 and its description cut to 127 characters; the
// result code of the registration.
HRESULT CreateComponentCategory(const std::string &categoryId, const std::string &description);
// Records that the class implements the one category.
HRESULT RegisterClassInCategory(const std::string &classId, const std::string &categoryId);
