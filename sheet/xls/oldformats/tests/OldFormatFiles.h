// For the older-format tests: the record builder of hand-made streams, saving a loaded workbook as
// a BIFF8 .xls, a cell as the text LibreOffice's CSV gives it, and LibreOffice's CSV of a file.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/CfbBuilder.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/document/Workbook.h"
#include "testing/TempFolder.h"

namespace sheet {

// Records of a hand-made stream.
struct TStreamBuilder {
    TBytes Bytes;
    TStreamBuilder &Record(int id, const TBytes &body) {
        Word(Bytes, id);
        Word(Bytes, static_cast<int>(body.size()));
        Bytes.insert(Bytes.end(), body.begin(), body.end());
        return *this;
    }
    static void Word(TBytes &b, int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static TBytes Words(std::initializer_list<int> words) {
        TBytes b;
        for (int w : words)
            Word(b, w);
        return b;
    }
    static void Append(TBytes &b, const TBytes &tail) { b.insert(b.end(), tail.begin(), tail.end()); }
    static void Double(TBytes &b, double v) {
        std::uint8_t raw[8];
        std::memcpy(raw, &v, 8);
        b.insert(b.end(), raw, raw + 8);
    }
    // An 8-bit string with a count of countWidth bytes.
    static TBytes Text(const std::string &bytes, int countWidth) {
        TBytes b;
        if (countWidth == 1)
            b.push_back(static_cast<std::uint8_t>(bytes.size()));
        else
            Word(b, static_cast<int>(bytes.size()));
        b.insert(b.end(), bytes.begin(), bytes.end());
        return b;
    }
};

inline void WriteFile(const std::string &path, const TBytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Saves book as a BIFF8 .xls at target.
inline void SaveAsBiff8(TWorkbook &book, const std::string &target) {
    const cfbtest::Built container = cfbtest::Build({{u"Workbook", 2, -1, cfbtest::Bytes(8)}});
    TMemoryStream input(container.File);
    TOle2File file(input);
    TFileStream output(target, true);
    file.PrepareForWrite(output, u"Workbook", {});
    TSaveData saveData;
    saveData.InitWithFlags(nullptr, &book.Globals().Borders, &book.Globals(), 0, 0, true, 0);
    book.WriteBiff(file, saveData);
    file.FinishWrite();
}

// A value as LibreOffice's CSV of raw values shows it: numbers in their shortest form, Booleans as
// 1 and 0, formulas as their last value.
inline std::string CsvText(TCellValue value) {
    if (value.IsFormula())
        value = SingleFormulaValueToCellValue(value.FormulaResult);
    if (value.IsNumber() || value.IsDateTime() || value.IsBoolean()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value.Number);
        return text;
    }
    if (value.IsString())
        return Utf16ToUtf8(value.AsText());
    return "";
}

inline std::string CellText(const TWorkbook &book, int sheet, int row, int col) {
    int xf;
    return CsvText(book.Sheets().Item(sheet).Cells().GetCellValue(row, col, -1, xf));
}

// Rows of the comma-separated fields of a CSV file (no quoted commas).
inline std::vector<std::vector<std::string>> ReadCsv(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string field;
        while (std::getline(s, field, ','))
            fields.push_back(field);
        if (!line.empty() && line.back() == ',')
            fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// The CSV LibreOffice makes of every sheet of path, in folder/name: rows of fields by sheet name.
inline std::vector<std::vector<std::string>> LibreOfficeCsv(const TTempFolder &folder, const std::string &path,
                                                           const std::string &name, const std::string &sheet) {
    const std::string dir = folder.File(name);
    if (RunProgram({"test", "-d", dir}) != 0) {
        EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                              "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                              "--outdir", dir, path}),
                  0);
    }
    const std::string base = path.substr(path.rfind('/') + 1);
    return ReadCsv(dir + "/" + base.substr(0, base.rfind('.')) + "-" + sheet + ".csv");
}

// Every CSV field equals our cell (cell gives the text of a 0-based row and column), numbers
// compared to 12 digits.
inline void ExpectCellsMatchCsv(const std::function<std::string(int, int)> &cell, int sheet,
                                const std::vector<std::vector<std::string>> &csv) {
    for (std::size_t r = 0; r < csv.size(); ++r)
        for (std::size_t c = 0; c < csv[r].size(); ++c) {
            const std::string ours = cell(static_cast<int>(r), static_cast<int>(c));
            const std::string &theirs = csv[r][c];
            char *end = nullptr;
            const double number = std::strtod(theirs.c_str(), &end);
            if (!theirs.empty() && end && *end == 0 && !ours.empty())
                EXPECT_NEAR(std::strtod(ours.c_str(), nullptr), number, std::fabs(number) * 1e-12)
                    << "sheet " << sheet << " row " << r << " col " << c;
            else
                EXPECT_EQ(ours, theirs) << "sheet " << sheet << " row " << r << " col " << c;
        }
}

inline void ExpectCellsMatchCsv(const TWorkbook &book, int sheet, const std::vector<std::vector<std::string>> &csv) {
    ExpectCellsMatchCsv([&](int row, int col) { return CellText(book, sheet, row, col); }, sheet, csv);
}

inline std::string XlrdView(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_view.py", path}, &out), 0) << out;
    return out;
}

} // namespace sheet
