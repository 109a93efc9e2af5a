// The report data table as the data loader fills it: the loader's texts and rows turned into the
// table's own.
#pragma once

#include "sheet/report/core/DataManager.h"
#include "sheet/report/data/ReportDataTarget.h"

namespace sheet {

class TDataManagerTarget : public TReportDataTarget {
public:
    explicit TDataManagerTarget(TDataManager &data) : FData(data) {}

    void Init(const std::string &repMode, const TStringList &columns, TDateTime dt1, TDateTime dt2,
              const std::string &keyColumn, const TStringList &fixLines) override;
    int TimeIndex() const override { return FData.fTimeIndex; }
    int RTimeIndex() const override { return FData.fRTimeIndex; }
    bool Insert(TLoadedRow &row) override;
    void ColumnMissing(int column, const std::string &text) override;
    void NoRows(const std::string &text) override;
    void NumbersAsTexts(int column, const std::string &text) override;

private:
    TDataManager &FData;
};

} // namespace sheet
