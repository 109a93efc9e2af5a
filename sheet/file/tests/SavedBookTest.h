// A fixture for the file object's tests: a new workbook, saved as .xls and opened again as often
// as a test asks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "testing/TempFolder.h"

namespace sheet {

class TSavedBookTest : public ::testing::Test {
protected:
    explicit TSavedBookTest(int sheets) { Book.CreateEmptyWorkbook(sheets, TExcelFileFormat::v2010); }

    // The path of a new save of Book.
    std::string Saved() {
        const std::string path = Folder.File("saved" + std::to_string(++Saves) + ".xls");
        Book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls, nullptr, u'\t');
        return path;
    }
    std::unique_ptr<TXlsFile> SavedAndOpened() {
        auto again = std::make_unique<TXlsFile>();
        again->ReadWorkbookFile(Utf8ToUtf16(Saved()));
        return again;
    }

    TTempFolder Folder;
    TXlsFile Book;
    int Saves = 0;
};

} // namespace sheet
