// TMemIniFile2: an INI text held in memory (the BA server's viewer settings). Section and key
// names ignore case; a section named twice keeps both and look-ups find the first. Nothing is
// ever written back to a file.
#pragma once

#include "platform/registry/CustomIniFile.h"

#include <string_view>

class TMemIniFile2 : public TCustomIniFile {
public:
    explicit TMemIniFile2(std::string_view text);

    std::string ReadString(const std::string &section, const std::string &ident,
                           const std::string &defaultValue) const override;
    void WriteString(const std::string &section, const std::string &ident, const std::string &value) override;
    std::vector<std::string> ReadSection(const std::string &section) const override;
    std::vector<std::string> ReadSections() const override;
    std::vector<std::string> ReadSectionValues(const std::string &section) const override;
    void EraseSection(const std::string &section) override;
    void DeleteKey(const std::string &section, const std::string &ident) override;
    void UpdateFile() override {}

private:
    struct TLine {
        std::string Name, Value;
        bool HasValue = false;
    };
    struct TSection {
        std::string Name;
        std::vector<TLine> Lines;
    };
    const TSection *Find(const std::string &section) const;
    TSection *Find(const std::string &section);

    std::vector<TSection> FSections;
};
