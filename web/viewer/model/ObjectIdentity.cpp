// The stored form of the object identity; the link part exists from version 500.
#include "web/viewer/model/ObjectIdentity.h"

#include "web/viewer/model/ScreenArchive.h"

#include <cstdlib>

// Stores and loads an object's identity as one fixed sequence of fields: name, class code, texts
// and, from version 500, the link. The constructor creates all three parts, but loading replaces a
// disabled name or texts part by null, and storing writes defaults for a null part, so the layout
// stays the same. A field changed in the storing branch of Serialize must change in the loading
// branch too.
ObjectIdentity::ObjectIdentity()
    : FNamePart(std::make_unique<IdentityName>()), FTextsPart(std::make_unique<IdentityTexts>()),
      FLinkPart(std::make_unique<IdentityLink>()) {}

std::string RenameIdentityText(const std::string &text, const RenamePairList &renames) {
    std::string s = "[" + text;
    ApplyRenamePairs(s, renames);
    // A replacement may have used up the bracket or emptied the text, so the front is tested
    // before it is removed.
    if (!s.empty() && s.front() == '[')
        s.erase(0, 1);
    return s;
}

static std::vector<std::string> SplitAtTabs(const std::string &text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
        parts.push_back(text.substr(start, tab - start));
    // The rest after the last tab, so n tabs give n + 1 parts and an empty text gives one empty
    // part.
    parts.push_back(text.substr(start));
    return parts;
}

void ObjectIdentity::Serialize(CScreenArchive &ar, const RenamePairList *renames) {
    if (!ar.VersionAtLeast(105))
        return;
    const IdentityName defaultName;
    const IdentityTexts defaultTexts;
    const IdentityLink defaultLink;
    if (ar.IsStoring()) {
        const IdentityName &name = FNamePart ? *FNamePart : defaultName;
        ar.WriteByte(name.FEnabled);
        ar.WriteInt32(FClassCode);
        ar.WriteString(name.FName);
        ar.WriteInt32(name.FNumber);
        const IdentityTexts &texts = FTextsPart ? *FTextsPart : defaultTexts;
        ar.WriteByte(texts.FEnabled);
        for (const std::string &t : texts.FTexts)
            ar.WriteString(t);
        if (!ar.VersionAtLeast(500))
            return;
        const IdentityLink &link = FLinkPart ? *FLinkPart : defaultLink;
        ar.WriteInt32(link.FEnabled);
        // First 1 and second 2 are stored as 65538, which loading splits into 1 and 2 again.
        ar.WriteInt32(static_cast<int32_t>(uint32_t(link.FModeFirst) << 16 | link.FModeSecond));
        // These two zero bytes and the two empty strings at the end hold places that loading reads
        // and drops.
        ar.WriteByte(0);
        ar.WriteByte(0);
        for (int32_t v : link.FValues)
            ar.WriteInt32(v);
        ar.WriteString(link.FExpressions[0] + "\t" + link.FExpressions[1] + "\t" + link.FExpressions[2] + "\t" +
                       link.FLinkName + "\t" + std::to_string(link.FLinkNumber));
        ar.WriteString("");
        ar.WriteString("");
        return;
    }
    auto name = std::make_unique<IdentityName>();
    name->FEnabled = ar.ReadByte();
    FClassCode = ar.ReadInt32();
    name->FName = ar.ReadString();
    name->FNumber = ar.ReadInt32();
    // The fields are consumed even when the part is disabled, since the texts follow them in the
    // stream.
    FNamePart.Ptr() = name->FEnabled ? std::move(name) : nullptr;
    auto texts = std::make_unique<IdentityTexts>();
    texts->FEnabled = ar.ReadByte();
    for (std::string &t : texts->FTexts) {
        t = ar.ReadString();
        if (renames)
            t = RenameIdentityText(t, *renames);
    }
    FTextsPart.Ptr() = texts->FEnabled ? std::move(texts) : nullptr;
    if (!ar.VersionAtLeast(500))
        return;
    auto link = std::make_unique<IdentityLink>();
    link->FEnabled = ar.ReadInt32();
    const uint32_t mode = static_cast<uint32_t>(ar.ReadInt32());
    link->FModeFirst = static_cast<uint16_t>(mode >> 16);
    link->FModeSecond = static_cast<uint16_t>(mode & 0xFFFF);
    ar.ReadByte();
    ar.ReadByte();
    for (int32_t &v : link->FValues)
        v = ar.ReadInt32();
    const std::vector<std::string> parts = SplitAtTabs(ar.ReadString());
    // Missing parts keep their defaults, and parts beyond the fifth are ignored.
    for (size_t i = 0; i < 3 && i < parts.size(); ++i)
        link->FExpressions[i] = parts[i];
    if (parts.size() > 3)
        link->FLinkName = parts[3];
    if (parts.size() > 4)
        link->FLinkNumber = static_cast<int32_t>(std::strtol(parts[4].c_str(), nullptr, 10));
    ar.ReadString();
    ar.ReadString();
    // Kept whatever FEnabled says, unlike the name and the texts.
    FLinkPart.Ptr() = std::move(link);
}
