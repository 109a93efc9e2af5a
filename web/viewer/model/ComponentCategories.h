// Component categories of the viewer control's registration: the control declares itself safe
// for scripting and for initialisation from persistent data, in the registry stand-in's class
// root as the platform's categories manager keeps them.
#pragma once

#include "platform/com/ComResult.h"

#include <string>

extern const char *const CATID_SafeForScripting;
extern const char *const CATID_SafeForInitializing;

// Registers the category with locale 1033 and the description cut to 127 characters.
HRESULT RegisterComponentCategory(const std::string &categoryId, const std::string &description);
// Records that the class implements the category.
HRESULT RegisterClassCategory(const std::string &classId, const std::string &categoryId);
// Both categories and the class in both, stopping at the first failure.
HRESULT RegisterSafetyCategories(const std::string &classId);
