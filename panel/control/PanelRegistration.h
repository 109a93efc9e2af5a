// Registration of the operator panel module: its classes with the ".kvp" document type (full-page
// viewer of "application/ryx-kvp"), and the two safety categories of the panel control.
#pragma once

#include "platform/com/ControlModule.h"

HRESULT RegisterPanelServer(const TControlModule &module, const void *address);
// Removes the classes; the document type and the categories stay registered.
HRESULT UnregisterPanelServer(const TControlModule &module);
