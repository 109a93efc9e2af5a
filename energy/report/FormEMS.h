// TFormEMS: the energy report window: report type, date and conversion choosers, the chart of
// stacked bars and lines, the data grid with compare columns, timed refresh and clipboard copies.
#pragma once

#include "energy/report/EnergyChart.h"
#include "energy/report/EnergySettings.h"
#include "energy/report/PeriodValues.h"
#include "platform/com/ClientSite.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QDateEdit>

#include <cstdint>
#include <memory>
#include <string>

namespace Energy {

class TFormEMS : public TForm {
    Q_OBJECT
public:
    explicit TFormEMS(QWidget *owner = nullptr);

    TEnergySettings fSettings;
    bool fbInWeb = false;
    std::string fWebFile, fHttpServer;
    std::shared_ptr<TClientSite> fClientSite;

    // Defaults, the second bar shown, no meters.
    void Init();
    // Applies a document's settings and reloads; EEnergyDocumentError leaves the report as it was.
    void Load(const std::string &bytes);
    // False (nothing changed) when the file cannot be read; the document's errors are raised.
    bool LoadFromFile(const std::string &path);
    void LoadData();
    void DrawGrap1b();
    // The grid as the clipboard gets it.
    std::string GridText() const;

    int ReportType() const { return cmbDayMonthYear->ItemIndex(); }
    TDateTime PickerDate() const;
    void SetPickerDate(TDateTime date);

    TComboBox *cmbDayMonthYear, *cmbConv;
    QDateEdit *DateTimePicker1;
    TButton *Button3, *Button4, *Button8, *btnSaveData, *Button2;
    TSpeedButton *SpeedButton1;
    TPanel *Panel1, *Panel2;
    TPageControl *PageControl1;
    TEnergyChart *fNice;
    TMOStringGrid *DataGrid00;
    TTimer *Timer1;

    // Milliseconds of a steady clock, and today's date; tests replace them.
    std::function<std::int64_t()> TickCount;
    std::function<TDateTime()> Today = [] { return Date(); };

    void Button3Click();
    void Button4Click();
    void SpeedButton1Click();
    void Timer1Timer();
    void DateTimePicker1Change();
    void cmbDayMonthYearChange();
    void Button8Click();
    void btnSaveDataClick();
    void Button2Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ApplyFonts();

    std::int64_t fdwLastRefresh = 0;
    bool fbinRefresh = false;
    bool fbLoading = false;
};

} // namespace Energy
