// The class library's ordinary string list with an encoding for loading and saving files;
// the XML reader loads settings documents through it after guessing their encoding.
#pragma once

#include "shared/services/xml/WideStrings.h"

class TStringListWS : public TWideStringList {
public:
    const char *ClassName() const override { return "TStringListWS"; }
    // Shift_JIS takes the bytes as they are; the others skip their mark when present.
    void LoadFromFile(const std::string &FileName) override;
    // Shift_JIS is written without mark, the others with theirs.
    void SaveToFile(const std::string &FileName) const override;

    TEncoding Encoding = enShiftJIS;
};
