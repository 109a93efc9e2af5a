// Creating objects by class id or program id, as CoCreateInstance does: the process's own
// class objects first, then the module that the registration names, loaded once through
// DllGetClassObject and kept loaded until FreeUnusedModules finds it idle.
#pragma once

#include "platform/com/AutoObject.h"
#include "platform/com/ClassFactory.h"

#include <string>

// classIdOrProgId: "{...}" (or the bare GUID) or a program id. Failures: REGDB_E_CLASSNOTREG
// (nothing registered under the name), CO_E_DLLNOTFOUND (the module does not load),
// CO_E_ERRORINDLL (an export is missing), the module's own result when it does not serve the
// class or cannot create it; error says which, naming the class and the module.
HRESULT GetClassObject(const std::string &classIdOrProgId, TClassFactory *&factory, std::string &error);
HRESULT TryCreateObject(const std::string &classIdOrProgId, TAutoPtr<TAutoObject> &object, std::string &error);
// EAutomationError with that result and text.
TAutoPtr<TAutoObject> CreateObject(const std::string &classIdOrProgId);

// Resolves a program id or class id to the braced class id; false when neither is known.
bool TryResolveClassId(const std::string &classIdOrProgId, std::string &classId);

// Unloads the loaded modules whose DllCanUnloadNow answers S_OK.
void FreeUnusedModules();
