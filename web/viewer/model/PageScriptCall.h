// Calls of the hosting page's script functions from screen commands and user checks: a call
// text such as f(1,"a") is parsed into the function name and its arguments and made through the
// client site's page script object.
#pragma once

#include "platform/com/Variant.h"

#include <string>
#include <vector>

class TClientSite;

// The parsed call: quoted arguments keep their quotes, the others are trimmed texts. False for a
// text without "(".
bool ParsePageCall(const std::string &callText, std::string &name, std::vector<std::string> &arguments);
// True when the page knows the function and it was called.
bool CallPageScript(const TClientSite *clientSite, const std::string &callText);
// Quoted arguments go as strings without their quotes, the others as numbers (0 when they do
// not read as one); the function's result is not used.
bool InvokePageFunction(const TClientSite *clientSite, const std::string &name,
                        const std::vector<std::string> &arguments);
