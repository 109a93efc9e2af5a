// The p/np settings document: root KORSPCPNPCHART with Props (the TProps properties in order)
// and RuleProp (the rule entries up to the first empty one), Shift_JIS on disk. The data-source
// password is stored protected; a readable one from an older document is taken as it stands.
#pragma once

#include "spc/charts/pnp/PnPSettings.h"

#include <stdexcept>
#include <string>

// A document that cannot be read as a p/np settings document.
class EPnPDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char *PnPRootName = "KORSPCPNPCHART";
inline constexpr const char *PnPFileMissingText = "指定したファイルは見つかりませんでした";
inline constexpr const char *PnPReadFailedText = "定義ファイルの読み込みに失敗しました";

struct TPnPDocument {
    TProps Props;
    TPnPRuleTable Rules;
};

// The document's bytes (Shift_JIS). With WebDBConnect set the login is written empty.
std::string PnPDocumentBytes(const TPnPDocument &document);
// SaveParam: replaces the file; the file layer's exception when it cannot be written.
void WritePnPDocument(const TPnPDocument &document, const std::string &path);

// Reads the document into defaults: FormColor only from documents above version 339, every
// rule entry absent from RuleProp empty. EPnPDocument on any failure.
TPnPDocument PnPDocumentFromText(const std::string &utf8Text);
TPnPDocument ReadPnPDocument(const std::string &path);
