// References to other sheets met while converting old-format formulas: the entries a loader later
// adds to the workbook's reference table, and the EXTERNSHEET texts of the old file itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TExternSheetEntry : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TExternSheetEntry"; }
};

class TExternSheetLocalEntry : public TExternSheetEntry {
public:
    TExternSheetLocalEntry(int firstSheet, int lastSheet) : FirstSheet(firstSheet), LastSheet(lastSheet) {}
    std::u16string ClassName() const override { return u"TExternSheetLocalEntry"; }
    int FirstSheet, LastSheet;
};

class TExternSheetExternEntry : public TExternSheetEntry {
public:
    TExternSheetExternEntry(std::u16string book, std::u16string sheetA, std::u16string sheetB)
        : Book(std::move(book)), SheetA(std::move(sheetA)), SheetB(std::move(sheetB)) {}
    std::u16string ClassName() const override { return u"TExternSheetExternEntry"; }
    std::u16string Book, SheetA, SheetB;
};

class TExternSheetList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TExternSheetList"; }
    int FindOrAddLocal(int firstSheet, int lastSheet);
    // Texts compared ignoring case.
    int FindOrAddExternal(const std::u16string &book, const std::u16string &sheetA, const std::u16string &sheetB);
    int Count() const { return static_cast<int>(FEntries.size()); }
    const TExternSheetEntry &ItemAt(int index) const { return *FEntries.at(index); }

private:
    std::vector<std::unique_ptr<TExternSheetEntry>> FEntries;
};

// The EXTERNSHEET texts of an old-format file by record position; the first character is a code.
class TExternSheetInFileList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TExternSheetInFileList"; }
    void Add(std::u16string text) { FTexts.push_back(std::move(text)); }
    int Count() const { return static_cast<int>(FTexts.size()); }
    // Outside the list: false or the empty text.
    bool IsOwnBook(int index) const;
    bool IsEncodedVolume(int index) const;
    std::u16string SheetText(int index) const;
    // The file name of the sheet text, without folder and extension.
    std::u16string BookName(int index) const;

private:
    const std::u16string &Text(int index) const;
    std::vector<std::u16string> FTexts;
};

} // namespace sheet
