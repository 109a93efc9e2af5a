// Command-line parsing of the control host.
#include "platform/com/host/HostOptions.h"

#include "platform/com/ClassId.h"
#include "platform/com/ClientSite.h"
#include "platform/com/ComRegistration.h"
#include "platform/system/CommandLine.h"

const char *const HostUsage =
    "usage: KvControlHost [options] TARGET [NAME=VALUE | --invoke METHOD[:ARGS]]...\n"
    "  TARGET                 a program id, a class id {...}, or a document whose extension is registered\n"
    "  --document PATH|URL    open a document full-page: its class by extension (or --mime), SRC = the document\n"
    "  --mime TYPE            choose the document's class by MIME type\n"
    "  NAME=VALUE             put a property (in command-line order, with the document's SRC where it stands)\n"
    "  --invoke METHOD[:A,B]  call a method or read a property; print the result and the out-parameters\n"
    "  --location URL|PATH    the page location the client site reports\n"
    "  --size WxH             the control's size\n"
    "  --snapshot FILE.png    render the control offscreen into FILE.png once it has loaded (at most 30 s), and exit\n"
    "  --settle-ms N          then let the control run N milliseconds more before the snapshot (default 0)\n"
    "  --exit                 run the steps and exit without showing a window\n"
    "  --members              list the control's properties, methods and events and exit\n"
    "  --events               print the events the control fires, one per line: Name(arg, ...)\n"
    "  --register MODULE      register a control module (--desktop: also the desktop's MIME and .desktop files)\n"
    "  --unregister MODULE    remove a module's registration (--desktop: also its desktop files)\n"
    "  -h, --help             print this text\n"
    "Exit codes: 1 the object cannot be created, no display for the window, its document cannot be read\n"
    "(or, with --snapshot, its data),\n"
    "2 a wrong command line, 3 a call failed, 4 no snapshot.\n";

namespace {

bool LooksLikeDocument(const std::string &target) {
    if (IsClassIdText(target) || DocumentExtension(target).empty())
        return false;
    // A program id is Library.Class: it has an "extension" too, so only a registered
    // document extension, a path or a URL makes it a document.
    if (HasUrlScheme(target) || target.find('/') != std::string::npos)
        return true;
    std::string classId;
    try {
        return TryClassIdOfExtension(DocumentExtension(target), classId) && !TryClassIdOfProgId(target, classId);
    } catch (const std::exception &) {
        return false;
    }
}

int ParseCount(const std::string &text, const std::string &what) {
    int value = 0;
    if (!TryParseWhole(text, 1, 16384, value))
        throw EHostUsage("bad " + what + " in --size: \"" + text + "\"");
    return value;
}

} // namespace

THostStep ParseInvoke(const std::string &text) {
    THostStep step;
    step.Kind = THostStep::Invoke;
    std::size_t colon = text.find(':');
    step.Name = text.substr(0, colon);
    if (step.Name.empty())
        throw EHostUsage("--invoke needs a method name");
    if (colon == std::string::npos || colon + 1 == text.size())
        return step;
    std::string current;
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == ',' || text[i + 1] == '\\'))
            current += text[++i];
        else if (c == ',')
            step.Args.push_back(std::exchange(current, std::string()));
        else
            current += c;
    }
    step.Args.push_back(current);
    return step;
}

TControlHostOptions ParseHostOptions(const std::vector<std::string> &args) {
    TControlHostOptions options;
    std::size_t targetStep = 0;
    auto value = [&](std::size_t &i) -> const std::string & {
        if (i + 1 >= args.size())
            throw EHostUsage(args[i] + " needs a value");
        return args[++i];
    };
    auto setDocument = [&](const std::string &document) {
        if (!options.Document.empty())
            throw EHostUsage("more than one document: " + options.Document + ", " + document);
        options.Document = document;
        options.Steps.push_back({THostStep::Document, "SRC", document, {}});
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
        } else if (arg == "--document") {
            setDocument(value(i));
        } else if (arg == "--mime") {
            options.MimeType = value(i);
        } else if (arg == "--location") {
            options.Location = value(i);
        } else if (arg == "--invoke") {
            options.Steps.push_back(ParseInvoke(value(i)));
        } else if (arg == "--snapshot") {
            options.Snapshot = value(i);
        } else if (arg == "--settle-ms") {
            const std::string &text = value(i);
            if (!TryParseWhole(text, 0, 600000, options.SettleMs))
                throw EHostUsage("--settle-ms takes milliseconds from 0 to 600000, not \"" + text + "\"");
        } else if (arg == "--size") {
            const std::string &size = value(i);
            std::size_t x = size.find_first_of("xX");
            if (x == std::string::npos)
                throw EHostUsage("--size takes WxH, not \"" + size + "\"");
            options.Width = ParseCount(size.substr(0, x), "width");
            options.Height = ParseCount(size.substr(x + 1), "height");
        } else if (arg == "--exit") {
            options.Exit = true;
        } else if (arg == "--members") {
            options.Members = true;
        } else if (arg == "--events") {
            options.Events = true;
        } else if (arg == "--register") {
            options.Register = value(i);
        } else if (arg == "--unregister") {
            options.Unregister = value(i);
        } else if (arg == "--desktop") {
            options.Desktop = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            throw EHostUsage("unknown option " + arg);
        } else if (std::size_t equals = arg.find('='); equals != std::string::npos && equals > 0) {
            options.Steps.push_back({THostStep::Put, arg.substr(0, equals), arg.substr(equals + 1), {}});
        } else if (options.Target.empty() && options.Document.empty() && !LooksLikeDocument(arg) &&
                   options.MimeType.empty()) {
            options.Target = arg;
            targetStep = options.Steps.size();
        } else if (options.Target.empty()) {
            setDocument(arg);
        } else {
            throw EHostUsage("unexpected argument \"" + arg + "\"");
        }
    }
    if (options.Help || !options.Register.empty() || !options.Unregister.empty())
        return options;
    if (options.Target.empty() && options.Document.empty() && options.MimeType.empty())
        throw EHostUsage("nothing to open: give a program id, a class id or a document");
    if (!options.Target.empty() && !options.MimeType.empty()) {
        // "TARGET --mime TYPE": the target was the document.
        if (!options.Document.empty())
            throw EHostUsage("give either a class (" + options.Target + ") or --mime " + options.MimeType);
        options.Document = std::exchange(options.Target, std::string());
        options.Steps.insert(options.Steps.begin() + static_cast<std::ptrdiff_t>(targetStep),
                             {THostStep::Document, "SRC", options.Document, {}});
    }
    if (options.Target.empty() && options.Document.empty())
        throw EHostUsage("--mime " + options.MimeType + " needs a document");
    return options;
}
