// The version records the SPC chart programs read from their own version resource at start:
// the control-chart program's twelve texts, and the other programs' file version.
#pragma once

#include <string>

struct TEXEVersionData {
    std::string CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTrademarks,
        OriginalFileName, ProductName, ProductVersion, Comments, PrivateBuild, SpecialBuild;
};

// The texts in the resource's first translation; a missing name leaves its field empty. False
// when the program has no version resource or no translation entry.
bool TryReadEXEVersionData(TEXEVersionData &data);

struct TVersion {
    int Major = 0, Minor = 0, Release = 0, Build = 0; // the dot-separated parts of Text
    std::string Text;
};

// "\StringFileInfo\041103A4\FileVersion" of the program's own resource; empty without one.
TVersion ReadFileVersion();
