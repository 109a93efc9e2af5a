// The connections the library hands out: a host gets a small number, never a pointer, so a
// number that a script or another process passes in is looked up and a wrong one is refused.
#pragma once

#include "building/viewer/editors/InterlockEdit.h"
#include "building/viewer/editors/SystemEdit.h"
#include "building/viewer/forms/BaPanelHost.h"

#include <cstdint>
#include <memory>

struct TBaConnection {
    std::unique_ptr<TKClientMas> Master;
    TBaPanelHost *Panels = nullptr; // owned by the master
    // The system settings and interlock panels a control embeds (EDIT_SYSTEM., EDIT_INTERLOCK.).
    std::unique_ptr<TFormSystem> System;
    std::unique_ptr<TFormInterlock> Interlock;
    ~TBaConnection() {
        Interlock.reset();
        System.reset();
    }
};

intptr_t AddBaConnection(TBaLink::TMode mode, const std::string &host, int port);
// Null for 0 and for a number that names no live connection.
TBaConnection *FindBaConnection(intptr_t handle);
void RemoveBaConnection(intptr_t handle);

// HKCU Software\Ryx\Korvane\BAServer "DefaultHost" ("localhost" when missing; "host:port" also
// names the port).
void DefaultBaHost(std::string &host, int &port);
