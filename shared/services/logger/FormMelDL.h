// TFormMelDL: the data-logger link of the trend chart. As a dialog it lets the user pick the
// logger, one of its logging tables and up to 16 columns; kept invisible it is the real-time
// link: it opens the logger's command and data connections, asks for the columns, and hands
// every complete data packet to the chart on a 200 ms tick, sending keep-alives meanwhile.
// Socket readiness arrives through socket notifiers on the UI thread.
#pragma once

#include "platform/ui/Form.h"
#include "shared/services/logger/MelDL.h"
#include "shared/services/logger/MelProtocol.h"
#include "shared/services/logger/MelSocket.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;
class TButton;
class TEdit;
class TLabel;
class TListBox;
class TMOStringGrid;
class TTimer;

class TFormMelDL : public TForm {
    Q_OBJECT
public:
    explicit TFormMelDL(QWidget *AOwner = nullptr);
    ~TFormMelDL() override;

    // The logger's command port; the link and the dialog connect here.
    int CommandPort = MelCommandPort;
    // Each blocking wait for a reply ends with "Recv  err=110" after this long.
    int ReadTimeoutMs = 10000;

    // Answers mrYes (connect), mrNo (disconnect) or mrCancel; the values change only for the
    // first two. cols are the chosen names, each followed by ";".
    int DoEdit(std::string &host, std::string &tab, std::string &cols);
    void StartRealTime(const std::string &host, const std::string &tab, const std::string &cols);
    void StopRealtime();
    void DoInit(const std::string &host, int port);
    std::vector<std::string> GetTables();
    std::vector<std::string> GetCol(int tindex);
    void ShowTabs();

    // With needPacket: waits until a whole message is in the buffer and answers it; without:
    // one read of what is waiting, answering nothing.
    std::optional<TMelBytes> RecvPacket(TMelBytes &fRecv0, TMelSocket &TCP, bool bNeedPacket);
    static std::optional<TMelBytes> GetPacketData(TMelBytes &fRecv0);
    std::unique_ptr<TMelPacket> GetDataPacket(TMelBytes &fRecv0);
    void DoParse(TMelPacket &mem);
    // Readable data on one of the two connections.
    void DoTCP(int socket);
    // The 200 ms tick: packets to fNotify, keep-alives after 3 s.
    void TimerTick();

    TMelSocket ftcp;
    TMelSocket fTcp2;
    int fDataPort = 0;
    TMelBytes fRecv0m, fRecv0d;
    std::vector<TColInfo> fColInfo;
    std::chrono::steady_clock::time_point fdwWD;
    TDateTime fDate = 0;
    std::int32_t fMsec = 0;
    // Takes each data packet; without it packets are dropped.
    std::function<void(std::unique_ptr<TMelPacket>)> fNotify;
    std::int32_t fnRec = 0;
    std::string fTab;
    // Why the link stopped on its own (the logger closed or sent a broken message), else empty.
    std::string fLinkError;

    TLabel *Label1;
    TEdit *edHost;
    TButton *Button1;
    TListBox *ListBox1;
    TMOStringGrid *MOStringGrid1;
    TButton *Button2;
    TButton *Button3;
    TButton *Button4;
    TTimer *Timer1;

    // Whether Connect (the OK action) may be pressed now.
    bool Action1Enabled() const;
    void UpdateAction1();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void CloseConnections();
    void ListBox1Click();
    void FillGrid(const std::vector<std::string> &used, const std::vector<std::string> &others);
    std::string CheckedColumns() const;
    void Report(const std::exception &e);

    std::unique_ptr<TMelDL> fLister;
    QSocketNotifier *fNotifyCommand = nullptr;
    QSocketNotifier *fNotifyData = nullptr;
};

// The names of a column text "a;b;;c;": trimmed, empty ones dropped.
std::vector<std::string> SplitColumnNames(const std::string &cols);
