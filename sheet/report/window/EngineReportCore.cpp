/*
 * Runs a spreadsheet template as a dated report. Loading keeps a copy of the template's bytes and
 * takes the settings from the text of a shape named INIT_PARAM: the report kind, the day offset,
 * the save folder and the sequence flag. ShowXls runs the kept bytes through the report engine
 * with two dates and reads the result into the caller's workbook, so a template has to be loaded
 * first. The same shape search tells whether a workbook is a report template.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/report/window/ReportCoreLink.h"
#include "sheet/xls/file/XlsFile.h"
#include "sheet/xls/shapes/SheetDrawing.h"

namespace sheet {

namespace {

constexpr int RectangleShapeType = 1;
const char16_t *const InitParam = u"INIT_PARAM";

// The index of the active sheet's INIT_PARAM shape, 0 when it has none.
int InitParamObject(TExcelFile &workbook) {
    for (int i = 1; i <= workbook.ObjectCount(); ++i) {
        if (workbook.ObjectNameAt(i) != InitParam)
            continue;
        auto properties = workbook.ObjectPropertiesAt(i, u"", true);
        const int type = properties && properties->ShapeOptions ? properties->ShapeOptions->ShapeType : -1;
        if (type == RectangleShapeType || type == TextBoxShapeType)
            return i;
    }
    return 0;
}

// Carriage returns are dropped wherever they stand, so "a\r\nb" gives "a" and "b". Empty text
// still gives one empty line: the result is never empty, and LoadFromStream can take an empty list
// to mean that no sheet has the shape.
std::vector<std::string> Lines(const std::u16string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : Utf16ToUtf8(text)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

// "KEY: value" of a line that begins with the key; the value trimmed.
bool KeyValue(const std::string &line, const std::string &key, std::string &value) {
    if (line.compare(0, key.size(), key) != 0)
        return false;
    value = line.substr(key.size());
    // The unsigned parameter matters: as a signed char, the bytes of UTF-8 letters would be
    // negative and be trimmed as blanks. "QUERY_OFFSET: -1 " gives "-1".
    const auto blank = [](unsigned char c) { return c <= ' '; };
    value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), blank));
    value.erase(std::find_if_not(value.rbegin(), value.rend(), blank).base(), value.end());
    return true;
}

TBytes ReadWhole(TStream &stream) {
    TBytes bytes;
    stream.Seek(0, 0);
    std::uint8_t chunk[65536];
    for (std::int64_t n; (n = stream.Read(chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    return bytes;
}

class TEngineReportCore : public IReportCore {
public:
    void LoadFromStream(TStream &stream) override {
        // Back to the defaults, so that nothing of a template loaded earlier survives a line
        // missing from the new one.
        FType = repNone;
        FOffset = 0;
        FSaveFolder = "c:\\DAZAZAVUZ\\REP%YY%MM%DD%SEQ";
        FSaveSeq = false;
        FTemplate = std::make_unique<TMemoryStream>(ReadWhole(stream));
        TXlsFile workbook(true);
        try {
            workbook.ReadWorkbookStream(*FTemplate);
        } catch (...) {
            // With no template kept, ShowXls returns at once and leaves the caller's workbook as
            // it is.
            FTemplate.reset();
            throw;
        }
        std::vector<std::string> properties;
        // Every sheet is searched; when several have the shape, the last one's text replaces the
        // others'.
        for (int sheet = 1; sheet <= workbook.SheetCount(); ++sheet) {
            workbook.SetActiveSheet(sheet);
            if (int object = InitParamObject(workbook))
                properties = Lines(workbook.ObjectPropertiesAt(object, u"", false)->GetText(nullptr).Text);
        }
        if (!properties.empty()) {
            if (properties[0] == "**DAILY_REPORT**")
                FType = repDaily;
            else if (properties[0] == "**MONTHLY_REPORT**")
                FType = repMonthly;
            else if (properties[0] == "**ANNUAL_REPORT**")
                FType = repAnnual;
        }
        std::string value;
        for (const std::string &line : properties) {
            // The offset counts only under a known report kind, while the folder and the sequence
            // flag are read in any case. Text that is not a number gives 0.
            if (FType != repNone && KeyValue(line, "QUERY_OFFSET:", value))
                FOffset = std::atoi(value.c_str());
            if (KeyValue(line, "SAVE_FOLDER:", value))
                FSaveFolder = value;
            if (KeyValue(line, "SEQUENCE_NO:", value))
                FSaveSeq = value == "1";
        }
        FTemplate->Seek(0, 0);
    }
    TRepType RepType() const override { return FType; }
    int RepOffset() const override { return FOffset; }
    std::string RepSaveFolder() const override { return FSaveFolder; }
    bool RepSaveSeq() const override { return FSaveSeq; }

    void ShowXls(TExcelFile &xls, TDateTime date1, TDateTime date2) override {
        if (!FTemplate)
            return;
        TZoduVerReport report;
        report.SetValue(u"DATE1", TCellValue::FromNumber(date1));
        report.SetValue(u"DATE2", TCellValue::FromNumber(date2));
        // Each run starts from the first byte of the same template, so ShowXls can be called again
        // with other dates.
        FTemplate->Seek(0, 0);
        TMemoryStream result;
        report.Run(*FTemplate, result);
        result.Seek(0, 0);
        xls.ReadWorkbookStream(result);
    }

private:
    TRepType FType = repNone;
    int FOffset = 0;
    std::string FSaveFolder;
    bool FSaveSeq = false;
    std::unique_ptr<TMemoryStream> FTemplate;
};

} // namespace

std::unique_ptr<IReportCore> NewEngineReportCore() {
    return std::make_unique<TEngineReportCore>();
}

bool IsReportTemplate(TExcelFile &workbook) {
    // The search looks at the active sheet only and has to move it, so the caller's choice is put
    // back at the end.
    const int active = workbook.ActiveSheet();
    bool found = false;
    for (int sheet = 1; sheet <= workbook.SheetCount() && !found; ++sheet) {
        workbook.SetActiveSheet(sheet);
        found = InitParamObject(workbook) != 0;
    }
    workbook.SetActiveSheet(active);
    return found;
}

} // namespace sheet
