// The INI file reader and its in-place write: after one key of the file is written, that key
// reads back the new value and every other section reads as before.
#include "fuzz/FuzzInput.h"
#include "platform/registry/IniFile.h"

#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("fuzz.ini");
    WriteFuzzFile(path, data, size);
    TIniFile ini(path);
    std::vector<std::string> sections = ini.ReadSections();
    std::vector<std::vector<std::string>> before;
    for (const auto &section : sections)
        before.push_back(ini.ReadSectionValues(section));
    if (sections.empty())
        return 0;
    std::vector<std::string> keys = ini.ReadSection(sections[0]);
    std::string key = keys.empty() ? "FuzzKey" : keys[0];
    try {
        ini.WriteString(sections[0], key, "written value");
    } catch (const EIniFileException &) {
        return 0; // a name the file cannot hold
    }
    FUZZ_CHECK(ini.ReadString(sections[0], key, "") == "written value");
    for (size_t i = 1; i < sections.size(); ++i)
        if (strcasecmp(sections[i].c_str(), sections[0].c_str()) != 0)
            FUZZ_CHECK(ini.ReadSectionValues(sections[i]) == before[i]);
    return 0;
}
