// Reading the SPC programs' version records from the version resource the build links in.
#include "spc/programs/frame/SpcVersion.h"

#include "platform/system/VersionResource.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

bool TryReadEXEVersionData(TEXEVersionData &data) {
    const TVersionResource *resource = OwnVersionResource();
    uint16_t language = 0, codePage = 0;
    if (!resource || !QueryVersionTranslation(resource, language, codePage))
        return false;
    // Two 16-bit numbers make at most eight hex digits, plus the closing zero. Language 0x0411
    // with code page 0x03A4 gives "041103a4".
    char key[9];
    std::snprintf(key, sizeof key, "%.4x%.4x", language, codePage);
    const std::string prefix = std::string("\\StringFileInfo\\") + key + "\\";
    struct TField {
        const char *Name;
        std::string TEXEVersionData::*Field;
    };
    // Each row ties a resource name to the field that receives it. A new text needs a field in
    // TEXEVersionData and a row here.
    static const TField Fields[] = {{"CompanyName", &TEXEVersionData::CompanyName},
                                    {"FileDescription", &TEXEVersionData::FileDescription},
                                    {"FileVersion", &TEXEVersionData::FileVersion},
                                    {"InternalName", &TEXEVersionData::InternalName},
                                    {"LegalCopyright", &TEXEVersionData::LegalCopyright},
                                    {"LegalTrademarks", &TEXEVersionData::LegalTrademarks},
                                    {"OriginalFileName", &TEXEVersionData::OriginalFileName},
                                    {"ProductName", &TEXEVersionData::ProductName},
                                    {"ProductVersion", &TEXEVersionData::ProductVersion},
                                    {"Comments", &TEXEVersionData::Comments},
                                    {"PrivateBuild", &TEXEVersionData::PrivateBuild},
                                    {"SpecialBuild", &TEXEVersionData::SpecialBuild}};
    // The record is cleared only once a translation is found; when the function returns false, the
    // caller's data is unchanged.
    data = {};
    for (const TField &field : Fields) {
        std::string text;
        if (QueryVersionString(resource, prefix + field.Name, text))
            data.*field.Field = text;
    }
    return true;
}

TVersion ReadFileVersion() {
    TVersion version;
    // This asks for one fixed translation, whereas TryReadEXEVersionData takes the one the
    // resource lists.
    if (!QueryVersionString(OwnVersionResource(), "\\StringFileInfo\\041103A4\\FileVersion", version.Text))
        return version;
    int *parts[] = {&version.Major, &version.Minor, &version.Release, &version.Build};
    std::istringstream in(version.Text);
    std::string part;
    // The parts fill from the left and the rest stay 0: "1.2" gives 1, 2, 0, 0. Parts after the
    // fourth are ignored, and atoi reads leading digits only, so "3b" counts as 3 and "b" as 0.
    for (int *target : parts) {
        if (!std::getline(in, part, '.'))
            break;
        *target = std::atoi(part.c_str());
    }
    return version;
}
