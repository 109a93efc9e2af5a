// Byte positions of a binary formula mapped to token indexes: the decoder records where every
// token starts, so that jumps and mem lengths (byte offsets in the file) become token indexes.
#pragma once

#include <unordered_map>

namespace sheet {

class TTokenOffset {
public:
    void Add(int position, int tokenIndex) { FMap[position] = tokenIndex; }
    // Adapter error 4 when no token starts at the position.
    int TokenAt(int position) const;
    // A token was removed: the indexes above it move down by one.
    void RemoveToken(int tokenIndex);
    const std::unordered_map<int, int> &Positions() const { return FMap; }

private:
    std::unordered_map<int, int> FMap;
};

} // namespace sheet
