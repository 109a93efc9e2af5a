// TControlChart: the control chart form. It derives the statistics and the painting, lays the
// page out into its bitmap, holds the settings that the settings document carries, adds
// subgroups and reads and writes its settings document. The host panel embeds it.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <functional>
#include <string>
#include <vector>

class TPaintBox;
class TPanel;
class TFormPanel;
class TPFormat;

class TControlChart : public TForm, public TControlChartPaint {
public:
    explicit TControlChart(QWidget *owner = nullptr);
    ~TControlChart() override;

    // Document.
    int32_t FVerNo = KParamVersion;
    TFormPanel *FFormPanel = nullptr;
    // Style and width of the standard lines 1..7 (their colour is KikakuArrayLStyle).
    TOneBased<TGrapLineStyles, KFreeLineCount> FXKikakuPen{}, FRKikakuPen{}, FSKikakuPen{};
    std::string FHtmlURL;
    bool FbToolbarVisible = true;
    bool FCSVConnect = false, FDBConnect = false;
    std::string FCSVFileName;
    TCSVFormat FCSVForm;
    int32_t FaccCnt = 0;
    std::vector<std::string> FList1; // table names
    bool FbHData = false;
    bool FbDrowButtons = true;
    TOneBased<std::string, KDataNameCount> FDataName{};
    TOneBased<TScaleType, KTimeScaleCount> FSCType{};
    THistoPoint FHpoint;
    TControlValHistory FXrec, FRrec, FSrec;
    THistoGrapStyle FHGP;
    bool FbOutDataDiv = false;
    THistoSampling FHSS;
    TOneBased<TFreeLine, KHistoFreeLineCount> FHFreeLine{};
    TAlarmOutPut mAlarmOutPut;
    TAlarmEventDB mAlEvDB;
    TKvStatiParams FKvStati;
    std::array<double, 12> FKvStatiVal{}; // live statistics values, four per chart
    int32_t FDInterval = 0;               // seconds
    bool FbConnectKv = false;
    TOneBased<std::string, KKvTagCount> FKvTags{};
    int32_t Fsdtagidx = 0;
    std::string Ftagtyp;
    int32_t FReadtype = 0;
    int32_t FKvUID = 3;
    std::string FKvPWD;

    TTimer FTimer, RefTimer, DBSavePeriodTimer;
    TPaintBox *PaintBox1 = nullptr;
    TPanel *ButtonPanel = nullptr; // the toolbar
    int DataGridWidth = 0;         // width of the value grid

    // Asks for data source, user and password; false when cancelled. Tests replace it.
    std::function<bool(std::string &dsn, std::string &user, std::string &password)> DBParams;

    void Init();
    void ReSize();
    void FStyle() override;
    void SPCsize() override;
    void SPCpaint(const TRect &r, const std::string &name);
    using TControlChartPaint::XRangeChange;

    // Settings document.
    void WriteParam(const std::string &path);
    // shown: how messages name the document (the address it was fetched from); the path by default.
    void ReadParam(const std::string &path, const std::string &shown = {});

    // Subgroups: Data holds the values separated by commas; rule1/rule2 receive the codes.
    void AddDataRuleCheck(TDateTime dt, const std::string &Data, int32_t &rule1, int32_t &rule2);
    void AddData(TDateTime dt, const std::string &Data, int32_t &rule1, int32_t &rule2);
    void ClearData();
    void LoadCSV(const std::string &path);
    void DBConnect();
    void LoadDB();
    void SQLSet(const std::string &sql);
    std::string SQLGet() const { return FDBP.sql; }
    bool CheckAlarmVisible();
    bool ChangeAlarmVisible(bool visible);
    bool ConnectKorvane(bool b);
    bool CheckKv() const { return FbConnectKv; }
    bool SubscribeTags();
    bool InitKorCoreApi();
    void SetRefTimer();
    void VisibleButtonList(bool visible);
    void GraphNum(int Num);
    // The time window: dt at the right edge (Flg) or at the left edge; its edges as text.
    void DateTimeSet(TDateTime dt, bool Flg);
    std::string DateTimeGet() const;
    // "count,seconds,...": that many time-scale entries, the first selected.
    void TimeScaleChange(const std::string &Scales);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Capture(TPFormat &pf);
    void Apply(const TPFormat &pf);
    void ApplyDocumentSource(const TPFormat &pf);
    void RebuildWindow();
};
