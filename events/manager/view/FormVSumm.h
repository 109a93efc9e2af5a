// TFormVSumm: the viewer window of the event manager. It evaluates no rules and writes nothing:
// it reads the summary table a server-mode event manager keeps, shows it with the document's
// columns, texts, colours and levels, reads again when the summary-change tag moves, computes
// the points' current values from live tags and sounds the levels.
#pragma once

#include "events/manager/rules/MyLua.h"
#include "events/manager/rules/PointList.h"
#include "events/manager/rules/RunRecords.h"
#include "events/manager/rules/TagList.h"
#include "events/manager/rules/TagValue.h"
#include "events/manager/settings/DataObject.h"
#include "events/manager/settings/FontDef.h"
#include "events/manager/settings/RowColors.h"
#include "platform/ui/Types.h"
#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/net/UrlUtil.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class TComboBox;
class TEdit;
class TExpressionParser;
class TKWavePlayer;
class TMOStringGrid;
class TPaintBox;
class TPanel;
class TSpeedButton;
class TTimer;
class TWaveOut;

class TFormVSumm : public QWidget {
public:
    static constexpr int SourceCount = 12;
    static constexpr int SoundVolume = 75;

    explicit TFormVSumm(QWidget *parent = nullptr, std::shared_ptr<TWaveOut> soundOutput = {});
    ~TFormVSumm() override;

    // Raises on failure: ErrMsg, EPage (2 collection, 0 compile) and ELine (the point) tell why.
    bool DoStart(TDataObject *Data, std::string &ErrMsg, int &EPage, int &ELine);
    void DoStop() {}
    std::string GetInternalText(int column, int row);
    void SetFont();
    // The summary table again, then a refresh.
    void ReadSumm();
    void Refresh();
    void Timer1Timer();
    void HeaderClick(int X, int Y);
    void CheckCellClick(int row);
    void DblClick(int X, int Y);
    void PlaySound(int level);

    // Handed over by the control.
    std::string fHttpServer, fFilename;
    TSiteLocation fClientSite;
    TFontDef fFontInfo;
    std::function<void()> fDoSummChange00;
    std::function<void(const std::string &ev, const std::string &user)> fDoEvent;
    std::function<void()> fOnDisconnect;
    int fRemotePort = 3778;

    TDataObject *fData = nullptr;
    std::unique_ptr<TPointList> fPointList;
    std::vector<std::unique_ptr<TSummCache1>> fSummArray;
    std::vector<int> fAlarmList0, fAlarmList1; // positions in the point list
    std::vector<int32_t> fSortList;
    std::vector<int> fColIndex;
    std::unique_ptr<TTagList> fTagList;
    int fnTag = 0;
    TTagValueArray fpTagValues;
    std::unique_ptr<TExpressionParser> fParser;
    std::unique_ptr<TMyLua> fLua;
    std::array<double, SourceCount + 1> fSrcs{};
    int32_t fSyncID = -1;
    std::unique_ptr<TAbstractSQL> fDB;
    std::unique_ptr<TRowColors> fColorList;
    int fiChange = -1;
    int fvChange = -1;
    int fLevelNACK = -1, fLevel0 = -1;
    bool fbRevColor = false;
    std::unique_ptr<TKWavePlayer> fSound;
    bool fbInWeb = false;
    std::vector<bool> fAcked; // acknowledged state of each point
    TColor fShapeColor = clWhite;

    TPanel *Panel1 = nullptr;
    TPaintBox *Shape1 = nullptr;
    TComboBox *ComboBox1 = nullptr;
    TSpeedButton *SpeedButton1 = nullptr;
    TSpeedButton *btnSlient = nullptr;
    TEdit *Edit1 = nullptr;
    TMOStringGrid *MOStringGrid1 = nullptr;
    std::unique_ptr<TTimer> Timer1;

private:
    static void CoreTagCallback(void *context, int32_t value, int32_t count, const void *entries);
    void DefaultSort();
    void SetColumns();
    void OpenDatabase();
    std::vector<int> &Displayed();
    int Compare(int a, int b) const;
    std::string StatusText(const std::string &code) const;
    bool RowColors(int index, TColor &color, bool &blink, TColor &bk);
    void UpdateBar();
    void DrawCell(int ACol, int ARow, const TRect &rect);
    double Evaluate(int index) const;
    void Release();

    std::shared_ptr<TWaveOut> FSoundOutput;
    std::unique_ptr<QObject> FReceiver;
    bool fbKvC = false;
};
