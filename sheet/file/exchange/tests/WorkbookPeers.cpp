// Running openpyxl, xlrd and LibreOffice for the worksheet exchange tests.
#include "sheet/file/exchange/tests/WorkbookPeers.h"

#include "testing/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string Script = KV_EXCHANGE_TEST_DATA "/workbook_cells.py";

// Empty pieces between separators are kept, but one after the last separator is dropped: "a,,b,"
// gives "a", "" and "b".
std::vector<std::string> Split(const std::string &line, char sep) {
    std::vector<std::string> pieces;
    std::stringstream in(line);
    std::string piece;
    while (std::getline(in, piece, sep))
        pieces.push_back(piece);
    return pieces;
}

// Turns \n and \t back into a line break and a tab; any other escaped character stands for itself,
// so a doubled backslash becomes one. A single backslash at the very end is kept.
std::string Unescape(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

bool PeerRead(const std::string &file, std::vector<TPeerSheet> &sheets, std::string &output) {
    // Cleared before the script runs, so a failed read leaves no sheets from an earlier call.
    sheets.clear();
    if (RunProgram({"/usr/bin/python3", Script, "read", file}, &output) != 0)
        return false;
    std::stringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f = Split(line, '\t');
        // A line of "sheet" and a name opens a sheet; the longer lines that follow are its cells,
        // with name, kind and value in fields 1 to 3.
        if (f.size() == 2 && f[0] == "sheet") {
            sheets.push_back({f[1], {}});
        } else if (f.size() >= 3 && !sheets.empty()) {
            // Split drops an empty last piece, so an empty text arrives with three fields.
            std::string value = f.size() > 3 ? Unescape(f[3]) : "";
            sheets.back().Cells[f[1]] = f[2] == "s" ? TCell(value) : TCell(std::stod(value));
        }
    }
    return true;
}

bool OpenpyxlWriteFixture(const std::string &file) {
    return RunProgram({"/usr/bin/python3", Script, "write", file}) == 0;
}

bool LibreOfficeCsv(const std::string &file, const std::string &folder, std::vector<std::string> &lines) {
    std::string output;
    // Field separator comma, text delimiter quote, UTF-8 (76).
    int rc = RunProgram({"/usr/bin/soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                         "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", folder + "/csv", file},
                        &output);
    // LibreOffice names its output after the input's stem: ours.xls becomes csv/ours.csv.
    std::string csv = folder + "/csv/" + std::filesystem::path(file).stem().string() + ".csv";
    std::ifstream in(csv, std::ios::binary);
    if (rc != 0 || !in)
        return false;
    lines.clear();
    std::string line;
    // This splits at every line break, also inside quoted fields, so one row may take several
    // lines.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

std::string LibreOfficeConvert(const std::string &file, const std::string &folder, const std::string &extension) {
    std::string output;
    // For xls the export filter is named outright; other extensions are passed as they are.
    const std::string filter = extension == "xls" ? "xls:MS Excel 97" : extension;
    int rc = RunProgram({"/usr/bin/soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                         "--convert-to", filter, "--outdir", folder + "/converted", file},
                        &output);
    const std::string converted =
        folder + "/converted/" + std::filesystem::path(file).stem().string() + "." + extension;
    return rc == 0 && std::filesystem::exists(converted) ? converted : std::string();
}
