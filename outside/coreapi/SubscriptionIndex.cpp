// Postings of subscriptions by tag.
#include "outside/coreapi/SubscriptionIndex.h"

#include "outside/coreapi/Wire.h"

#include <algorithm>
#include <unordered_set>

// Keeps two mirrored maps under one mutex: postings by tag, which ForEach walks when a tag
// changes, and the distinct tags of each key, which lead removal straight to the lists that hold
// it. Add fills both and keeps positions as they stand in the caller's list, so {5, 0, 5} posts
// positions 0 and 2 for tag 5.
size_t TSubscriptionIndex::Add(uint64_t key, std::span<const int32_t> ids) {
    if (ids.size() > MaxSubscriptionPositions)
        return 0;
    std::lock_guard lock(FMutex);
    std::vector<int32_t> &tags = FTagsOfKey[key];
    size_t added = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        int32_t id = ids[i];
        if (id < 1 || static_cast<size_t>(id) >= FByTag.size())
            continue;
        FByTag[static_cast<size_t>(id)].push_back({key, static_cast<int32_t>(i)});
        tags.push_back(id);
        ++added;
    }
    // Each tag once, however often the subscription names it: removal visits it once.
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    // operator[] above creates the entry even when no id is valid; dropping it keeps keys without
    // postings out of the map.
    if (tags.empty())
        FTagsOfKey.erase(key);
    return added;
}

void TSubscriptionIndex::Remove(uint64_t key) {
    RemoveIf([key](uint64_t k) { return k == key; });
}

void TSubscriptionIndex::RemoveIf(const std::function<bool(uint64_t)> &pick) {
    std::lock_guard lock(FMutex);
    std::unordered_set<uint64_t> keys;
    std::vector<int32_t> tags;
    for (auto it = FTagsOfKey.begin(); it != FTagsOfKey.end();) {
        // pick runs with the mutex held, so it must not call back into the index.
        if (!pick(it->first)) {
            ++it;
            continue;
        }
        keys.insert(it->first);
        tags.insert(tags.end(), it->second.begin(), it->second.end());
        it = FTagsOfKey.erase(it);
    }
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    // One pass over each touched tag's postings, whatever the number of keys removed.
    for (int32_t id : tags) {
        auto &postings = FByTag[static_cast<size_t>(id)];
        std::erase_if(postings, [&](const TPosting &p) { return keys.count(p.Key) != 0; });
    }
}

void TSubscriptionIndex::ForEach(int32_t tagId, const std::function<void(uint64_t, int32_t)> &post) const {
    std::lock_guard lock(FMutex);
    if (tagId < 1 || static_cast<size_t>(tagId) >= FByTag.size())
        return;
    // post also runs under the lock; calling Add or Remove from it would lock the same mutex
    // twice.
    for (const TPosting &p : FByTag[static_cast<size_t>(tagId)])
        post(p.Key, p.Position);
}
