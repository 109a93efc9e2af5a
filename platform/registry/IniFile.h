// The INI files beside the programs ("Korvane.ini", "KorSPC.ini", a program's own ".ini"): reads see
// the file as it is now, and each write rewrites it at once, atomically and under the file's lock,
// keeping comments, order, line ends and the bytes of every other line as they were.
#pragma once

#include "platform/registry/CustomIniFile.h"

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <mutex>

// Reading follows the Windows profile functions: blanks around keys and values are dropped, a value
// in matching double or single quotes loses them, lines starting with ';' are comments, lines before
// the first section belong to none, and a section that appears twice is read as one. A missing or
// unreadable file reads as empty; a write that fails, or a name or value that the file could not
// hold (a line break, a key with '='), raises EIniFileException and leaves the file as it was.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const std::string &fileName);
    ~TIniFile() override;

    std::string ReadString(const std::string &section, const std::string &ident,
                           const std::string &defaultValue) const override;
    void WriteString(const std::string &section, const std::string &ident, const std::string &value) override;
    std::vector<std::string> ReadSection(const std::string &section) const override;
    std::vector<std::string> ReadSections() const override;
    std::vector<std::string> ReadSectionValues(const std::string &section) const override;
    void EraseSection(const std::string &section) override;
    void DeleteKey(const std::string &section, const std::string &ident) override;
    // Writes are saved as they happen, so there is nothing left to save.
    void UpdateFile() override {}

    struct TLines {
        std::vector<std::string> Lines; // without their line ends
        std::string LineEnd = "\r\n";
    };

private:
    std::shared_ptr<const TLines> Load() const;
    void Change(const std::function<bool(TLines &)> &change);
    void Keep(std::shared_ptr<const TLines> lines, int fd) const;

    mutable std::mutex FMutex;
    mutable std::shared_ptr<const TLines> FLines;
    mutable int FFd = -1;
    mutable struct stat FStat {};
};
