// TIniFile over the lines of the file: a section runs from its "[name]" line to the next one;
// look-ups scan the lines, since the files are small and are read again whenever they change.
#include "platform/registry/IniFile.h"

#include "platform/registry/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

bool SectionName(std::string_view line, std::string_view &name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    // The last ']' closes the name: in Shift_JIS, ']' can be the second byte of a character.
    size_t close = line.rfind(']');
    if (close == 0 || close == std::string_view::npos)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool KeyLine(std::string_view line, std::string_view &key, std::string_view &value) {
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return false;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return !key.empty();
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

struct TSectionRange {
    size_t Header, End; // the header line and the line after the section's last
};

std::vector<TSectionRange> SectionsNamed(const TIniFile::TLines &file, const std::string &section) {
    std::vector<TSectionRange> ranges;
    std::string folded = FoldIniName(section);
    for (size_t i = 0; i < file.Lines.size(); ++i) {
        std::string_view name;
        if (!SectionName(file.Lines[i], name))
            continue;
        if (!ranges.empty() && ranges.back().End == file.Lines.size())
            ranges.back().End = i;
        if (FoldIniName(name) == folded)
            ranges.push_back({i, file.Lines.size()});
    }
    return ranges;
}

// The first line holding the key in the named section, or npos.
size_t FindKey(const TIniFile::TLines &file, const std::string &section, const std::string &ident,
               std::string_view *value = nullptr) {
    std::string folded = FoldIniName(Trim(ident));
    for (const auto &range : SectionsNamed(file, section))
        for (size_t i = range.Header + 1; i < range.End; ++i) {
            std::string_view key, text;
            if (KeyLine(file.Lines[i], key, text) && FoldIniName(key) == folded) {
                if (value)
                    *value = text;
                return i;
            }
        }
    return std::string::npos;
}

TIniFile::TLines SplitLines(const std::string &bytes) {
    TIniFile::TLines file;
    size_t firstBreak = bytes.find('\n');
    if (firstBreak != std::string::npos && (firstBreak == 0 || bytes[firstBreak - 1] != '\r'))
        file.LineEnd = "\n";
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        size_t stop = end > pos && bytes[end - 1] == '\r' ? end - 1 : end;
        file.Lines.emplace_back(bytes, pos, stop - pos);
        pos = end + 1;
    }
    return file;
}

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool HasLineBreak(const std::string &text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

} // namespace

TIniFile::TIniFile(const std::string &fileName) : TCustomIniFile(fileName) {}

TIniFile::~TIniFile() {
    if (FFd >= 0)
        close(FFd);
}

void TIniFile::Keep(std::shared_ptr<const TLines> lines, int fd) const {
    if (FFd >= 0)
        close(FFd);
    FLines = std::move(lines);
    FFd = fd;
    if (fd >= 0)
        fstat(fd, &FStat);
}

std::shared_ptr<const TIniFile::TLines> TIniFile::Load() const {
    std::lock_guard lock(FMutex);
    struct stat current {};
    if (stat(FileName().c_str(), &current) == 0 && FLines && FFd >= 0 && SameFile(current, FStat))
        return FLines;
    int fd = open(FileName().c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes, error;
    if (fd < 0 || !ReadWholeFile(fd, bytes, error)) {
        // As with the Windows profile functions, a file that cannot be read has no keys.
        if (fd >= 0)
            close(fd);
        Keep(std::make_shared<const TLines>(), -1);
        return FLines;
    }
    Keep(std::make_shared<const TLines>(SplitLines(bytes)), fd);
    return FLines;
}

void TIniFile::Change(const std::function<bool(TLines &)> &change) {
    std::lock_guard lock(FMutex);
    std::string path = FileName();
    std::error_code ignored;
    if (std::filesystem::is_symlink(path, ignored))
        path = std::filesystem::canonical(path, ignored).string();
    TFileLock fileLock;
    std::string error, bytes;
    if (!fileLock.Lock(path, 0666, error))
        throw EIniFileException("cannot write to " + FileName() + ": " + error);
    auto fail = [&](const std::string &why) {
        if (fileLock.Created())
            unlink(path.c_str());
        throw EIniFileException("cannot write to " + FileName() + ": " + why);
    };
    if (!ReadWholeFile(fileLock.Fd(), bytes, error))
        fail(error);
    TLines file = SplitLines(bytes);
    if (!change(file)) {
        if (fileLock.Created())
            unlink(path.c_str());
        return;
    }
    std::string text;
    for (const auto &line : file.Lines)
        text += line + file.LineEnd;
    struct stat old {};
    fstat(fileLock.Fd(), &old);
    int fd = -1;
    if (!TryReplaceFile(path, text, old.st_mode & 07777, error, &fd))
        fail(error);
    Keep(std::make_shared<const TLines>(std::move(file)), fd);
}

std::string TIniFile::ReadString(const std::string &section, const std::string &ident,
                                 const std::string &defaultValue) const {
    auto file = Load();
    std::string_view value;
    if (FindKey(*file, section, ident, &value) == std::string::npos)
        return defaultValue;
    return std::string(Unquoted(value));
}

void TIniFile::WriteString(const std::string &section, const std::string &ident, const std::string &value) {
    std::string key(Trim(ident));
    if (HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value) || key.empty() ||
        key.find('=') != std::string::npos || key.front() == ';' || key.front() == '[')
        throw EIniFileException("cannot write to " + FileName() + ": the key \"" + ident + "\" of section \"" +
                                section + "\" or its value cannot be stored in an INI file");
    Change([&](TLines &file) {
        std::string line = key + "=" + value;
        size_t found = FindKey(file, section, key);
        if (found != std::string::npos) {
            std::string_view oldKey, oldValue;
            KeyLine(file.Lines[found], oldKey, oldValue);
            line = std::string(oldKey) + "=" + value;
            if (file.Lines[found] == line)
                return false;
            file.Lines[found] = line;
            return true;
        }
        auto ranges = SectionsNamed(file, section);
        if (ranges.empty()) {
            if (!file.Lines.empty() && !Trim(file.Lines.back()).empty())
                file.Lines.emplace_back();
            file.Lines.push_back("[" + section + "]");
            file.Lines.push_back(line);
            return true;
        }
        // After the section's last line that is not blank, so that blank separators stay in place.
        size_t at = ranges.front().End;
        while (at > ranges.front().Header + 1 && Trim(file.Lines[at - 1]).empty())
            --at;
        file.Lines.insert(file.Lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        return true;
    });
}

std::vector<std::string> TIniFile::ReadSection(const std::string &section) const {
    auto file = Load();
    std::vector<std::string> keys, folded;
    for (const auto &range : SectionsNamed(*file, section))
        for (size_t i = range.Header + 1; i < range.End; ++i) {
            std::string_view key, value;
            if (!KeyLine(file->Lines[i], key, value))
                continue;
            std::string fold = FoldIniName(key);
            if (std::find(folded.begin(), folded.end(), fold) != folded.end())
                continue;
            folded.push_back(fold);
            keys.emplace_back(key);
        }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    auto file = Load();
    std::vector<std::string> names, folded;
    for (const auto &line : file->Lines) {
        std::string_view name;
        if (!SectionName(line, name))
            continue;
        std::string fold = FoldIniName(name);
        if (std::find(folded.begin(), folded.end(), fold) != folded.end())
            continue;
        folded.push_back(fold);
        names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string &section) const {
    std::vector<std::string> lines;
    for (const auto &key : ReadSection(section))
        lines.push_back(key + "=" + ReadString(section, key, ""));
    return lines;
}

void TIniFile::EraseSection(const std::string &section) {
    Change([&](TLines &file) {
        auto ranges = SectionsNamed(file, section);
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
            file.Lines.erase(file.Lines.begin() + static_cast<std::ptrdiff_t>(it->Header),
                             file.Lines.begin() + static_cast<std::ptrdiff_t>(it->End));
        return !ranges.empty();
    });
}

void TIniFile::DeleteKey(const std::string &section, const std::string &ident) {
    Change([&](TLines &file) {
        bool changed = false;
        for (size_t found; (found = FindKey(file, section, ident)) != std::string::npos; changed = true)
            file.Lines.erase(file.Lines.begin() + static_cast<std::ptrdiff_t>(found));
        return changed;
    });
}
