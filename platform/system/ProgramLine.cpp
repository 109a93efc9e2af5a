// Splitting a program's command line into its argument vector.
#include "platform/system/ProgramLine.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> argv;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::string arg;
        bool quoted = false;
        // A blank ends the argument only outside quotes; an unclosed quote runs to the end of the
        // line.
        for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
            char c = line[i];
            // Other backslashes stay as they are, so a\b keeps its own.
            if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                arg += '"';
                ++i;
            } else if (c == '"') {
                // Inside quotes, "say ""hi""" gives: say "hi".
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    ++i;
                } else
                    quoted = !quoted;
            } else
                arg += c;
        }
        // Pushed even when empty, so "" passes an empty argument.
        argv.push_back(std::move(arg));
    }
    return argv;
}
