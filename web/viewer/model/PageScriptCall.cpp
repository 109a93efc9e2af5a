// Parsing a page call text and calling the function through the page's script object.
#include "web/viewer/model/PageScriptCall.h"

#include "platform/com/ClientSite.h"

#include <charconv>

namespace {

// Splits a call text into a function name and raw argument texts, then looks the name up in the
// page's script object and calls it. The quotes left on by the parser are what tells
// InvokePageFunction a string from a number. A failed parse or lookup answers false before a call
// is made.
std::string Trim(const std::string &s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The longest decimal number at the start of the text; 0 when there is none.
double LeadingNumber(const std::string &text) {
    const char *p = text.data(), *end = text.data() + text.size();
    // std::from_chars does not accept a leading plus sign.
    if (p != end && *p == '+')
        ++p;
    double value = 0;
    const auto result = std::from_chars(p, end, value);
    // A number out of range also gives 0; "12px" gives 12.
    return result.ec == std::errc() ? value : 0;
}

} // namespace

bool ParsePageCall(const std::string &callText, std::string &name, std::vector<std::string> &arguments) {
    const size_t open = callText.find('(');
    if (open == std::string::npos)
        return false;
    name = callText.substr(0, open);
    arguments.clear();
    std::string current;
    bool quoted = false;
    for (size_t i = open + 1; i < callText.size(); ++i) {
        const char c = callText[i];
        if (quoted) {
            // Commas and brackets inside quotes are plain text: f(1, "a,b") gives 1 and "a,b", the
            // latter with its quotes.
            current += c;
            quoted = c != '"';
        } else if (c == '"') {
            current += c;
            quoted = true;
        } else if (c == ',') {
            arguments.push_back(Trim(current));
            current.clear();
        } else if (c == ')') {
            arguments.push_back(Trim(current));
            break;
        } else {
            current += c;
        }
    }
    // f() leaves one empty argument, which stands for none.
    if (arguments.size() == 1 && arguments.front().empty())
        arguments.clear();
    return true;
}

bool InvokePageFunction(const TClientSite *clientSite, const std::string &name,
                        const std::vector<std::string> &arguments) {
    if (!clientSite)
        return false;
    TAutoPtr<TAutoObject> script = clientSite->PageScript();
    if (!script)
        return false;
    std::vector<TDispId> ids;
    if (!Succeeded(script->GetIDsOfNames({name}, ids)) || ids.empty())
        return false;
    std::vector<TVariant> args;
    for (const std::string &a : arguments) {
        // An argument without a closing quote loses just the first one, and a lone quote gives an
        // empty string.
        if (!a.empty() && a.front() == '"')
            args.emplace_back(a.size() >= 2 && a.back() == '"' ? a.substr(1, a.size() - 2) : a.substr(1));
        else
            args.emplace_back(LeadingNumber(a));
    }
    // The outcome of Invoke is not examined, so true means the call was made, not that it
    // succeeded.
    script->Invoke(ids.front(), DISPATCH_METHOD, args);
    return true;
}

bool CallPageScript(const TClientSite *clientSite, const std::string &callText) {
    std::string name;
    std::vector<std::string> arguments;
    if (!ParsePageCall(callText, name, arguments))
        return false;
    return InvokePageFunction(clientSite, name, arguments);
}
