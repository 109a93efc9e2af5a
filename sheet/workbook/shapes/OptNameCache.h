// The property tables of a sheet drawing by shape name and by shape id, and the shape-id clusters
// (id div 1024) they use. Tables register themselves as they are loaded, made, renamed and freed;
// a table made before its shape has an id waits until the next lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sheet {

class TEscherOPTRecord;

// One table of a chain of tables that share a shape name; a link owns the rest of its chain.
struct TLinkedOpts {
    TEscherOPTRecord *Properties = nullptr;
    std::unique_ptr<TLinkedOpts> Next;
};

class TEscherOptByNameCache {
public:
    // By the table's shape id; a table whose shape has no id yet waits in Pending.
    void AddById(TEscherOPTRecord *properties);
    void AddByName(TEscherOPTRecord *properties);
    // By shape id at the next lookup, whatever its shape says now.
    void AddPending(TEscherOPTRecord *properties);
    // The table leaves every index it is in, under the id and name it registered with; nothing
    // waiting is registered on the way, so a table can leave while its drawing is half gone.
    void Remove(TEscherOPTRecord *properties);
    void RemoveById(std::int64_t id);
    void RemoveByName(TEscherOPTRecord *properties, const std::u16string &name);
    // Waiting tables whose shapes now have ids go by id; the others wait on.
    void FlushPending();
    // The only table with the name; nil when none or several have it.
    TEscherOPTRecord *FindByName(const std::u16string &name) const;
    // The text read as a shape id; nil when it is no number or no table has that id.
    TEscherOPTRecord *FindByIdText(const std::u16string &text);
    TEscherOPTRecord *FindById(std::int64_t id);
    // "@" and the name when exactly one shape has the name, else empty.
    std::u16string ObjectPathForName(const std::u16string &name) const;
    std::vector<std::int32_t> CopyClusters();

private:
    void Register(TEscherOPTRecord *properties, std::int64_t id);
    void DropId(std::int64_t id);
    void DropName(TEscherOPTRecord *properties, const std::u16string &name);
    std::unordered_map<std::u16string, std::unique_ptr<TLinkedOpts>> FByName;
    std::unordered_map<std::int64_t, TEscherOPTRecord *> FById;
    std::vector<std::int32_t> FClusters; // sorted
    std::vector<TEscherOPTRecord *> FPending;
};

} // namespace sheet
