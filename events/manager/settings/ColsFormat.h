// Display texts of the event summary (element "Format"): the date formats of raise and recovery
// times and the texts shown for the four statuses.
#pragma once

#include <string>

class TColsFormat {
public:
    TColsFormat() { Clear(); }

    std::string fmtSDate; // EDateFormat: raise time
    std::string fmtRDate; // RDateFormat: recovery time
    std::string EString;  // EString: status "1", raised
    std::string RString;  // RString: status "3", back to normal
    std::string CString;  // IString: status "2", information
    std::string PString;  // PString: status "4", disabled

    void Clear();
};
