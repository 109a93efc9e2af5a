// Small compound files built whole in memory: a root, storages and streams laid out as header,
// FAT, directory, mini FAT and mini stream, siblings chained by right links in name order. Every
// stream must stay below the mini-stream cutoff (4096 bytes); larger content is written into such
// a file afterwards through the file object's template copy.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"

namespace sheet {

struct TCompoundEntry {
    std::u16string Name;
    int Type;   // 1 storage, 2 stream
    int Parent; // index into the entry list, -1 for the root
    TBytes Data;
};

TBytes BuildCompoundFile(const std::vector<TCompoundEntry> &entries);

} // namespace sheet
