// Test support of the multi chart's engine: item settings documents written with the control
// chart's own writer, a chart list over them, and SQLite data in a temporary folder.
#pragma once

#include "spc/controlchart/panel/PFormat.h"
#include "spc/multichart/engine/MControlChartCalc.h"
#include "testing/TempFolder.h"

#include <functional>
#include <string>
#include <vector>

// A settings document of the current version with a one-day first time width, automatic
// lines on all three charts and the switches the engine reads; edit adds what a test needs.
std::string WriteItemDoc(const TTempFolder &folder, const std::string &name,
                         const std::function<void(TPFormat &)> &edit);

// A chart list of the given item files and names.
std::string WriteChartList(const TTempFolder &folder, const std::string &name,
                           const std::vector<std::pair<std::string, std::string>> &items, bool latest = false);

// A CSV item: time in field 0, the values in fields 1 .. values.
void CsvItem(TPFormat &pf, const std::string &csv, int values);
