// Parameters are taken in order; "/" and "-" both introduce an option, compared lower-cased;
// the last file named is the document. An absolute path begins with "/" too: a parameter that
// names an existing file, or has a further "/", is a path.
#include "web/server/frontend/WebHostCommandLine.h"
#include "web/server/frontend/WebHostSettings.h"

#include "platform/system/CommandLine.h"
#include "platform/system/DocumentError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

const char *const WebHostUsage = "usage: KvWebHost [DOCUMENT.kvw] [/start] [/icon] [/wN]\n"
                                 "       KvWebHost /REGSERVER | /UNREGSERVER\n"
                                 "  /start    start the server once the window exists\n"
                                 "  /icon     start hidden in the notification area\n"
                                 "  /wN       wait N seconds before /start takes effect\n"
                                 "  Options may begin with \"-\" as well; -h or --help prints this text.\n";

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char has for UTF-8 bytes where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Expects a non-empty arg. "/home/a.kvw" is a path by its second slash, while "/start" is one only
// if such a file exists; an argument beginning with "-" has to exist as well. The error_code
// overload reports a failed lookup as false instead of throwing.
bool IsPath(const std::string &arg) {
    std::error_code code;
    return std::filesystem::exists(arg, code) || (arg[0] != '-' && arg.find('/', 1) != std::string::npos);
}

} // namespace

TWebHostCommandLine ParseWebHostCommandLine(const std::vector<std::string> &args) {
    TWebHostCommandLine line;
    if (!args.empty()) {
        // Registration counts only as the first parameter, and whatever follows it is not looked
        // at.
        std::string first = Lower(args[0]);
        if (first == "/regserver")
            line.Registration = TWebHostRegistration::Register;
        else if (first == "/unregserver")
            line.Registration = TWebHostRegistration::Unregister;
        if (line.Registration != TWebHostRegistration::None)
            return line;
    }
    for (const std::string &arg : args) {
        if (arg.empty())
            continue;
        // Compared as typed, before the lower-casing below, so "-H" ends as an unknown option.
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            line.Help = true;
            return line;
        }
        if ((arg[0] != '/' && arg[0] != '-') || IsPath(arg)) {
            // Each further file overwrites both Document and DocumentError, so the result
            // describes the last one. Parsing goes on after a bad document, because main reports
            // an option error first.
            line.Document = arg;
            std::error_code code;
            if (std::filesystem::is_regular_file(arg, code))
                line.DocumentError = SettingsFileProblem(arg);
            else if (!std::filesystem::exists(arg, code))
                line.DocumentError = SettingsFileNotFound(arg);
            else
                line.DocumentError = DocumentOpenError(arg, WebSettingsKind, "");
            continue;
        }
        std::string option = Lower(arg).substr(1);
        if (option == "start") {
            line.Start = true;
        } else if (option == "icon") {
            // "/w30" gives 30. The digit test sends "/w" and "/wait" on to the unknown option
            // message instead of calling them a malformed wait.
            line.Icon = true;
        } else if (option.size() > 1 && option[0] == 'w' && std::isdigit(static_cast<unsigned char>(option[1]))) {
            // The upper limit also keeps main's WaitSeconds * 1000 within int: 86400 gives
            // 86,400,000.
            if (!TryParseWhole(option.substr(1), 0, 86400, line.WaitSeconds)) {
                line.Error = "malformed wait " + arg + " (seconds from 0 to 86400)";
                return line;
            }
        } else {
            // Quotes the parameter as it was typed, not its lower-cased form.
            line.Error = "unknown option " + arg;
            return line;
        }
    }
    return line;
}
