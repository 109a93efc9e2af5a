// Which subscriptions hold each tag, and at which positions of their id lists. The embedded
// connection and the tag server both turn a table change into postings through it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

class TSubscriptionIndex {
public:
    explicit TSubscriptionIndex(int32_t tagCount) : FByTag(static_cast<size_t>(tagCount) + 1) {}

    // Ids outside 1..tagCount are skipped; answers how many positions were indexed, 0 for a
    // list longer than MaxSubscriptionPositions. Removal costs the postings of the key's
    // distinct tags, however often the list names them.
    size_t Add(uint64_t key, std::span<const int32_t> ids);
    void Remove(uint64_t key);
    // Removes every key for which pick(key) is true.
    void RemoveIf(const std::function<bool(uint64_t)> &pick);
    void ForEach(int32_t tagId, const std::function<void(uint64_t key, int32_t position)> &post) const;

private:
    struct TPosting {
        uint64_t Key;
        int32_t Position;
    };
    mutable std::mutex FMutex;
    std::vector<std::vector<TPosting>> FByTag;
    std::unordered_map<uint64_t, std::vector<int32_t>> FTagsOfKey;
};
