// The executor of panel commands: lists and "LOGOFF;", then the command words in their fixed
// order, the first that matches deciding.
#include "panel/commands/PanelCommands.h"

#include "platform/registry/Registry.h"
#include "platform/system/ProgramLine.h"

#include <cstdlib>

namespace {

// Folds only A to Z and leaves other bytes alone, so matching does not depend on the locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The command starts with word, letter case ignored, over the word's length.
bool StartsWith(const std::string &command, std::string_view word) {
    if (command.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(command[i]) != Lower(word[i]))
            return false;
    return true;
}

// Equal length plus a matching prefix means equal text, so trailing characters rule out a match
// that StartsWith would accept.
bool SameText(const std::string &a, std::string_view b) {
    return a.size() == b.size() && StartsWith(a, b);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal number at offset as the C library reads it (leading blanks and a sign allowed), 0
// when there is none.
int NumberAt(const std::string &text, std::size_t offset) {
    return offset < text.size() ? std::atoi(text.c_str() + offset) : 0;
}

std::string Trim(const std::string &text) {
    std::size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    std::size_t b = text.find_last_not_of(" \t");
    return text.substr(a, b - a + 1);
}

} // namespace

// Reads a window number from 0 to 16 and reports in width how many characters it took; -1 with
// width 0 means there is none. Two digits are tried first: "16" gives 16 with width 2, while "17"
// gives 1 with width 1 and leaves the 7 to the caller.
int PanelWindowNumberAt(const std::string &command, std::size_t offset, std::size_t &width) {
    width = 0;
    char c1 = offset < command.size() ? command[offset] : '\0';
    char c2 = offset + 1 < command.size() ? command[offset + 1] : '\0';
    if (c1 == '1' && c2 >= '0' && c2 <= '6') {
        width = 2;
        return 10 + (c2 - '0');
    }
    if (IsDigit(c1)) {
        width = 1;
        return c1 - '0';
    }
    return -1;
}

// In the guards 0 stands for "never" or "nothing pending", so a tick count of 0 is moved to 1.
std::uint64_t TPanelCommands::Now() {
    std::uint64_t now = FTarget.TickCount();
    return now == 0 ? 1 : now;
}

void TPanelCommands::RunPanelCommand(const TCommandSource &source, const std::string &command,
                                     const std::string &parameter) {
    // The rest runs first, so its commands still execute before the log-off. The prefix covers a
    // whole list: in "LOGOFF;" followed by tab-separated pairs, the log-off comes once, after the
    // last pair. The session is looked up only then, since the commands may have changed it.
    if (StartsWith(command, "LOGOFF;")) {
        RunPanelCommand(source, command.substr(7), parameter);
        if (FTarget.HasSecuritySession())
            FTarget.LogOff();
        return;
    }
    if (command.find('\t') == std::string::npos) {
        ExecuteCommand(source, command, parameter);
        return;
    }
    // command 1, TAB, parameter 1, TAB, command 2, TAB, parameter 2 ...
    std::string rest = command;
    // Each round takes one pair off the front. "ShowWindow3", TAB, TAB, "End5" runs ShowWindow3
    // with an empty parameter, then End5 without one. The parameter passed to this method is not
    // used for a list, and a pair with an empty command is skipped together with its parameter.
    while (!rest.empty()) {
        std::size_t tab = rest.find('\t');
        if (tab == std::string::npos) {
            ExecuteCommand(source, rest, {});
            break;
        }
        std::string cmd = rest.substr(0, tab);
        std::size_t next = rest.find('\t', tab + 1);
        std::string par;
        if (next == std::string::npos) {
            par = rest.substr(tab + 1);
            rest.clear();
        } else {
            par = rest.substr(tab + 1, next - tab - 1);
            rest = rest.substr(next + 1);
        }
        if (!cmd.empty())
            ExecuteCommand(source, cmd, par);
    }
}

void TPanelCommands::ExecuteCommand(const TCommandSource &source, const std::string &given,
                                    const std::string &givenParameter) {
    std::string command = given, parameter = givenParameter;
    if (command.empty())
        return;
    // The chosen pair replaces command and parameter and goes on through the chain below. It is
    // not split at tabs, and a choice that is itself "ShowMenu" matches nothing further down.
    if (StartsWith(command, "ShowMenu")) {
        auto chosen = FTarget.ShowMenu(source, parameter);
        if (!chosen)
            return;
        command = chosen->first;
        parameter = chosen->second;
    }
    std::size_t width = 0;
    // The number written after the command word wins, then the window the command came from. With
    // neither there is no value and the command does nothing. The offset is the length of the
    // word, such as 8 for "NextFile".
    auto target = [&](std::size_t offset) {
        int n = PanelWindowNumberAt(command, offset, width);
        if (n >= 0)
            return std::optional<int>(n);
        return source.Exists ? std::optional<int>(source.Window) : std::nullopt;
    };
    if (SameText(command, "ShowMelsecFP")) {
        if (!parameter.empty())
            FTarget.ShowMelsecPanel(parameter);
    } else if (StartsWith(command, "NextFile") || StartsWith(command, "PrevFile")) {
        if (FTarget.ViewBlocked())
            return;
        if (auto window = target(8))
            FTarget.StepHistory(*window, StartsWith(command, "NextFile") ? 1 : -1);
    } else if (StartsWith(command, "DefaultLang")) {
        DefaultLang(command);
    } else if (StartsWith(command, "PrintWindow")) {
        if (auto window = target(11))
            FTarget.PrintWindow(*window);
    } else if (StartsWith(command, "OpenIE")) {
        FTarget.OpenWithDesktop(parameter);
    } else if (StartsWith(command, "DbEdit")) {
        FTarget.EditData(source, parameter);
    } else if (StartsWith(command, "ShowFile")) {
        if (!FTarget.SourceBlocked(source))
            ShowFile(source, command, parameter);
    } else if (StartsWith(command, "ShowWindow")) {
        if (!FTarget.ViewBlocked())
            ShowWindow(source, command);
    } else if (StartsWith(command, "OneWindow") || StartsWith(command, "OtherWindow") ||
               StartsWith(command, "ShowModal")) {
        FTarget.OpenPopup(source, command, parameter);
    } else if (StartsWith(command, "ExternalProgram")) {
        ExternalProgram(command, parameter);
    } else if (StartsWith(command, "End")) {
        End(source, command, parameter);
    }
}

// "DefaultLang7" stores 7. Missing, non-numeric or out-of-range numbers leave the stored value as
// it is.
void TPanelCommands::DefaultLang(const std::string &command) {
    int n = NumberAt(command, 11);
    if (n < 1 || n > 32)
        return;
    try {
        TRegistry registry(THive::HKCU);
        if (registry.OpenKey("Software\\ryx\\Korvane\\KvTrans", true))
            registry.WriteInteger("DEFAULT_LANG", n);
    } catch (const std::exception &) {
        // The language is a preference of the other controls; a damaged hive leaves it.
    }
}

// Loads a document into a window, but at most one per ShowFileGapMs for each panel window. A
// request that comes too early is parked in the window's guard, where a newer one replaces it, so
// only the last of a burst survives for RunDeferred.
void TPanelCommands::ShowFile(const TCommandSource &source, const std::string &command,
                              const std::string &parameter) {
    std::size_t width = 0;
    int window = PanelWindowNumberAt(command, 8, width);
    if (window < 0) {
        if (!source.Exists)
            return;
        window = source.Window;
    }
    // Popup hosts have negative indexes and no guard slot, so their loads are not held back.
    if (window >= 0) {
        TGuard &guard = FGuards[window];
        std::uint64_t now = Now();
        if (guard.Last != 0 && now - guard.Last < ShowFileGapMs) {
            guard.Command = command;
            guard.Parameter = parameter;
            // Restarts the waiting time with each parked request. Last stays at the load that
            // really ran, so the gap is not stretched by the requests held back.
            guard.Pending = now;
            return;
        }
        // This load supersedes a parked request, which would otherwise run later and replace the
        // newer document.
        guard.Last = now;
        guard.Pending = 0;
        guard.Command.clear();
        guard.Parameter.clear();
    }
    // "rename",field,field,field,field,caption
    std::string args = command.substr(8 + width);
    std::string rename, caption;
    std::size_t quote = args.find('"');
    if (quote != std::string::npos) {
        std::size_t close = args.find('"', quote + 1);
        // Without a closing quote the search for a comma starts at the end and finds none, so both
        // rename and caption stay empty.
        std::size_t after = args.size();
        if (close != std::string::npos) {
            rename = args.substr(quote + 1, close - quote - 1);
            after = close + 1;
        }
        std::size_t pos = args.find(',', after);
        if (pos != std::string::npos) {
            ++pos;
            // Skips the four fields before the caption. In "main",a,b,c,d,Pump the loop stops at
            // Pump; the caption is all that remains, so it may contain commas itself. With too few
            // commas pos ends past the text and there is no caption.
            for (int field = 0; field < 4 && pos <= args.size(); ++field) {
                std::size_t comma = args.find(',', pos);
                if (comma == std::string::npos) {
                    pos = args.size() + 1;
                    break;
                }
                pos = comma + 1;
            }
            if (pos <= args.size())
                caption = Trim(args.substr(pos));
        }
    }
    // Only panel windows are shown here; a popup's host just gets the document.
    if (window >= 0)
        FTarget.ShowPanelWindow(window, 1);
    FTarget.LoadDocument(window, parameter, rename, caption);
}

void TPanelCommands::RunDeferred() {
    std::uint64_t now = Now();
    // One slot for each window number from 0 to 16.
    for (int i = 0; i < 17; ++i) {
        TGuard &guard = FGuards[i];
        if (guard.Pending == 0 || now - guard.Pending <= DeferredAgeMs)
            continue;
        // The guard is emptied before the command runs, because ShowFile works on the same slot
        // and may park the request again.
        std::string command = std::move(guard.Command), parameter = std::move(guard.Parameter);
        guard.Pending = 0;
        // The slot index serves as source, so a command without a number returns to its window.
        // "ShowFile3" sent from window 5 was parked in slot 3 and resolves to 3 again.
        ExecuteCommand(TCommandSource::Of(i), command, parameter);
    }
}

// Parses window and mode from adjoining digits: "ShowWindow122" is window 12 with mode 2,
// "ShowWindow32" window 3 with mode 2, and "ShowWindow17" window 1 with mode 7. Unlike
// PanelWindowNumberAt, a 0 here means the source's window, so "ShowWindow02" toggles that one.
void TPanelCommands::ShowWindow(const TCommandSource &source, const std::string &command) {
    char c1 = command.size() > 10 ? command[10] : '\0';
    char c2 = command.size() > 11 ? command[11] : '\0';
    int window;
    std::size_t modeAt = 11;
    if (c1 == '1' && c2 >= '0' && c2 <= '6') {
        window = 10 + (c2 - '0');
        modeAt = 12;
    } else if (c1 >= '1' && c1 <= '9') {
        window = c1 - '0';
    } else {
        if (!source.Exists)
            return;
        window = source.Window;
    }
    if (window <= -1)
        return;
    // No text after the window means show. Text that is not a number reads as 0 and therefore
    // hides.
    int mode = command.size() > modeAt ? NumberAt(command, modeAt) : 1;
    FTarget.ShowPanelWindow(window, mode);
}

void TPanelCommands::ExternalProgram(const std::string &command, const std::string &given) {
    int n = NumberAt(command, 15);
    // A copy, since PrepareProgram may rewrite it.
    std::string parameter = given;
    if (!FTarget.PrepareProgram(parameter))
        return;
    // No number, or one below 1, starts the parameter as a program line; "ExternalProgram1" hands
    // it to the desktop instead.
    if (n < 1) {
        std::vector<std::string> argv = SplitCommandLine(parameter);
        if (!argv.empty())
            FTarget.StartProgram(argv);
    } else if (!parameter.empty()) {
        FTarget.OpenWithDesktop(parameter);
    }
}

// Asks first if the command carries two quoted texts, then takes the first case that applies: exit
// code, numbered window, popup, source window. For End2"Close","Sure?" the dialog has title Close
// and question Sure?, and a yes hides window 2.
void TPanelCommands::End(const TCommandSource &source, const std::string &command, const std::string &parameter) {
    std::size_t q1 = command.find('"');
    if (q1 != std::string::npos) {
        std::size_t q2 = command.find('"', q1 + 1);
        std::string title = command.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
        std::string question;
        if (q2 != std::string::npos) {
            std::size_t q3 = command.find('"', q2 + 1);
            std::size_t q4 = q3 == std::string::npos ? std::string::npos : command.find('"', q3 + 1);
            if (q4 != std::string::npos)
                question = command.substr(q3 + 1, q4 - q3 - 1);
        }
        // If either text is missing or empty there is no dialog and the command goes ahead.
        if (!title.empty() && !question.empty() && !FTarget.Confirm(title, question))
            return;
    }
    // Only the first character counts, and the exit goes before a window number in the command.
    if (!parameter.empty() && parameter[0] >= '1' && parameter[0] <= '4') {
        FTarget.RequestExit(parameter[0] - '0');
        return;
    }
    std::size_t width = 0;
    int window = PanelWindowNumberAt(command, 3, width);
    if (window >= 0) {
        FTarget.ShowPanelWindow(window, 0);
        return;
    }
    if (!source.Exists)
        return;
    if (source.Window < 0) {
        FTarget.ClosePopup(source.Window);
        return;
    }
    // A panel window is not destroyed: it is hidden and its document replaced by an empty path.
    // The numbered case above hides without unloading.
    FTarget.ShowPanelWindow(source.Window, 0);
    FTarget.LoadDocument(source.Window, {}, {}, {});
}
