// Test helpers of the chart painting: the headless application the text drawing needs, and a
// folder that keeps the rendered pages for a look when KV_SPC_SNAPSHOTS names one.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Copies a rendered page into $KV_SPC_SNAPSHOTS when that is set.
void KeepSnapshot(const std::string &path);
