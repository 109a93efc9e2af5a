// TKvExcel: the spreadsheet report control (class KvExcel, interface IKvExcel, events
// IKvExcelEvents). SRC names a workbook; the posted load shows it in the report window when it
// is a report template, else in the live sheet, whose event-cell clicks become OnDoEvent.
#pragma once

#include <QPointer>
#include <string>

#include "platform/com/FormControl.h"
#include "platform/ui/ActiveFormWindow.h"
#include "platform/ui/FormPanel.h"
#include "sheet/report/view/FormExcel.h"
#include "sheet/report/window/FormRep.h"

inline constexpr const char *KvExcelClassId = "{F7032371-7198-49C4-9CB5-6002A96D2FAD}";
inline constexpr const char *KvExcelProgId = "KvSheetReport.KvExcel";
inline constexpr const char *KvExcelEventsId = "{CBFCDA5A-4946-4331-983D-1E674DF2BB60}";

class TKvExcel : public TFormControl {
public:
    TKvExcel();
    ~TKvExcel() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(858, 471); }

    // Raises OnDoEvent while a sink is connected.
    void DoEvent(const std::string &p1, const std::string &p2);
    // Runs the posted load (message 1733) now.
    void LoadDocument();
    const std::string &LoadError() const { return fLoadError; }

    sheet::TFormExcel *LiveSheet() const { return fExcel; }
    sheet::TFormRep *ReportWindow() const { return fReport; }

protected:
    QWidget *CreateControlWidget() override;
    void CaptionChanged() override;
    void ColorChanged() override;

private:
    TActiveFormWindow &Form();
    std::string GetSRC() override { return fPath; }
    void SetSRC(const std::string &value) override;
    std::string GetHttpServer() const { return fHttpServer; }
    void SetHttpServer(const std::string &value) { fHttpServer = value; }
    void SetClientSite(TAutoPtr<TAutoObject> site);
    void FreeViews();

    QPointer<sheet::TFormExcel> fExcel;
    QPointer<sheet::TFormRep> fReport;
    std::string fPath, fHttpServer, fLoadError;
    TFormPanel *FormPanel1 = nullptr;
};
