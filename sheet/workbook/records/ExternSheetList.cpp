// Extern sheet entries of old-format formulas.
#include "sheet/workbook/records/ExternSheetList.h"

#include "sheet/model/core/StrUtils.h"

namespace sheet {

int TExternSheetList::FindOrAddLocal(int firstSheet, int lastSheet) {
    for (int i = 0; i < Count(); ++i)
        if (auto *local = dynamic_cast<const TExternSheetLocalEntry *>(FEntries[i].get()))
            if (local->FirstSheet == firstSheet && local->LastSheet == lastSheet)
                return i;
    FEntries.push_back(std::make_unique<TExternSheetLocalEntry>(firstSheet, lastSheet));
    return Count() - 1;
}

int TExternSheetList::FindOrAddExternal(const std::u16string &book, const std::u16string &sheetA,
                                        const std::u16string &sheetB) {
    const auto same = [](const std::u16string &a, const std::u16string &b) {
        return StrToUpperInvariant(a) == StrToUpperInvariant(b);
    };
    for (int i = 0; i < Count(); ++i)
        if (auto *e = dynamic_cast<const TExternSheetExternEntry *>(FEntries[i].get()))
            if (same(e->Book, book) && same(e->SheetA, sheetA) && same(e->SheetB, sheetB))
                return i;
    FEntries.push_back(std::make_unique<TExternSheetExternEntry>(book, sheetA, sheetB));
    return Count() - 1;
}

const std::u16string &TExternSheetInFileList::Text(int index) const {
    static const std::u16string empty;
    return index >= 0 && index < Count() ? FTexts[static_cast<std::size_t>(index)] : empty;
}

bool TExternSheetInFileList::IsOwnBook(int index) const {
    const std::u16string &t = Text(index);
    return t.size() == 1 && (t[0] == 0 || t[0] == 2);
}

bool TExternSheetInFileList::IsEncodedVolume(int index) const {
    const std::u16string &t = Text(index);
    return t.size() > 1 && t[0] == 1 && t[1] == u':';
}

std::u16string TExternSheetInFileList::SheetText(int index) const {
    const std::u16string &t = Text(index);
    if (t.empty())
        return {};
    return t[0] > 9 ? t : t.substr(1);
}

std::u16string TExternSheetInFileList::BookName(int index) const {
    if (Text(index).size() <= 1)
        return {};
    std::u16string name = SheetText(index);
    // Folders end at a separator or at one of the path codes (below 10) of encoded file names.
    const std::size_t folder = name.find_last_of(u"\\/:\x01\x02\x03\x04\x05\x06\x07\x08\x09");
    if (folder != std::u16string::npos)
        name.erase(0, folder + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
        name.erase(dot);
    return name;
}

} // namespace sheet
