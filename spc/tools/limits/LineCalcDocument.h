// The control-limit tool's settings document (.kplc): XML with the root "root" holding COMMON,
// DB, DISP, DATE and GRID. The password is stored protected; a readable one is still accepted.
#pragma once

#include "spc/tools/limits/LineCalcData.h"

#include <stdexcept>
#include <string>

class ELineCalcDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document's bytes; GRID holds the data rows 1 to Rows.Count() - 1.
std::string LineCalcDocumentBytes(const TDataObject &data);
// A new document's state filled from the bytes (the decimal places keep decimals, as a new
// document does). ELineCalcDocument with the cause when the bytes are not such a document.
TDataObject LineCalcDocumentFromBytes(const std::string &bytes, int decimals = 0);

void WriteLineCalcDocument(const TDataObject &data, const std::string &path);
// ELineCalcDocument naming the cause (the path is named by the caller's message).
TDataObject ReadLineCalcDocument(const std::string &path, int decimals = 0);

// A date as the document writes it ("yyyy/mm/dd"); reading takes "y/m/d" with or without a time.
std::string DocumentDateText(TDateTime value);
