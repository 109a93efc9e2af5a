// Property tables of a drawing by shape name and shape id.
#include "sheet/workbook/shapes/OptNameCache.h"

#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {

namespace {

// The division truncates, so neighbouring ids share a cluster: with 1024 ids each, 1024 to 2047
// give 1 and 2048 gives 2.
std::int32_t ClusterOf(std::int64_t id) {
    return static_cast<std::int32_t>(id / ShapeIdsPerCluster);
}

} // namespace

// Both AddById and FlushPending end here. The id is also written into the table, so that Remove
// can find the entry later even if the shape's own id has changed. A second table with the same id
// takes over the FById entry, while the first keeps its RegisteredId.
void TEscherOptByNameCache::Register(TEscherOPTRecord *properties, std::int64_t id) {
    const std::int32_t cluster = ClusterOf(id);
    // Inserting at the lower bound keeps FClusters sorted and free of duplicates.
    const auto at = std::lower_bound(FClusters.begin(), FClusters.end(), cluster);
    if (at == FClusters.end() || *at != cluster)
        FClusters.insert(at, cluster);
    FById[id] = properties;
    properties->RegisteredId = id;
}

void TEscherOptByNameCache::AddById(TEscherOPTRecord *properties) {
    const std::int64_t id = properties->ShapeId();
    if (id < 0) {
        AddPending(properties);
        return;
    }
    Register(properties, id);
}

void TEscherOptByNameCache::AddPending(TEscherOPTRecord *properties) {
    if (std::find(FPending.begin(), FPending.end(), properties) == FPending.end())
        FPending.push_back(properties);
}

void TEscherOptByNameCache::AddByName(TEscherOPTRecord *properties) {
    const std::u16string name = properties->ShapeName();
    if (name.empty())
        return;
    // The table remembers the name it was filed under, because DropName needs that key after the
    // shape has been renamed.
    properties->RegisteredName = name;
    auto link = std::make_unique<TLinkedOpts>();
    link->Properties = properties;
    std::unique_ptr<TLinkedOpts> &head = FByName[name];
    if (!head) {
        head = std::move(link);
        return;
    }
    // A later table goes in right behind the head, which stays first: adding A, B and C gives the
    // chain A, C, B.
    link->Next = std::move(head->Next);
    head->Next = std::move(link);
}

void TEscherOptByNameCache::FlushPending() {
    // The list is swapped out first because the loop puts tables that still have no id back into
    // FPending.
    std::vector<TEscherOPTRecord *> pending;
    pending.swap(FPending);
    // A table whose shape atom is not there yet (or, in a damaged file, never comes) waits on.
    for (TEscherOPTRecord *p : pending) {
        if (const std::int64_t id = p->ShapeId(); id >= 0)
            Register(p, id);
        else
            FPending.push_back(p);
    }
}

void TEscherOptByNameCache::RemoveById(std::int64_t id) {
    FlushPending();
    DropId(id);
}

void TEscherOptByNameCache::DropId(std::int64_t id) {
    if (FById.erase(id) == 0)
        return;
    // The cluster goes only with its last id: dropping 1025 while 1024 is still registered leaves
    // cluster 1 in place.
    const std::int32_t cluster = ClusterOf(id);
    for (const auto &entry : FById)
        if (ClusterOf(entry.first) == cluster)
            return;
    FClusters.erase(std::remove(FClusters.begin(), FClusters.end(), cluster), FClusters.end());
}

void TEscherOptByNameCache::RemoveByName(TEscherOPTRecord *properties, const std::u16string &name) {
    FlushPending();
    DropName(properties, name);
}

void TEscherOptByNameCache::DropName(TEscherOPTRecord *properties, const std::u16string &name) {
    const auto found = name.empty() ? FByName.end() : FByName.find(name);
    if (found == FByName.end())
        return;
    std::unique_ptr<TLinkedOpts> &head = found->second;
    if (head->Properties == properties) {
        // The next link becomes the head. With no link left the map entry itself goes, since
        // FindByName reads the head of a found entry without a null check.
        std::unique_ptr<TLinkedOpts> rest = std::move(head->Next);
        if (rest)
            head = std::move(rest);
        else
            FByName.erase(found);
        return;
    }
    for (TLinkedOpts *link = head.get(); link->Next; link = link->Next.get())
        if (link->Next->Properties == properties) {
            link->Next = std::move(link->Next->Next);
            return;
        }
}

void TEscherOptByNameCache::Remove(TEscherOPTRecord *properties) {
    FPending.erase(std::remove(FPending.begin(), FPending.end(), properties), FPending.end());
    if (properties->RegisteredId >= 0) {
        const auto found = FById.find(properties->RegisteredId);
        // Another table may have registered the same id since; its entry has to stay.
        if (found != FById.end() && found->second == properties)
            DropId(properties->RegisteredId);
        properties->RegisteredId = -1;
    }
    DropName(properties, properties->RegisteredName);
    properties->RegisteredName.clear();
}

TEscherOPTRecord *TEscherOptByNameCache::FindByName(const std::u16string &name) const {
    const auto found = FByName.find(name);
    // A second link means that the name is ambiguous, which is answered like an unknown name.
    if (found == FByName.end() || found->second->Next)
        return nullptr;
    return found->second->Properties;
}

TEscherOPTRecord *TEscherOptByNameCache::FindById(std::int64_t id) {
    // Without the flush, a table whose shape received its id after loading would not be found.
    FlushPending();
    const auto found = FById.find(id);
    return found == FById.end() ? nullptr : found->second;
}

TEscherOPTRecord *TEscherOptByNameCache::FindByIdText(const std::u16string &text) {
    std::int64_t id = 0;
    if (!TryTextToInt64(text, id))
        return nullptr;
    return FindById(id);
}

std::u16string TEscherOptByNameCache::ObjectPathForName(const std::u16string &name) const {
    return FindByName(name) ? u"@" + name : std::u16string();
}

std::vector<std::int32_t> TEscherOptByNameCache::CopyClusters() {
    FlushPending();
    return FClusters;
}

} // namespace sheet
