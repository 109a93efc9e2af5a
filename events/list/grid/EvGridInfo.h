// The event list's settings document (.kgr): XML with the root "EvGridInfo" and the elements
// DB, Security, Server and Column, every value an attribute. One routine reads and writes it,
// so both directions keep the same names and orders.
#pragma once

#include "events/list/grid/ColDef1.h"
#include "events/list/grid/EvGridParam.h"

#include <stdexcept>
#include <string>

// A settings document that cannot be read: not XML, or a required attribute missing or unreadable.
class EEvGridError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// write: builds the document from settings and definitions into stream (replacing it).
// Otherwise reads stream into them and answers false when there is no "EvGridInfo" root; the
// definitions are replaced, and those read before a failure stay. Parse failures raise
// EEvGridError beginning "it cannot be read ", failures of an element EEvGridError naming it.
bool LoadEvGridInfo(TEvGridParam &settings, TColDefList &definitions, bool write, std::string &stream);
