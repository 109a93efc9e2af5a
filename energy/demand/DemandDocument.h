// The demand settings document: root "KorvaneDemand" with Common, Security, VELNOR, BASIC,
// Alarms and TagList; written whole, read by name with the fallbacks of each element.
#pragma once

#include "energy/demand/DemandSettings.h"

#include <stdexcept>
#include <string>

namespace Demand {

// A document that is no XML or lacks a required attribute; the message names what is wrong.
class EDemandDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The defaults a load starts from: colours, an empty caption, the alarms, the pattern and the
// basics, with DemandValue, bPeriDemand, ResetValue and LogKey kept; the special mode and the
// alert count off. withDocument also resets the other special-mode values.
TDemandSettings DemandDefaults(const TDemandSettings &previous, bool withDocument);

// The settings the document gives over the defaults of previous. full also reads ResetValue,
// LogKey and the tag list (kept from previous otherwise). EDemandDocumentError when the
// document cannot be used: the caller keeps what it had.
TDemandSettings ReadDemandDocument(const std::string &bytes, const TDemandSettings &previous, bool full = true);

// The whole record as one UTF-8 document.
std::string WriteDemandDocument(const TDemandSettings &settings);

} // namespace Demand
