// Namespace scopes with a one-entry cache: most lookups ask for the prefix asked before.
#include "sheet/storage/xml/NamespaceStack.h"

#include <atomic>

#include "sheet/storage/xml/XmlWriter.h"

namespace sheet {

namespace {

// No real key equals it.
const std::u16string EmptyCacheKey = u"\x0001\x0002\x0001";

// One counter serves all stacks, so two stacks do not share a version number. Relaxed order is
// enough because the number only has to be unique and guards no other data.
std::atomic<std::uint64_t> Versions{0};

} // namespace

void TNamespaceStack::NewVersion() {
    FVersion = Versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The cache gets its marker key before anything is declared. The Push makes the level 1, to which
// both built-in bindings then belong.
TNamespaceStack::TNamespaceStack() {
    ResetCache();
    Push();
    Declare(u"xml", u"xml");
    Declare(u"", u"");
}

void TNamespaceStack::ResetCache() {
    FLastKey = EmptyCacheKey;
    FLastValue.clear();
    NewVersion();
}

// A scope whose end was marked is closed first; otherwise the new element would be nested inside
// its finished sibling.
void TNamespaceStack::Push() {
    if (FPendingPop)
        Pop();
    ++FLevel;
}

// At most one close is pending. In "<a><b/></a>" the end of b is marked at "/>", and "</a>"
// carries it out before marking its own.
void TNamespaceStack::MarkPop() {
    if (FPendingPop)
        Pop();
    FPendingPop = true;
}

// The level goes down first, so the bindings of the closed scope are those at the end with a
// higher level. The first binding is kept in any case.
void TNamespaceStack::Pop() {
    --FLevel;
    FPendingPop = false;
    std::size_t keep = FBindings.size();
    while (keep > 1 && FBindings[keep - 1].Level > FLevel)
        --keep;
    // The cached answer may come from a binding just removed. When the scope declared nothing,
    // cache and version stay good and are left alone.
    if (keep < FBindings.size()) {
        FBindings.resize(keep);
        ResetCache();
    }
}

// An older binding of the same key is not replaced but hidden, since lookups search from the
// newest; it shows again once this scope closes. The cache copies both strings before they are
// moved away.
void TNamespaceStack::Declare(std::u16string key, std::u16string value) {
    FLastKey = key;
    FLastValue = value;
    NewVersion();
    FBindings.push_back({FLevel, std::move(key), std::move(value)});
}

bool TNamespaceStack::Lookup(const std::u16string &key, std::u16string &value) {
    const std::u16string *found = Find(key);
    // On a miss the caller's value stays as it was.
    if (found)
        value = *found;
    return found != nullptr;
}

// The result points at the cached value, which is why a later lookup can change what it shows. A
// miss leaves cache and version as they are.
const std::u16string *TNamespaceStack::Find(const std::u16string &key) {
    if (key == FLastKey)
        return &FLastValue;
    for (auto it = FBindings.rbegin(); it != FBindings.rend(); ++it)
        if (it->Key == key) {
            FLastKey = key;
            FLastValue = it->Value;
            NewVersion();
            return &FLastValue;
        }
    return nullptr;
}

bool TNamespaceStack::IsBound(const std::u16string &key, const std::u16string &value) {
    if (key == FLastKey && value == FLastValue)
        return true;
    std::u16string found;
    return Lookup(key, found) && found == value;
}

std::u16string TNamespaceStack::CurrentDeclarations(std::unordered_set<std::u16string> &declared) const {
    std::u16string text;
    // Bindings are stored in order of level, so those of the current scope lie together at the
    // end.
    for (auto it = FBindings.rbegin(); it != FBindings.rend() && it->Level == FLevel; ++it) {
        text += it->Key.empty() ? u" xmlns = \"" : u" xmlns:" + it->Key + u" = \"";
        text += TXmlWriter::EscapeText(it->Value, 0, true, true) + u"\"";
        declared.insert(it->Key);
    }
    return text;
}

} // namespace sheet
