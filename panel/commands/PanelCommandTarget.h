// What the panel command executor acts on: the panel view with its windows and document hosts,
// the programs it starts, and the clock. The executor holds the language; the target the
// windows. A host is named by its window index (negative for a popup's host).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The document host a command came from: a panel window's (0 to 16), a popup's (negative),
// or none.
struct TCommandSource {
    bool Exists = false;
    int Window = 0;

    static TCommandSource None() { return {}; }
    static TCommandSource Of(int window) { return {true, window}; }
};

class TPanelCommandTarget {
public:
    virtual ~TPanelCommandTarget() = default;

    // The view's root owner window is disabled (a modal dialog runs over it).
    virtual bool ViewBlocked() = 0;
    // The top-level window holding the source host's window is disabled.
    virtual bool SourceBlocked(const TCommandSource &source) = 0;

    // 0 hides, 2 toggles, anything else shows and raises; then the keep-on-top rules.
    virtual void ShowPanelWindow(int window, int mode) = 0;
    virtual void LoadDocument(int window, const std::string &path, const std::string &rename,
                              const std::string &caption) = 0;
    // One history entry forward (1) or back (-1); the window's caption follows the host's.
    virtual void StepHistory(int window, int direction) = 0;
    virtual void PrintWindow(int window) = 0;
    // Closes the popup whose host has the (negative) index.
    virtual void ClosePopup(int window) = 0;

    // The Yes/No confirmation dialog, modal; true for the first button.
    virtual bool Confirm(const std::string &title, const std::string &question) = 0;
    // Closes every window shown modally by a command, then asks the container to end the screen.
    virtual void RequestExit(int code) = 0;

    // Commands whose windows live elsewhere in the panel; the pair chosen from a menu (no
    // value: nothing chosen).
    virtual std::optional<std::pair<std::string, std::string>> ShowMenu(const TCommandSource &source,
                                                                        const std::string &menuFile) = 0;
    virtual void ShowMelsecPanel(const std::string &text) = 0;
    virtual void OpenPopup(const TCommandSource &source, const std::string &command,
                           const std::string &parameter) = 0;
    virtual void EditData(const TCommandSource &source, const std::string &parameter) = 0;
    virtual bool HasSecuritySession() = 0;
    virtual void LogOff() = 0;

    // The parameter of "ExternalProgram" before it starts: in a browser page a report assistant
    // line becomes a report URL. False ends the command there.
    virtual bool PrepareProgram(std::string &parameter) {
        (void)parameter;
        return true;
    }
    // Starts a program with its argument vector; never through a shell.
    virtual void StartProgram(const std::vector<std::string> &argv) = 0;
    // Opens a file or URL with the desktop's default application.
    virtual void OpenWithDesktop(const std::string &fileOrUrl) = 0;

    // A millisecond tick count.
    virtual std::uint64_t TickCount() = 0;
};
