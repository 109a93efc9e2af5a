// Scoped namespace bindings shared by the XML reader (prefix -> URI) and the XML writer
// (URI -> prefix). Closing a scope is deferred to the next tag, so an element's own declarations
// stay visible while its end tag or empty-element tag is handled.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace sheet {

struct TNamespaceAndLevel {
    int Level = 0;
    std::u16string Key;
    std::u16string Value;
};

class TNamespaceStack {
public:
    // Level 1 with "xml" bound to "xml" and the empty key to the empty value.
    TNamespaceStack();

    void Push();
    void MarkPop();
    void Declare(std::u16string key, std::u16string value);
    bool Lookup(const std::u16string &key, std::u16string &value);
    // The URI bound to the key without copying it (valid until the next lookup), or null.
    const std::u16string *Find(const std::u16string &key);
    bool IsBound(const std::u16string &key, const std::u16string &value);
    // The declarations of the current level, newest first, as ` xmlns:p = "u"`; their keys join `declared`.
    std::u16string CurrentDeclarations(std::unordered_set<std::u16string> &declared) const;

    // Changes whenever a binding that Find answers may have changed; unique over every stack, so
    // that a caller may keep an answer of Find for as long as it stays the same.
    std::uint64_t Version() const { return FVersion; }

    int Level() const { return FLevel; }
    const std::vector<TNamespaceAndLevel> &Bindings() const { return FBindings; }

private:
    void Pop();
    void ResetCache();
    void NewVersion();

    std::vector<TNamespaceAndLevel> FBindings;
    int FLevel = 0;
    bool FPendingPop = false;
    std::u16string FLastKey;
    std::u16string FLastValue;
    std::uint64_t FVersion = 0;
};

} // namespace sheet
