// Opening an .xls into a workbook record model and saving the model into a copy of a compound file,
// for the workbook tests.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/document/Workbook.h"
#include "testing/TempFolder.h"

namespace sheet {

// LibreOffice's .xls of the test workbook, made in folder as "book.xls".
inline bool MakeLibreOfficeBook(const TTempFolder &folder) {
    return RunProgram({"/usr/bin/python3", KV_TEST_DATA "/book_workbook.py", folder.File("book.xlsx")}) == 0 &&
           RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                       "--convert-to", "xls", "--outdir", folder.Path(), folder.File("book.xlsx")}) == 0;
}

// LibreOffice's conversion of path into format, made in the subfolder name of folder; the path of the
// converted file.
inline std::string ConvertWithLibreOffice(const TTempFolder &folder, const std::string &path, const std::string &format,
                                          const std::string &name) {
    const std::string dir = folder.File(name);
    RunProgram({"mkdir", "-p", dir});
    EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", format, "--outdir", dir, path}),
              0);
    const std::string base = path.substr(path.rfind('/') + 1);
    return dir + "/" + base.substr(0, base.rfind('.') + 1) + format;
}

// encryption carries the password of an encrypted file; protection receives the one that opened it.
inline std::unique_ptr<TWorkbook> LoadWorkbookFile(const std::string &path, TEncryptionData &encryption,
                                                   TProtection *protection = nullptr) {
    auto book = std::make_unique<TWorkbook>();
    TFileStream input(path, false);
    TOle2File file(input);
    file.FindStream(u"Workbook");
    TXlsRecordLoader loader(file, encryption, book->Globals());
    book->LoadBiff(loader, protection);
    return book;
}

inline std::unique_ptr<TWorkbook> LoadWorkbookFile(const std::string &path) {
    TEncryptionData encryption;
    return LoadWorkbookFile(path, encryption);
}

// container gives the compound file whose other streams the saved file keeps; with an engine the
// workbook stream is encrypted.
inline void SaveWorkbookFile(TWorkbook &book, const std::string &container, const std::string &target,
                             bool repeatable = false, std::unique_ptr<TEncryptionEngine> engine = nullptr) {
    TFileStream input(container, false);
    TOle2File file(input);
    TFileStream output(target, true);
    file.PrepareForWrite(output, u"Workbook", {});
    file.EncryptionData().Engine = std::move(engine);
    TSaveData saveData;
    saveData.InitWithFlags(nullptr, &book.Globals().Borders, &book.Globals(), 0, 0, repeatable, 0);
    book.WriteBiff(file, saveData);
    file.FinishWrite();
}

} // namespace sheet
