// The named registries a report keeps for its tags: data tables, configuration-sheet expressions,
// database adapters and SQL parameters; the state passed down while expressions are expanded; the
// argument records of the report's events and its progress record. Names ignore case.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/report/engine/ConfigFormat.h"
#include "sheet/report/engine/DataSource.h"
#include "sheet/report/engine/OneCellValue.h"

namespace sheet {

class TExcelFile;

// The filter text of a registration applied to a table: DISTINCT (columns) gives the distinct
// view, another text a filtered view, an empty text under a new name an unfiltered copy. A
// replaced table is freed when it was owned; the result is then owned.
TVirtualDataTable *ApplyTableFilter(TVirtualDataTable *table, const std::u16string &filter, bool &ownsTable,
                                    const std::u16string &name, bool &distinct);
// Columns of a ";"-separated list; core error 43 for a missing one.
std::vector<int> ParseColumnList(TVirtualDataTable *table, const std::u16string &text);
// The first table that a master up the chain offers under the name, else the given table.
TVirtualDataTable *ResolveDetailTable(TBand *band, const std::u16string &name, TVirtualDataTable *table);

class TDataSourceInfoList {
public:
    TDataSourceInfoList(bool ownsInfos, IDataTableFinder *report) : OwnsInfos(ownsInfos), Report(report) {}
    ~TDataSourceInfoList();
    TDataSourceInfoList(const TDataSourceInfoList &) = delete;
    TDataSourceInfoList &operator=(const TDataSourceInfoList &) = delete;

    bool OwnsInfos;
    IDataTableFinder *Report;

    void Add(const std::u16string &name, std::unique_ptr<TDataSourceInfo> info);
    void AddTable(const std::u16string &name, TVirtualDataTable *table, bool temporary, bool ownsTable);
    void Remove(const std::u16string &name) { Remove(name, false); }
    void RemoveTemporary();
    int Count() const { return static_cast<int>(FEntries.size()); }
    TDataSourceInfo *Find(const std::u16string &name) const;
    std::vector<TDataSourceInfo *> Values() const;

private:
    std::map<std::u16string, std::unique_ptr<TDataSourceInfo>, TCaseInsensitiveLess> FEntries;
    void Remove(const std::u16string &name, bool temporaryOnly);
};

class TExpression {
public:
    TExpression(std::vector<std::u16string> parameterNames, TReportValue definition, bool inherited = false)
        : ParameterNames(std::move(parameterNames)), Definition(std::move(definition)), Inherited(inherited) {}
    static std::unique_ptr<TExpression> CopyInherited(const TExpression &expression) {
        return std::make_unique<TExpression>(expression.ParameterNames, expression.Definition, true);
    }
    std::vector<std::u16string> ParameterNames;
    TReportValue Definition;
    bool Inherited;
};

class TExpressionList {
public:
    void Set(const std::u16string &name, std::unique_ptr<TExpression> expression);
    TExpression &Get(const std::u16string &name) const; // EArgumentOutOfRangeException when missing
    TExpression *Find(const std::u16string &name) const;
    const std::vector<std::u16string> &Names() const { return FNames; }

private:
    std::map<std::u16string, std::unique_ptr<TExpression>, TCaseInsensitiveLess> FItems;
    std::vector<std::u16string> FNames;
};

class TOneCellValueList {
public:
    explicit TOneCellValueList(bool ownsValues = true) : FOwnsValues(ownsValues) {}
    ~TOneCellValueList();
    void Add(const std::u16string &name, TOneCellValue *value);
    TOneCellValue *Get(const std::u16string &name) const; // EArgumentOutOfRangeException when missing
    int IndexOf(const std::u16string &name) const;
    bool Contains(const std::u16string &name) const { return IndexOf(name) >= 0; }

private:
    bool FOwnsValues;
    std::vector<std::pair<std::u16string, TOneCellValue *>> FItems;
};

class TStackData {
public:
    TStackData(int level, bool ownsParameters, TOneCellValueList *parameters)
        : Level(level), Parameters(parameters), OwnsParameters(ownsParameters) {}
    ~TStackData() {
        if (OwnsParameters)
            delete Parameters;
    }
    TStackData(const TStackData &) = delete;
    TStackData &operator=(const TStackData &) = delete;
    int Level;
    TOneCellValueList *Parameters;
    bool OwnsParameters;
};

// A named database connection for the direct SQL of the configuration sheet.
class TAdapterData {
public:
    explicit TAdapterData(std::string connectionText, bool countByScan = false)
        : ConnectionText(std::move(connectionText)), CountByScan(countByScan) {}
    std::string ConnectionText; // ODBC: "DSN=..." or "DRIVER=...;..."
    bool CountByScan;           // the driver's own record count is not to be trusted
};

class TDataAdapterList {
public:
    void Add(const std::u16string &name, std::unique_ptr<TAdapterData> adapter);
    TAdapterData *Find(const std::u16string &name) const;
    const std::vector<std::u16string> &Names() const { return FNames; }

private:
    std::map<std::u16string, std::unique_ptr<TAdapterData>, TCaseInsensitiveLess> FItems;
    std::vector<std::u16string> FNames;
};

using TZoduVerSQLParameterMethod = std::function<TCellValue()>;

class TSqlParameterList {
public:
    void Set(const std::u16string &name, TZoduVerSQLParameterMethod method);
    std::vector<std::u16string> Names() const;
    // Core error 100 when missing.
    TZoduVerSQLParameterMethod Get(const std::u16string &name) const;

private:
    std::map<std::u16string, TZoduVerSQLParameterMethod, TCaseInsensitiveLess> FItems;
};

struct TGenerateEventArgs : EventArgs {
    explicit TGenerateEventArgs(TExcelFile *workbook) : Workbook(workbook) {}
    TExcelFile *Workbook;
};

struct TGetImageDataEventArgs : EventArgs {
    TGetImageDataEventArgs(TExcelFile *workbook, std::u16string imageName, TBytes imageData, double height,
                           double width)
        : Workbook(workbook), ImageName(std::move(imageName)), ImageData(std::move(imageData)), Height(height),
          Width(width) {}
    TExcelFile *Workbook;
    std::u16string ImageName;
    TBytes ImageData;
    double Height, Width;
};

struct TGetIncludeEventArgs : EventArgs {
    TGetIncludeEventArgs(TExcelFile *workbook, TBytes includeData, std::u16string fileName)
        : Workbook(workbook), IncludeData(std::move(includeData)), FileName(std::move(fileName)) {}
    TExcelFile *Workbook;
    TBytes IncludeData;
    std::u16string FileName;
};

struct TUserTableEventArgs : EventArgs {
    TUserTableEventArgs(std::u16string tableName, std::u16string parameters)
        : TableName(std::move(tableName)), Parameters(std::move(parameters)) {}
    std::u16string TableName, Parameters;
};

struct TLoadTableEventArgs : EventArgs {
    explicit TLoadTableEventArgs(std::u16string tableName) : TableName(std::move(tableName)) {}
    std::u16string TableName;
};

class TZoduVerReportProgress {
public:
    int Phase = 0;
    int Counter = 0;
    void Clear() { Phase = Counter = 0; }
    void SetPhase(int phase) { Phase = phase; }
    void SetCounter(int counter) { Counter = counter; }
};

} // namespace sheet
