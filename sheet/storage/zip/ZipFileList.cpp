// Entry list with its name index.
#include "sheet/storage/zip/ZipFileList.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/zip/ZipMessages.h"

namespace sheet {

namespace {

// Holds the entries in an owning vector and indexes them by name with plain pointers into it. Add
// fills both, and a repeated name redirects the index while the older entry stays in the vector.
// Entries are allocated singly, so references stay valid as the vector grows.
std::shared_ptr<const IEqualityComparer<std::u16string>> NameComparer(bool ignoreCase) {
    if (ignoreCase)
        return CaseInsensitiveComparer();
    return nullptr;
}

} // namespace

TZipFileList::TZipFileList(bool ignoreCase) : FByName(NameComparer(ignoreCase)) {}

TZipFileInfo &TZipFileList::Add(std::unique_ptr<TZipFileInfo> info) {
    TZipFileInfo *entry = info.get();
    FItems.push_back(std::move(info));
    FByName.SetItem(entry->Name, entry);
    return *entry;
}

void TZipFileList::Clear() {
    // The index goes first, so it holds no pointers to freed entries.
    FByName.Clear();
    FItems.clear();
}

TZipFileInfo &TZipFileList::Find(const std::u16string &name) const {
    std::u16string key = name;
    for (char16_t &c : key)
        if (c == u'\\')
            c = u'/';
    return *FByName.GetItem(key);
}

TZipFileInfo &TZipFileList::Last() const {
    if (FItems.empty())
        throw Exception(ZipMessages::InvalidIndex);
    return *FItems.back();
}

TZipFileInfo &TZipFileList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FItems[index];
}

} // namespace sheet
