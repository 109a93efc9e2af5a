// The save path of a report written by command switch: the template's save pattern with the
// date filled in (or a file name given literally), its folder made, and an optional sequence
// number after the name.
#pragma once

#include <string>

#include "platform/system/DateTime.h"

namespace sheet {

// "{YYYY}", "{YY}", "{MM}" and "{DD}" (any letter case) replaced by the date's fields.
std::string ExpandReportPattern(const std::string &pattern, TDateTime date);

// Folder and name of fileName (taken literally) or of the expanded pattern; the folder is made
// with its parents (std::runtime_error naming it when it cannot be). With sequence the first of
// name001 .. name999 that does not exist is chosen, else name999.
std::string MakeReportFileName(const std::string &pattern, bool sequence, const std::string &extension,
                               const std::string &fileName, TDateTime date);

} // namespace sheet
