// The panel command language: a command text and its parameter from a screen object, an event
// list, a menu, a window's close button or a control method, run against the panel view.
// Command words are fixed names at the start of the command, some followed by a window number
// and arguments; a TAB makes the command a list of command and parameter pairs; "LOGOFF;"
// logs the user off after the rest has run. Programs are started with an argument vector, never
// through a shell.
#pragma once

#include "panel/commands/PanelCommandTarget.h"

#include <array>
#include <cstdint>
#include <string>

// The window number at offset: "1" and a digit 0 to 6 is 10 to 16 (two characters), else one
// digit; -1 when there is none. width receives the characters taken.
int PanelWindowNumberAt(const std::string &command, std::size_t offset, std::size_t &width);

class TPanelCommands {
public:
    explicit TPanelCommands(TPanelCommandTarget &target) : FTarget(target) {}

    void RunPanelCommand(const TCommandSource &source, const std::string &command, const std::string &parameter);
    void ExecuteCommand(const TCommandSource &source, const std::string &command, const std::string &parameter);
    // At every timer tick of the view: runs each window's ShowFile that was held back more than
    // 500 ms ago.
    void RunDeferred();

    // ShowFile commands closer together than this for one window are held back.
    static constexpr std::uint64_t ShowFileGapMs = 300;
    static constexpr std::uint64_t DeferredAgeMs = 500;

private:
    struct TGuard {
        std::uint64_t Last = 0;
        std::string Command, Parameter;
        std::uint64_t Pending = 0;
    };

    void ShowFile(const TCommandSource &source, const std::string &command, const std::string &parameter);
    void ShowWindow(const TCommandSource &source, const std::string &command);
    void ExternalProgram(const std::string &command, const std::string &parameter);
    void End(const TCommandSource &source, const std::string &command, const std::string &parameter);
    void DefaultLang(const std::string &command);
    std::uint64_t Now();

    TPanelCommandTarget &FTarget;
    std::array<TGuard, 32> FGuards{};
};
