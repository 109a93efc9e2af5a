// The placeholders of a run-program template: keys as they stand in the command line and what
// each stands for (a tag or source text reference, or a parser handle). Keys keep the order in
// which they were found, and a key already present keeps its first value.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TPlaceholders {
public:
    using TEntry = std::pair<std::string, int>;

    void Add(const std::string &key, int value);
    // The key's value, or -1 when absent.
    int Find(const std::string &key) const;
    bool Contains(const std::string &key) const;

    int Count() const { return static_cast<int>(FEntries.size()); }
    std::vector<TEntry>::const_iterator begin() const { return FEntries.begin(); }
    std::vector<TEntry>::const_iterator end() const { return FEntries.end(); }
    void Clear() { FEntries.clear(); }

private:
    std::vector<TEntry> FEntries;
};
