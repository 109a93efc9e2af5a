// The abstract INI file of the suite: sections of key=value lines, names compared without regard to
// case, values as the bytes the file holds (no code page conversion). Typed reads and writes are
// built on ReadString/WriteString here; TIniFile keeps the lines in a file, other classes in memory.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EIniFileException : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    const std::string &FileName() const { return FFileName; }

    virtual std::string ReadString(const std::string &section, const std::string &ident,
                                   const std::string &defaultValue) const = 0;
    virtual void WriteString(const std::string &section, const std::string &ident, const std::string &value) = 0;
    // Key names of the section in file order; nothing for a missing section.
    virtual std::vector<std::string> ReadSection(const std::string &section) const = 0;
    virtual std::vector<std::string> ReadSections() const = 0;
    // "key=value" for each key of the section.
    virtual std::vector<std::string> ReadSectionValues(const std::string &section) const = 0;
    virtual void EraseSection(const std::string &section) = 0;
    virtual void DeleteKey(const std::string &section, const std::string &ident) = 0;
    virtual void UpdateFile() = 0;

    // True when the section holds at least one key.
    virtual bool SectionExists(const std::string &section) const;
    virtual bool ValueExists(const std::string &section, const std::string &ident) const;

    // Decimal, "$1F" or "0x1F" (hexadecimal up to 32 bits); the default for an empty or unreadable value.
    int ReadInteger(const std::string &section, const std::string &ident, int defaultValue) const;
    void WriteInteger(const std::string &section, const std::string &ident, int value);
    // ReadInteger with the default as 0 or 1; true when not 0. Written as "1" or "0".
    bool ReadBool(const std::string &section, const std::string &ident, bool defaultValue) const;
    void WriteBool(const std::string &section, const std::string &ident, bool value);
    // With '.' as the decimal separator whatever the locale; the default when unreadable.
    double ReadFloat(const std::string &section, const std::string &ident, double defaultValue) const;
    void WriteFloat(const std::string &section, const std::string &ident, double value);

private:
    std::string FFileName;
};

// Section and key names compare without regard to ASCII case. Names in Shift_JIS keep the second
// byte of each double-byte character as it is, since it may fall in the range of ASCII letters.
std::string FoldIniName(std::string_view name);
bool SameIniName(std::string_view a, std::string_view b);

// Without the blanks and control characters at both ends.
std::string_view TrimIniBlanks(std::string_view text);

// The integer and float forms of ReadInteger and ReadFloat.
bool TryParseIniInteger(std::string_view text, int &value);
bool TryParseIniFloat(std::string_view text, double &value);
std::string FormatIniFloat(double value);
