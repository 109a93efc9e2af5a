/*
 * Matches a program's arguments against the options it declared and writes the values straight
 * into the caller's variables. Flag, Text, Number and Operands must run before Parse; they store
 * references or a pointer, so those variables have to outlive it. Parse works from left to right
 * and stops at the first problem or request for help, leaving earlier assignments in place. Refuse
 * and Fail print to stderr and return an exit code, leaving it to the caller to end the program.
 */
#include "platform/system/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

bool TryParseWhole(const std::string &text, int low, int high, int &value) {
    int parsed = 0;
    const char *end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, parsed);
    // from_chars skips no spaces and takes no plus sign; comparing stop with end refuses trailing
    // characters, as in "12x". value changes only on success.
    if (text.empty() || error != std::errc() || stop != end || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

std::string FolderProblem(const std::string &folder) {
    std::error_code code;
    // The error_code overload reports trouble through its result instead of throwing.
    if (std::filesystem::is_directory(folder, code))
        return {};
    return std::filesystem::exists(folder, code) ? "\"" + folder + "\" is not a folder"
                                                 : "folder \"" + folder + "\" not found";
}

TCommandLine::TCommandLine(std::string program, std::string usage)
    : FProgram(std::move(program)), FUsage(std::move(usage)) {
    // Refuse prints the usage without adding a line break of its own.
    if (!FUsage.empty() && FUsage.back() != '\n')
        FUsage += '\n';
}

void TCommandLine::Flag(const std::string &name, bool &target) {
    FOptions.push_back({name, false, [&target](const std::string &) { return target = true; }});
}

void TCommandLine::Text(const std::string &name, std::string &target) {
    FOptions.push_back({name, true, [&target](const std::string &value) {
                            target = value;
                            return true;
                        }});
}

void TCommandLine::Number(const std::string &name, int &target, int low, int high) {
    FOptions.push_back({name, true, [&target, low, high](const std::string &value) {
                            // A refused number leaves target as it was, so a default set
                            // beforehand survives.
                            return TryParseWhole(value, low, high, target);
                        }});
}

void TCommandLine::Operands(std::vector<std::string> &target) {
    FOperands = &target;
}

int TCommandLine::Parse(int argc, char **argv) {
    return Parse(std::vector<std::string>(argv + 1, argv + argc));
}

int TCommandLine::Parse(const std::vector<std::string> &args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(FUsage.c_str(), stdout);
            std::fflush(stdout);
            return 0;
        }
        // A lone "-" is an operand, but "-5" is looked up as an option.
        if (arg.size() < 2 || arg[0] != '-') {
            if (!FOperands)
                return Refuse("unexpected argument \"" + arg + "\"");
            FOperands->push_back(arg);
            continue;
        }
        // "--name=value" is the same as "--name value".
        std::string name = arg, value;
        bool inlineValue = false;
        // Only names with two dashes are split, at the first "=": "--a=b=c" gives the value "b=c",
        // and "--a=" an empty one.
        if (std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        const TOption *option = nullptr;
        // No break on a match, so the last declaration of a repeated name wins.
        for (const TOption &candidate : FOptions)
            if (candidate.Name == name)
                option = &candidate;
        if (!option)
            return Refuse("unknown option " + name);
        if (!option->TakesValue) {
            if (inlineValue)
                return Refuse(name + " takes no value");
            option->Apply({});
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size())
                return Refuse(name + " needs a value");
            // The next argument is taken whatever it looks like, so "--low -5" works and "--name
            // --help" stores "--help".
            value = args[++i];
        }
        if (!option->Apply(value))
            return Refuse("malformed value \"" + value + "\" for " + name);
    }
    return -1;
}

int TCommandLine::Refuse(const std::string &message) const {
    std::fprintf(stderr, "%s: %s\n%s", FProgram.c_str(), message.c_str(), FUsage.c_str());
    return UsageExit;
}

int TCommandLine::Fail(const std::string &message) const {
    std::fprintf(stderr, "%s: %s\n", FProgram.c_str(), message.c_str());
    return 1;
}
