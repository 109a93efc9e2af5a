// ObjectIdentity: who a screen object is. Its class code, its name and number (found by the
// viewer's commands), ten free texts, and the link part with three link expressions.
#pragma once

#include "web/viewer/model/DeepPtr.h"
#include "web/viewer/model/expr/LoadParameters.h"

#include <array>
#include <cstdint>
#include <string>

class CScreenArchive;

struct IdentityName {
    uint8_t FEnabled = 0;
    std::string FName;
    int32_t FNumber = 0;
};

struct IdentityTexts {
    uint8_t FEnabled = 0;
    std::array<std::string, 10> FTexts;
};

struct IdentityLink {
    int32_t FEnabled = 0;
    uint16_t FModeFirst = 1; // high 16 bits of the stored mode
    uint16_t FModeSecond = 0;
    std::array<int32_t, 4> FValues{};
    std::array<std::string, 3> FExpressions{"\"\"", "\"\"", "\"\""};
    std::string FLinkName;
    int32_t FLinkNumber = 0;
    std::array<CompiledSlot, 3> FCompiled;
};

struct ObjectIdentity {
    ObjectIdentity();

    int32_t FClassCode = 0;
    TDeepPtr<IdentityName> FNamePart;
    TDeepPtr<IdentityTexts> FTextsPart;
    TDeepPtr<IdentityLink> FLinkPart;

    // Present from version 105; the caller places the object's class code first. While reading,
    // renames (when given) rewrite the ten texts.
    void Serialize(CScreenArchive &ar, const RenamePairList *renames);
};

// Applies the pairs to one identity text: "[" is put in front for the replacements and a leading
// "[" is removed again.
std::string RenameIdentityText(const std::string &text, const RenamePairList &renames);
