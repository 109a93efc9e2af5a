// The command line of KvControlHost: what to open, and the steps to run on it in the order
// they were given (property puts, the document's SRC, method calls).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class EHostUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct THostStep {
    enum TKind { Put, Invoke, Document } Kind = Put;
    std::string Name;              // property or method
    std::string Value;             // Put: the value text
    std::vector<std::string> Args; // Invoke: the argument texts
};

struct TControlHostOptions {
    std::string Target;   // program id or class id ("" when a document chooses the class)
    std::string Document; // path or URL of a full-page document
    std::string MimeType; // chooses the class instead of the document's extension
    std::optional<std::string> Location;
    std::vector<THostStep> Steps;
    int Width = 0, Height = 0; // 0: the control's own size
    std::string Snapshot;      // PNG file
    int SettleMs = 0;          // time the control runs before the snapshot
    bool Members = false;      // list the members and exit
    bool Exit = false;         // run the steps and exit without a window
    bool Events = false;       // print the events the control fires
    std::string Register, Unregister;
    bool Desktop = false;
    bool Help = false;
};

// EHostUsage with the reason for a command line that makes no sense.
TControlHostOptions ParseHostOptions(const std::vector<std::string> &args);
// "METHOD[:ARG,ARG...]", with "\," a comma and "\\" a backslash inside an argument.
THostStep ParseInvoke(const std::string &text);

extern const char *const HostUsage;
