// The trend definition document type (".kdt", "application/ryx-kdt") of the trend monitor: its
// class entries in the registry stand-in and its freedesktop MIME package and .desktop entry.
#pragma once

#include <string>

// Registers the type to open with program; errors are swallowed.
void RegisterTrendFileType(const std::string &program);
void UnregisterTrendFileType();
// The freedesktop files the registration writes.
std::string TrendMimePackagePath();
std::string TrendDesktopEntryPath();
