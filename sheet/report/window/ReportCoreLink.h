// What the report window asks of the core of a loaded template: the report kind and the texts
// of the template's property shape, and a run of the template into a workbook for two dates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/DateTime.h"
#include "sheet/report/data/QueryDefinition.h"
#include "sheet/report/data/ReportKind.h"

namespace sheet {

class TExcelFile;
class TStream;

// Web mode's data request of one table: the data table's stream, empty when the request failed.
using TWebNotify = std::function<std::string(const std::string &tab, TRepType aRep, TDateTime aDt1, TDateTime aDt2,
                                             const std::string &aPara, const std::vector<std::string> &sl,
                                             const std::vector<std::string> &colList, const TReportQuery &aSQL)>;

class IReportCore {
public:
    virtual ~IReportCore() = default;
    // The stream is read from its start; the reader's error when it holds no workbook.
    virtual void LoadFromStream(TStream &stream) = 0;
    virtual TRepType RepType() const = 0;
    virtual int RepOffset() const = 0;
    virtual std::string RepSaveFolder() const = 0;
    virtual bool RepSaveSeq() const = 0;
    // The template's query dialog definition; the dialog writes its query text for the runs.
    virtual TQueryDefinition &Query() = 0;
    // Set: the tables are read from the streams it answers instead of by the data loader.
    virtual void SetWebNotify(TWebNotify notify) = 0;
    // Where the runs' warnings go.
    virtual void SetOnWarning(std::function<void(const std::string &text)> onWarning) { (void)onWarning; }
    // The report for the dates into xls, replacing its content; xls keeps it on an error.
    virtual void ShowXls(TExcelFile &xls, TDateTime date1, TDateTime date2) = 0;
};

// The report core: the property lines of the shape named "INIT_PARAM", the report values DATE1
// and DATE2, the tables the template's shapes define, filled by the data loader over ODBC or the
// remote SQLite server, and those of the template's own configuration sheet.
std::unique_ptr<IReportCore> NewReportCore();

// Whether a drawing object of any sheet, a rectangle or a text box, is named exactly "INIT_PARAM".
bool IsReportTemplate(TExcelFile &workbook);

} // namespace sheet
