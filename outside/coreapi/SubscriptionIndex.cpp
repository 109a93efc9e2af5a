// Postings of subscriptions by tag.
#include "outside/coreapi/SubscriptionIndex.h"

#include <algorithm>

size_t TSubscriptionIndex::Add(uint64_t key, std::span<const int32_t> ids) {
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
    if (tags.empty())
        FTagsOfKey.erase(key);
    return added;
}

void TSubscriptionIndex::Remove(uint64_t key) {
    RemoveIf([key](uint64_t k) { return k == key; });
}

void TSubscriptionIndex::RemoveIf(const std::function<bool(uint64_t)> &pick) {
    std::lock_guard lock(FMutex);
    for (auto it = FTagsOfKey.begin(); it != FTagsOfKey.end();) {
        if (!pick(it->first)) {
            ++it;
            continue;
        }
        uint64_t key = it->first;
        for (int32_t id : it->second) {
            auto &postings = FByTag[static_cast<size_t>(id)];
            postings.erase(
                std::remove_if(postings.begin(), postings.end(), [key](const TPosting &p) { return p.Key == key; }),
                postings.end());
        }
        it = FTagsOfKey.erase(it);
    }
}

void TSubscriptionIndex::ForEach(int32_t tagId, const std::function<void(uint64_t, int32_t)> &post) const {
    std::lock_guard lock(FMutex);
    if (tagId < 1 || static_cast<size_t>(tagId) >= FByTag.size())
        return;
    for (const TPosting &p : FByTag[static_cast<size_t>(tagId)])
        post(p.Key, p.Position);
}
