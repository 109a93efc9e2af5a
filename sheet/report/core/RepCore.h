// The report core: reads a template's control texts (the INIT_PARAM shape, one shape per data
// table, the QUERY_DIALOG sheet), keeps the template with its picture placeholders showing the
// built-in picture, and runs the template engine over it for a date range, asking its data
// notify method for the rows of every table the template names.
#pragma once

#include <array>
#include <functional>
#include <map>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/report/core/DataManager.h"
#include "sheet/report/data/QueryDefinition.h"

namespace sheet {

class TZoduVerReport;
struct TLoadTableEventArgs;

// Fills AData with the rows of table Tab for the report kind and dates; sl holds the table's
// definition lines, colList the columns the template uses, aSQL the query dialog's text.
using TDataNotify =
    std::function<void(const std::u16string &Tab, TRepType ARep, TDateTime aDt1, TDateTime aDt2,
                       const std::u16string &aPara, const std::vector<std::u16string> &sl,
                       const std::vector<std::u16string> &colList, TDataManager &AData, const TReportQuery &aSQL)>;

inline constexpr char16_t kDefaultSaveFolder[] = u"c:\\DAZAZAVUZ\\REP%YY%MM%DD%SEQ";

class TRyxRepCore {
public:
    TRyxRepCore();
    ~TRyxRepCore();
    TRyxRepCore(const TRyxRepCore &) = delete;
    TRyxRepCore &operator=(const TRyxRepCore &) = delete;

    std::unique_ptr<TMemoryStream> fsr; // the template as the engine reads it
    std::unique_ptr<std::vector<std::u16string>> fProp;
    std::unique_ptr<std::map<std::u16string, std::vector<std::u16string>>> fReps;
    TDataNotify fDataNotify;
    // A table's warning: a template column that its data source does not have.
    std::function<void(const std::u16string &text)> fOnWarning;
    TRepType fRepType = repNone;
    int fRepOffset = 0;
    std::u16string fRepSaveFolder;
    bool fbRepSaveSeq = false;
    TDateTime fDate1 = 0, fDate2 = 0;
    TDateTime fDate1r = 0, fDate2r = 0;
    std::u16string fPara;
    TQueryDefinition fQuery;
    std::u16string fsInit; // replaces the INIT_PARAM text when set

    void Clear(bool bFree);
    // Fails with the reader's error when the stream is no workbook; the core then stays repNone
    // with an empty template.
    void LoadFromStream(TStream &sr);
    // The report for the dates into AXls; engine and data errors propagate and AXls keeps what it had.
    void ShowXls(TExcelFile &AXls, TDateTime dt1, TDateTime dt2, const std::u16string &sPara);
    void ParseQuery(TExcelFile &xls);
    bool RequestTableData(const std::u16string &tableName, const std::vector<std::u16string> &columns,
                          TDataManager &data);
    void DoLoadTable(TZoduVerReport &engine, TLoadTableEventArgs &args);

private:
    void ReadShapes(TExcelFile &xls);
    void ReadProperties();
};

// The cell's value as plain text on the active sheet; empty for an empty cell.
std::u16string ReadCellText(TExcelFile &xls, int row, int col);

} // namespace sheet
