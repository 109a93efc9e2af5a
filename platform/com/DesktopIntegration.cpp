// The freedesktop files of document types, written atomically like the registry's own files.
#include "platform/com/DesktopIntegration.h"

#include "platform/registry/AtomicFile.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/Process.h"
#include "platform/system/XmlText.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// Builds and writes the MIME package and desktop entry of a class, removes them again and
// refreshes the MIME cache. Both file names come from the program id through Slug, so removal
// finds what installation wrote without any stored list. Text is built first, with escaping for
// its format, and then goes through WriteFile, which turns failures into EDesktopError.
std::string Slug(const std::string &progId) {
    std::string slug = "korvane-";
    for (char c : progId) {
        // ASCII letters are lowered and other characters become dashes, so "KvPlotControl.KvTrend"
        // gives "korvane-kvplotcontrol-kvtrend". No slash survives, which keeps the file inside
        // its folder.
        bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (c >= 'A' && c <= 'Z')
            slug += static_cast<char>(c - 'A' + 'a');
        else
            slug += plain ? c : '-';
    }
    return slug;
}

// A value of a desktop entry: one line, with the entry's own escapes.
std::string DesktopValue(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r')
            out += ' ';
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// An Exec argument: quoted when it holds anything but plain characters; inside quotes the
// characters " ` $ \ take a backslash (and the entry's escaping doubles that backslash again).
std::string ExecArgument(const std::string &argument) {
    // An empty argument counts as not plain and comes out as "", so it still holds its place on
    // the command line.
    bool plain = !argument.empty();
    for (char c : argument)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::string_view("/._-+,:@").find(c) != std::string_view::npos))
            plain = false;
    if (plain)
        return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        // For /opt/a$b this gives "/opt/a\$b" in quotes; DesktopValue later doubles the backslash
        // to "/opt/a\\$b", and a reader of the entry undoes the two layers in reverse.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void WriteFile(const std::string &path, const std::string &text) {
    std::error_code code;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
    // A folder that already exists sets no error, so repeated installs pass.
    if (code)
        throw EDesktopError("cannot create the folder of " + path + ": " + code.message());
    std::string error;
    if (!TryReplaceFile(path, text, 0644, error))
        throw EDesktopError("cannot write " + path + ": " + error);
}

} // namespace

std::string DesktopDataFolder() {
    const char *data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the base directory specification asks, and the HOME
    // default applies.
    if (data && *data == '/')
        return data;
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

TDesktopFiles DesktopFilesOf(const TClassInfo &info) {
    std::string folder = DesktopDataFolder();
    std::string slug = Slug(info.ProgId);
    return {folder + "/mime/packages/" + slug + ".xml", folder + "/applications/" + slug + ".desktop"};
}

std::string MimePackageText(const TClassInfo &info) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const TDocumentType &document : info.Documents) {
        text += "  <mime-type type=\"" + XmlEscaped(document.MimeType) + "\">\n";
        // A document type without its own description borrows that of the class; if both are
        // empty, the comment element is left out.
        std::string comment = document.Description.empty() ? info.Description : document.Description;
        if (!comment.empty())
            text += "    <comment>" + XmlEscaped(comment) + "</comment>\n";
        // The extension must bring its own dot: ".kdt" makes the pattern "*.kdt".
        text += "    <glob pattern=\"*" + XmlEscaped(document.Extension) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

std::string DesktopEntryText(const TClassInfo &info, const std::string &hostProgram) {
    std::string mimeTypes;
    for (const TDocumentType &document : info.Documents)
        mimeTypes += document.MimeType + ";";
    // %f is added after quoting because a field code must stand outside quotes for the desktop to
    // replace it with the document's path.
    std::string exec = ExecArgument(hostProgram) + " --document %f";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           DesktopValue(info.Description.empty() ? info.ProgId : info.Description) +
           "\n"
           "Exec=" +
           DesktopValue(exec) +
           "\n"
           "MimeType=" +
           DesktopValue(mimeTypes) +
           "\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

void InstallDesktopFiles(const TClassInfo &info, const std::string &hostProgram) {
    if (info.Documents.empty())
        return;
    TDesktopFiles files = DesktopFilesOf(info);
    // Each file is replaced separately, so if the desktop entry fails, the new MIME package is
    // already in place.
    WriteFile(files.MimePackage, MimePackageText(info));
    WriteFile(files.DesktopEntry, DesktopEntryText(info, hostProgram));
}

void RemoveDesktopFiles(const TClassInfo &info) {
    TDesktopFiles files = DesktopFilesOf(info);
    // Does not look at info.Documents, so files are also removed for a class that no longer lists
    // any. A missing file sets no error code.
    for (const std::string &path : {files.MimePackage, files.DesktopEntry}) {
        std::error_code code;
        std::filesystem::remove(path, code);
        if (code)
            throw EDesktopError("cannot remove " + path + ": " + code.message());
    }
}

void RefreshDesktopDatabase() {
    std::string folder = DesktopDataFolder() + "/mime";
    std::error_code code;
    // Without a packages folder there is nothing to build a cache from. A lookup error also reads
    // as false and ends here quietly.
    if (!std::filesystem::is_directory(folder + "/packages", code))
        return;
    TProcess process;
    // If the program cannot be started, nothing more happens; if the wait ends before it finishes,
    // it is killed so that the caller is not held up.
    if (process.Start({"update-mime-database", folder}) && !process.Wait(30000))
        process.Kill();
}

std::string HostProgramFor(const std::string &modulePath) {
    for (const std::string &folder : {std::filesystem::path(modulePath).parent_path().string(), ProgramFolder()}) {
        std::string candidate = folder + "/KvControlHost";
        // An empty folder is skipped, since the candidate would otherwise be /KvControlHost in the
        // root. This happens when the module path is empty or has no folder part.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "KvControlHost";
}
