// Registration of the viewer module: its classes with the ".kda" document type (full-page
// viewer of "application/ryx-kda"), and the two safety categories of the control.
#pragma once

#include "platform/com/ControlModule.h"

HRESULT RegisterViewerServer(const TControlModule &module, const void *address);
// Removes the classes; the document type and the categories stay registered.
HRESULT UnregisterViewerServer(const TControlModule &module);
