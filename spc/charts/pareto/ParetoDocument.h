// The Pareto settings document: root KORSPCPARETOCHART with Props (the properties of TFormat1
// in order) and LookUp (the code table up to its first empty entry), Shift_JIS on disk. The
// data-source password is stored protected; a readable one from an older document is taken.
#pragma once

#include "spc/charts/pareto/ParetoSettings.h"

#include <stdexcept>
#include <string>

// A document that cannot be read as a Pareto settings document.
class EParetoDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char *ParetoRootName = "KORSPCPARETOCHART";

// The document's bytes (Shift_JIS) and the file written from them.
std::string ParetoDocumentBytes(const TFormat1 &settings);
void WriteParetoSettings(const TFormat1 &settings, const std::string &path);
// Reads Props and LookUp into a fresh object; EParetoDocument on any failure.
TFormat1 ParetoSettingsFromText(const std::string &utf8Text);
TFormat1 ReadParetoSettings(const std::string &path);
