// What the monitor's settings window sees of the main window: the settings and the parameter
// file in use, read-only, and the reading of a parameter file.
#pragma once

#include "samples/rulemonitor/MonitorSettings.h"

#include <string>

class TParamHost {
public:
    virtual ~TParamHost() = default;
    virtual const TMonitorSettings &Settings() const = 0;
    virtual const std::string &ParamFile() const = 0;
    // Sets the parameter file in use and reads it; false (the reason shown, the settings kept)
    // when it does not read.
    virtual bool file_read(const std::string &path) = 0;
};
