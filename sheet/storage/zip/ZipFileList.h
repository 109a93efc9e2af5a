// The entries of one zip archive: in archive order, and by name (exactly or ignoring case, as the
// owner chooses). A later entry of a name already present wins the lookup; both stay listed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/DateTime.h"
#include "sheet/model/core/Dictionary.h"

namespace sheet {

struct TZipFileInfo {
    std::u16string Name;
    int Method = 0; // 0 stored, 8 deflated
    std::uint64_t LocalHeaderOffset = 0;
    TDateTime DateTime = 0;
    std::uint32_t Crc32 = 0;
    std::uint64_t CompressedSize = 0;
    std::uint64_t UncompressedSize = 0;
};

class TZipFileList {
public:
    explicit TZipFileList(bool ignoreCase);

    TZipFileInfo &Add(std::unique_ptr<TZipFileInfo> info);
    void Clear();
    bool Contains(const std::u16string &name) const { return FByName.ContainsKey(name); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // "\" in the name is taken as "/"; an absent name raises "Key not found in uDictionary".
    TZipFileInfo &Find(const std::u16string &name) const;
    TZipFileInfo &Last() const;
    TZipFileInfo &Items(int index) const;

private:
    std::vector<std::unique_ptr<TZipFileInfo>> FItems;
    TuDictionary<std::u16string, TZipFileInfo *> FByName;
};

} // namespace sheet
