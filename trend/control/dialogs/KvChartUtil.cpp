// Date-time text, line splitting, the default trend list path and the worksheet exchange
// files of the chart's dialogs.
#include "trend/control/dialogs/KvChartUtil.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTimeLabel.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "sheet/file/exchange/WorkbookWorksheet.h"
#include "trend/control/chart/KvChartMath.h"

#include <cstdlib>
#include <filesystem>

std::string FormatDateTimeSlash(const std::string &format, TDateTime dt) {
    std::string text = FormatDateTimeLabel(format, dt);
    for (char &c : text)
        if (c == '-')
            c = '/';
    return text;
}

std::vector<std::string> SplitTextMbcs(const std::string &text, const std::string &sep) {
    std::u16string units = Utf8ToUtf16(text);
    std::u16string separator = Utf8ToUtf16(sep);
    std::vector<std::string> pieces;
    std::u16string piece;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
            piece += u;
            piece += units[++i];
        } else if (separator.size() == 1 && u == separator[0]) {
            while (!piece.empty() && piece.back() == u' ')
                piece.pop_back();
            pieces.push_back(Utf16ToUtf8(piece));
            piece.clear();
        } else {
            piece += u;
        }
    }
    pieces.push_back(Utf16ToUtf8(piece));
    return pieces;
}

std::string DefaultTrendListPath() {
    std::filesystem::path folder = std::filesystem::path(CommonAppDataFolder()) / "Ryx" / "Korvane";
    std::error_code code;
    if (!std::filesystem::is_directory(folder, code))
        std::filesystem::create_directories(folder, code);
    return (folder / "Trend001.txt").string();
}

namespace {

TWorkbookChooser &Chooser() {
    static TWorkbookChooser chooser;
    return chooser;
}

// The file dialog, opened on the workbook chosen last.
std::string ChooseWorkbookFile(bool create) {
    static std::string last;
    TSaveDialog dialog;
    dialog.Options = create ? ofPathMustExist : ofPathMustExist | ofFileMustExist;
    dialog.Filter = "Excel ブック (*.xlsx)|*.xlsx|Excel 97-2003 ブック (*.xls)|*.xls";
    dialog.DefaultExt = "xlsx";
    dialog.FileName = last;
    if (!dialog.Execute())
        return {};
    return last = dialog.FileName;
}

} // namespace

void SetWorkbookChooser(TWorkbookChooser chooser) {
    Chooser() = std::move(chooser);
}

void ExcelGetApplication(const std::string &name, bool create, std::unique_ptr<TWorksheet> &sheet) {
    sheet.reset();
    std::string file = Chooser() ? Chooser()(create) : ChooseWorkbookFile(create);
    if (file.empty())
        return;
    auto book = std::make_shared<TWorkbookFile>();
    int index;
    // A damaged workbook can load and still fail on its sheet names.
    try {
        std::error_code code;
        if (!std::filesystem::exists(file, code)) {
            if (!create)
                return;
            index = book->AddSheet(name);
            book->SaveToFile(file);
        } else {
            std::string error;
            if (!TWorkbookFile::TryLoadFromFile(file, *book, error)) {
                KvMessageBox(error, "ERROR", MB_OK | MB_ICONERROR);
                return;
            }
            index = book->FindSheet(name);
            if (index < 0) {
                if (!create)
                    return;
                index = book->AddSheet(name);
                book->SaveToFile(file);
            }
        }
    } catch (const EWorkbookFileError &error) {
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
        return;
    } catch (const std::exception &error) {
        KvMessageBox(file + ": " + error.what(), "ERROR", MB_OK | MB_ICONERROR);
        return;
    }
    sheet = std::make_unique<TWorkbookWorksheet>(book, file, index);
}
