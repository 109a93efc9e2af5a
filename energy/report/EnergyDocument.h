// The energy report's settings document: root "KvEMS" with DB, Look, Items, Compare, STACKED
// and OPTIONS, read group by group.
#pragma once

#include "energy/report/EnergySettings.h"

#include <stdexcept>
#include <string>

namespace Energy {

// A document that is no XML, has another root, or lacks a required attribute; the message
// names what is wrong.
class EEnergyDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings the document gives, starting from the defaults; a group that fails keeps the
// defaults of its later members. EEnergyDocumentError for a document that cannot be used:
// the caller then keeps the settings it had.
TEnergySettings ReadEnergyDocument(const std::string &bytes);

} // namespace Energy
