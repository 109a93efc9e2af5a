// Parameters are taken in order; "/" and "-" both introduce an option, compared lower-cased;
// the last existing file named is the document.
#include "web/server/frontend/WebHostCommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A clean whole number, else 0.
int WholeNumber(const std::string &text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    return std::stoi(text);
}

} // namespace

TWebHostCommandLine ParseWebHostCommandLine(const std::vector<std::string> &args) {
    TWebHostCommandLine line;
    if (!args.empty()) {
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
        // Absolute paths begin with "/" here too: an existing file is a document first.
        std::error_code code;
        if (std::filesystem::is_regular_file(arg, code)) {
            line.Document = arg;
            continue;
        }
        if (arg[0] != '/' && arg[0] != '-')
            continue;
        std::string option = Lower(arg).substr(1);
        if (option == "start")
            line.Start = true;
        else if (option == "icon")
            line.Icon = true;
        else if (arg.size() > 3 && option[0] == 'w')
            line.WaitSeconds = WholeNumber(option.substr(1));
    }
    return line;
}
