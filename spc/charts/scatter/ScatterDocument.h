// The scatter settings document: root KORSPCScatterCHART with Props (the TFormat properties in
// order), Shift_JIS on disk. Pen styles are written by their value names; the data-source
// password is stored protected, a readable one of another tool is taken as it stands.
#pragma once

#include "spc/charts/scatter/ScatterSettings.h"

#include <stdexcept>
#include <string>

class EScatterDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char *ScatterRootName = "KORSPCScatterCHART";

// The document's bytes; VerNo written as 460, the login empty with WebConnect.
std::string ScatterDocumentBytes(const TFormat &format);
void WriteScatterDocument(const TFormat &format, const std::string &path);
// The document over the defaults, with the version rules: FormColor from version 340, the hint
// and guide lines from 430, and below 1 the default decimals and no count. EScatterDocument on
// any failure.
TFormat ScatterDocumentFromText(const std::string &utf8Text);
TFormat ReadScatterDocument(const std::string &path);
