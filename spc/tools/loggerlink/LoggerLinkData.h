// The data-logger link tool's settings: the control-chart settings file, the pattern of the
// received files it reads, the CSV field of the value and 100 rule entries; and its document
// (.kpmd): XML with the root KORSPCMELFDL holding SETTING1.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

namespace meldl {

constexpr int RuleEntries = 100;

struct TRuleParam {
    int RULENO = 0; // 0 = no rule
    std::string SUB, COMMENT;
    int LEVEL = 0; // 1 to 3: the log kind when the entry acts
    std::string EXEC;
    bool operator==(const TRuleParam &) const = default;
};

// Everything zero or empty until ResetSettings (a new document) or a load.
struct TDataObject {
    std::string XML;     // the control-chart settings file
    std::string FTPFile; // the wildcard pattern of the announced full path
    int DataCol = 0;     // the CSV field of the value, from 0
    std::array<TRuleParam, RuleEntries> Rules{};
    void ResetSettings();
    bool operator==(const TDataObject &) const = default;
};

class ELoggerLinkDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string LoggerLinkDocumentBytes(const TDataObject &data);
// A reset state filled from the bytes; a missing RULEn keeps its entry reset. ELoggerLinkDocument
// with the cause when the bytes are not such a document or an attribute is no integer.
TDataObject LoggerLinkDocumentFromBytes(const std::string &bytes);
void WriteLoggerLinkDocument(const TDataObject &data, const std::string &path);
TDataObject ReadLoggerLinkDocument(const std::string &path);

// The rule numbers and comments of a control-chart settings document into the entries of the
// same numbers (levels and commands stay); false, with data untouched, when it cannot be read.
bool ReadRulesFromChartFile(const std::string &path, std::array<TRuleParam, RuleEntries> &rules);

} // namespace meldl
