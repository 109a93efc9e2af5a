// Test archives made by Python's zipfile (the peer), and read back by it.
#pragma once

#include "testing/TempFolder.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// An archive of the entries in order, each deflated unless stored is set; texts are given
// in UTF-8 and written as Shift_JIS.
std::string PythonZip(const TTempFolder &temp, const std::vector<std::pair<std::string, std::string>> &entries,
                      bool stored = false);
// name -> UTF-8 text of every entry, as Python reads the archive (CRC checked).
std::map<std::string, std::string> PythonUnzip(const TTempFolder &temp, const std::string &archive);
