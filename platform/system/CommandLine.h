// The command line of the suite's programs: declared options, "--help" and "-h" answered with
// the usage on stdout, an unknown option or a malformed value refused with the usage on stderr.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TCommandLine {
public:
    // Exit code of a refused command line.
    static constexpr int UsageExit = 2;

    // usage is the whole text printed for --help, starting with "usage: ".
    TCommandLine(std::string program, std::string usage);

    void Flag(const std::string &name, bool &target);
    void Text(const std::string &name, std::string &target);
    // A whole number in [low, high].
    void Number(const std::string &name, int &target, int low, int high);
    // Arguments that are not options ("-" alone counts as one); refused when not accepted.
    void Operands(std::vector<std::string> &target);

    // -1 when the program goes on; otherwise the exit code to end with (0 after the usage).
    int Parse(const std::vector<std::string> &args);
    int Parse(int argc, char **argv);

    // Prints "program: message" and the usage on stderr; returns UsageExit.
    int Refuse(const std::string &message) const;
    // Prints "program: message" on stderr; returns 1.
    int Fail(const std::string &message) const;

private:
    struct TOption {
        std::string Name;
        bool TakesValue = false;
        std::function<bool(const std::string &)> Apply; // false: malformed value
    };

    std::string FProgram;
    std::string FUsage;
    std::vector<TOption> FOptions;
    std::vector<std::string> *FOperands = nullptr;
};

// Why a program cannot use the folder: "folder "DIR" not found", ""DIR" is not a folder";
// "" for a folder.
std::string FolderProblem(const std::string &folder);

// Whole decimal number in [low, high], else false ("12x", "", " 1" are refused).
bool TryParseWhole(const std::string &text, int low, int high, int &value);
