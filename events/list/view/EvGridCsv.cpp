// CSV export of the displayed rows: header texts, then the cell texts of every grid row,
// dates in the full date-time format, in the system's ANSI code page.
#include "events/list/view/EvGrid.h"

#include "events/list/grid/GridText.h"
#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/xml/Encoding.h"

#include <stdexcept>
#include <system_error>

void TEvGrid::SaveCsv() {
    TSaveDialog dialog(this);
    dialog.DefaultExt = "csv";
    dialog.Filter = "CSV files (*.csv)|*.csv|all files (*.*)|*.*";
    if (dialog.Execute())
        SaveCsvFile(dialog.FileName);
}

std::string TEvGrid::CsvText() const {
    std::string out;
    for (int c = 1; c < ColCount(); ++c) {
        std::string text;
        int al = 0;
        GetCellData(c, 0, text, al, false);
        out += (c > 1 ? "," : "") + CsvField(TrimRight(text));
    }
    out += "\r\n";
    for (int r = 1; r < RowCount(); ++r) {
        for (int c = 1; c < ColCount(); ++c) {
            std::string text;
            int al = 0;
            TDateTime dt = 0;
            GetCellData(c, r, text, al, false, &dt);
            const TColDef1 *d = MapAt(c);
            if (d && d->fDataType == dtDate && dt != 0 && !text.empty())
                text = DateTimeToText(dt);
            out += (c > 1 ? "," : "") + CsvField(text);
        }
        out += "\r\n";
    }
    return Utf8ToAnsiStrict(out);
}

bool TEvGrid::SaveCsvFile(const std::string &path) {
    if (!CheckOperationRights(okSaveCSV))
        return false;
    // A write that fails leaves a file of the same name as it was.
    try {
        WriteFileBytes(path, CsvText());
    } catch (const std::system_error &e) {
        throw std::runtime_error("I/O error: cannot write " + path + ": " + e.code().message());
    } catch (const EAnsiTextError &e) {
        throw std::runtime_error("cannot write " + path + ": " + e.what());
    }
    return true;
}
