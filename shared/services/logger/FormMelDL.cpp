// The data-logger dialog and real-time link.
#include "shared/services/logger/FormMelDL.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QCloseEvent>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

// Lets the user pick a logger table and its columns, and runs a live link to that logger. The
// dialog half queries through its own client, fLister, while the link uses a command connection,
// ftcp, and a data connection, fTcp2, each with a receive buffer. Socket notifiers only append
// bytes to those buffers; the timer cuts complete packets out, hands them to fNotify and keeps the
// link alive. StartRealTime runs the exchange in its required order, and CloseConnections resets
// both halves.
constexpr int colUse = 1, colName = 2;

std::string Trim(const std::string &s) {
    // For an all-blank text both searches find nothing; b is tested before e is used.
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

// Trims each name and drops empty ones, so "A; B;;C;" gives A, B and C. The order is kept and
// duplicates stay.
std::vector<std::string> SplitColumnNames(const std::string &cols) {
    std::vector<std::string> names;
    size_t start = 0;
    // After a closing semicolon start equals the size; substr still accepts that position and
    // yields an empty name.
    while (start <= cols.size()) {
        size_t end = cols.find(';', start);
        std::string name = Trim(cols.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!name.empty())
            names.push_back(name);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

TFormMelDL::TFormMelDL(QWidget *AOwner) : TForm(AOwner) {
    setObjectName("FormMelDL");
    SetCaption("三菱データロガー連携");
    SetClientSize(560, 400);
    Position = poScreenCenter;
    Label1 = new TLabel(this, "Label1", "ロガー");
    Label1->setGeometry(12, 16, 50, 20);
    edHost = new TEdit(this, "edHost", "192.168.3.39");
    edHost->setGeometry(64, 12, 200, 24);
    Button1 = new TButton(this, "Button1", "一覧取得");
    Button1->setGeometry(276, 10, 100, 28);
    ListBox1 = new TListBox(this, "ListBox1");
    ListBox1->setGeometry(12, 48, 180, 290);
    MOStringGrid1 = new TMOStringGrid(this, "MOStringGrid1");
    MOStringGrid1->setGeometry(204, 48, 344, 290);
    MOStringGrid1->SetColCount(3);
    // One heading row and one blank row: the grid keeps at least one row below the fixed one even
    // when there are no columns to show.
    MOStringGrid1->SetRowCount(2);
    MOStringGrid1->SetFixedCols(1);
    MOStringGrid1->SetFixedRows(1);
    MOStringGrid1->SetDefaultRowHeight(20);
    MOStringGrid1->SetGridStyle(mgsStriped);
    MOStringGrid1->SetStripeColor(clYellow);
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    columns[colUse]->SetButtonStyle(cbsCheckBox);
    columns[colUse]->SetCaption("使用");
    columns[colName]->SetCaption("カラム");
    columns[colName]->SetCanEdit(false);
    MOStringGrid1->SetColWidths(0, 10);
    MOStringGrid1->SetColWidths(colUse, 48);
    MOStringGrid1->SetColWidths(colName, 260);
    // The three modal results are how DoEdit tells the buttons apart: OK and Disconnect both hand
    // the fields back, Cancel does not.
    Button2 = new TButton(this, "Button2", "OK", mrYes);
    Button2->setGeometry(204, 352, 100, 32);
    Button4 = new TButton(this, "Button4", "Disconnect", mrNo);
    Button4->setGeometry(324, 352, 100, 32);
    Button3 = new TButton(this, "Button3", "Cancel", mrCancel);
    Button3->Cancel = true;
    Button3->setGeometry(444, 352, 100, 32);
    Timer1 = new TTimer(this);
    Timer1->SetInterval(200);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this] { TimerTick(); };

    // An unreachable logger is an ordinary event here, so the error is shown in a message and the
    // dialog stays open.
    Button1->OnClick = [this] {
        try {
            ShowTabs();
        } catch (const std::exception &e) {
            Report(e);
        }
    };
    ListBox1->OnClick = [this] { ListBox1Click(); };
    MOStringGrid1->OnCheckCellClick = [this](QObject *, int, int, bool) { UpdateAction1(); };
    UpdateAction1();
}

TFormMelDL::~TFormMelDL() {
    CloseConnections();
}

void TFormMelDL::Report(const std::exception &e) {
    KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
}

void TFormMelDL::closeEvent(QCloseEvent *event) {
    CloseConnections();
    TForm::closeEvent(event);
}

// Can be called in any state and repeatedly, since deleting a null notifier does nothing. The
// notifiers go before the sockets close because they must not watch a closed descriptor, and the
// buffers are emptied so that half a message cannot run into the next connection's data.
void TFormMelDL::CloseConnections() {
    Timer1->SetEnabled(false);
    delete fNotifyCommand;
    delete fNotifyData;
    fNotifyCommand = fNotifyData = nullptr;
    ftcp.Close();
    fTcp2.Close();
    fRecv0m.clear();
    fRecv0d.clear();
    fLister.reset();
}

std::optional<TMelBytes> TFormMelDL::GetPacketData(TMelBytes &fRecv0) {
    TMelBytes message;
    if (MelTakeMessage(fRecv0, message))
        return message;
    return std::nullopt;
}

// Works in two ways. With bNeedPacket it waits for one complete message or throws at the deadline;
// without it, it makes a single read with no waiting, leaves the bytes in the buffer and returns
// nothing, for TimerTick to take apart later.
std::optional<TMelBytes> TFormMelDL::RecvPacket(TMelBytes &fRecv0, TMelSocket &TCP, bool bNeedPacket) {
    // An earlier read may have brought more than one message, so the buffer is tried before the
    // socket.
    if (bNeedPacket)
        if (auto message = GetPacketData(fRecv0))
            return message;
    // One deadline for the wanted packet: keep-alives alone, or a reply that drips, end the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadTimeoutMs);
    for (;;) {
        int waitMs = 0;
        if (bNeedPacket) {
            // The wait is what remains of the whole time limit: after 1200 ms of a 3000 ms limit
            // the next read gets 1800. Less than one millisecond truncates to 0 and counts as a
            // timeout.
            waitMs = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count());
            if (waitMs <= 0)
                ThrowRecvError(ETIMEDOUT);
        }
        TCP.ReadSome(fRecv0, 65537, waitMs);
        if (!bNeedPacket)
            return std::nullopt;
        if (auto message = GetPacketData(fRecv0))
            return message;
    }
}

// Null means that no complete message is buffered yet, which ends the loop in TimerTick.
std::unique_ptr<TMelPacket> TFormMelDL::GetDataPacket(TMelBytes &fRecv0) {
    std::optional<TMelBytes> message = GetPacketData(fRecv0);
    if (!message)
        return nullptr;
    auto packet = std::make_unique<TMelPacket>();
    packet->Data = std::move(*message);
    // Decoding starts at byte 24, just behind the four-byte number at offset 20 that is kept in
    // fnRec. That number is taken as signed, so FFFFFFFF becomes -1.
    packet->Position = 24;
    fnRec = std::int32_t(MelU32(packet->Data, 20));
    return packet;
}

// Relies on the column layout that StartRealTime stored in fColInfo, so packets can be parsed only
// after that call.
void TFormMelDL::DoParse(TMelPacket &mem) {
    MelDecodeRecord(mem, fColInfo, fDate, fMsec);
}

void TFormMelDL::DoInit(const std::string &host, int port) {
    ftcp.Connect(host, port);
    ftcp.Send(MelOpenRequest());
    std::optional<TMelBytes> reply = RecvPacket(fRecv0m, ftcp, true);
    // The data port is not fixed: the logger names it in this reply, so the second connection
    // cannot be made earlier.
    fDataPort = MelParseOpenReply(*reply);
    fTcp2.Connect(host, fDataPort);
    fNotifyCommand = new QSocketNotifier(ftcp.Handle(), QSocketNotifier::Read, this);
    fNotifyData = new QSocketNotifier(fTcp2.Handle(), QSocketNotifier::Read, this);
    connect(fNotifyCommand, &QSocketNotifier::activated, this, [this] { DoTCP(ftcp.Handle()); });
    connect(fNotifyData, &QSocketNotifier::activated, this, [this] { DoTCP(fTcp2.Handle()); });
    fLinkError.clear();
    // fdwWD still holds its earlier value here, so this tick may send a keep-alive at once. The
    // 3000 ms are counted afresh from the next line.
    TimerTick();
    fdwWD = std::chrono::steady_clock::now();
    Timer1->SetEnabled(true);
}

// Each connection fills its own buffer. Errors are kept in fLinkError because this runs from Qt's
// event loop, where an exception has no caller to reach.
void TFormMelDL::DoTCP(int socket) {
    if (!ftcp.Connected() || !fTcp2.Connected())
        return;
    try {
        if (socket == ftcp.Handle())
            RecvPacket(fRecv0m, ftcp, false);
        else if (socket == fTcp2.Handle())
            RecvPacket(fRecv0d, fTcp2, false);
    } catch (const std::exception &e) {
        // The logger went away: the link stops; the chart sees fLinkError.
        fLinkError = e.what();
        delete fNotifyCommand;
        delete fNotifyData;
        fNotifyCommand = fNotifyData = nullptr;
    }
}

void TFormMelDL::TimerTick() {
    try {
        // Takes every complete packet, not one per tick, so a burst does not pile up. Ownership
        // passes to fNotify; without a receiver the packet is dropped, though fnRec has still
        // moved on.
        while (std::unique_ptr<TMelPacket> packet = GetDataPacket(fRecv0d))
            if (fNotify)
                fNotify(std::move(packet));
        // Replies that arrive late on the command connection are of no use any more.
        while (GetPacketData(fRecv0m)) {
        }
    } catch (const std::exception &e) {
        fLinkError = e.what();
        // After an error both buffers are discarded, and reading starts again with the bytes that
        // arrive next.
        fRecv0d.clear();
        fRecv0m.clear();
    }
    auto now = std::chrono::steady_clock::now();
    if (ftcp.Connected() && now - fdwWD > std::chrono::milliseconds(3000)) {
        try {
            ftcp.Send(MelKeepAlive());
        } catch (const std::exception &e) {
            fLinkError = e.what();
        }
        // Set even when sending failed, so the next attempt waits another 3000 ms and does not
        // repeat on each 200 ms tick.
        fdwWD = now;
    }
}

std::vector<std::string> TFormMelDL::GetTables() {
    ftcp.Send(MelTableListRequest());
    return MelParseTables(*RecvPacket(fRecv0m, ftcp, true));
}

// Table numbers on the wire start at 1, hence tindex + 1. Each of the five part requests is
// answered before the next is sent, and the pieces are parsed only once joined.
std::vector<std::string> TFormMelDL::GetCol(int tindex) {
    ftcp.Send(MelColumnListRequest(tindex + 1));
    TMelBytes joined = *RecvPacket(fRecv0m, ftcp, true);
    for (int part = 1; part <= 5; ++part) {
        ftcp.Send(MelColumnPartRequest(part));
        TMelBytes reply = *RecvPacket(fRecv0m, ftcp, true);
        // The first reply is kept whole, but 41 leading bytes are cut from each part: a reply of
        // 100 bytes adds 59, and one of 41 or fewer adds nothing.
        if (reply.size() > 41)
            joined.insert(joined.end(), reply.begin() + 41, reply.end());
    }
    return MelParseColumns(joined);
}

void TFormMelDL::StartRealTime(const std::string &host, const std::string &tab, const std::string &cols) {
    CloseConnections();
    DoInit(host, CommandPort);
    std::vector<std::string> tables = GetTables();
    auto found = std::find(tables.begin(), tables.end(), tab);
    int tindex = found == tables.end() ? -1 : int(found - tables.begin());
    std::vector<std::string> columns = tindex < 0 ? std::vector<std::string>{} : GetCol(tindex);
    // An unknown table or one without columns ends the call quietly: no real-time request is sent,
    // while the connections and the timer stay up.
    if (columns.empty())
        return;
    std::vector<int> numbers;
    for (const std::string &name : SplitColumnNames(cols)) {
        auto at = std::find(columns.begin(), columns.end(), name);
        // A name the table lacks becomes 0 and keeps its place, so with columns A, B, C the
        // request "C;X;A;" gives 3, 0, 1.
        numbers.push_back(at == columns.end() ? 0 : int(at - columns.begin()) + 1);
    }
    ftcp.Send(MelRealTimeRequest(tindex + 1, numbers));
    fColInfo = MelParseRealTimeReply(*RecvPacket(fRecv0m, ftcp, true));
}

// Ends only the command side, which also stops the keep-alives. The timer still delivers packets
// already buffered; CloseConnections releases the rest.
void TFormMelDL::StopRealtime() {
    delete fNotifyCommand;
    fNotifyCommand = nullptr;
    ftcp.Close();
}

void TFormMelDL::ShowTabs() {
    // Cleared before connecting, so a failure leaves an empty list and not the tables of another
    // logger.
    ListBox1->clear();
    std::string host = edHost->Text();
    std::vector<std::string> items;
    if (!host.empty()) {
        fLister = std::make_unique<TMelDL>();
        fLister->ReadTimeoutMs = ReadTimeoutMs;
        fLister->Connect(host, CommandPort);
        fLister->GetTables();
        for (const auto &t : fLister->fTables)
            items.push_back(t.first);
    }
    // The saved table stays selectable even when the logger does not report it or no host is
    // given; it is then put first.
    if (!fTab.empty() && std::find(items.begin(), items.end(), fTab) == items.end())
        items.insert(items.begin(), fTab);
    ListBox1->SetItems(items);
    auto at = std::find(items.begin(), items.end(), fTab);
    if (!fTab.empty() && at != items.end())
        ListBox1->SetItemIndex(int(at - items.begin()));
    UpdateAction1();
}

void TFormMelDL::ListBox1Click() {
    int index = ListBox1->ItemIndex();
    if (index < 0)
        return;
    std::vector<std::string> names;
    try {
        if (fLister)
            names = fLister->GetCol(ListBox1->Items()[size_t(index)]);
    } catch (const std::exception &e) {
        Report(e);
    }
    // When the query fails, names is empty and the grid shrinks to a single blank row after the
    // message.
    MOStringGrid1->SetRowCount(std::max<int>(int(names.size()) + 1, 2));
    for (int r = 1; r < MOStringGrid1->RowCount(); ++r)
        MOStringGrid1->SetCells(colName, r, r - 1 < int(names.size()) ? names[size_t(r - 1)] : std::string());
    UpdateAction1();
}

// Puts the checked columns first in their saved order, then the rest unchecked. Two used and three
// others make six rows with the heading; leftover rows are blanked because the grid may hold older
// text.
void TFormMelDL::FillGrid(const std::vector<std::string> &used, const std::vector<std::string> &others) {
    int rows = int(used.size() + others.size());
    MOStringGrid1->SetRowCount(std::max(rows + 1, 2));
    int r = 1;
    for (const std::string &name : used) {
        MOStringGrid1->SetCells(colUse, r, "1");
        MOStringGrid1->SetCells(colName, r++, name);
    }
    for (const std::string &name : others) {
        MOStringGrid1->SetCells(colUse, r, "0");
        MOStringGrid1->SetCells(colName, r++, name);
    }
    for (; r < MOStringGrid1->RowCount(); ++r) {
        MOStringGrid1->SetCells(colUse, r, "0");
        MOStringGrid1->SetCells(colName, r, "");
    }
}

// OK needs a table in the list and between 1 and MelMaxLinkColumns checked rows. A check on a row
// without a name does not count.
bool TFormMelDL::Action1Enabled() const {
    int checked = 0;
    for (int r = 1; r < MOStringGrid1->RowCount(); ++r)
        if (MOStringGrid1->Cells(colUse, r) == "1" && !MOStringGrid1->Cells(colName, r).empty())
            ++checked;
    return ListBox1->count() > 0 && checked >= 1 && checked <= MelMaxLinkColumns;
}

void TFormMelDL::UpdateAction1() {
    Button2->setEnabled(Action1Enabled());
}

// Joins the names in grid order, each followed by a semicolon, as in "A;B;", a form
// SplitColumnNames reads back.
std::string TFormMelDL::CheckedColumns() const {
    std::string cols;
    for (int r = 1; r < MOStringGrid1->RowCount(); ++r)
        if (MOStringGrid1->Cells(colUse, r) == "1" && !MOStringGrid1->Cells(colName, r).empty())
            cols += MOStringGrid1->Cells(colName, r) + ";";
    return cols;
}

int TFormMelDL::DoEdit(std::string &host, std::string &tab, std::string &cols) {
    MOStringGrid1->SetColWidths(0, 10);
    edHost->SetText(host);
    // Must be set before ShowTabs, which selects this table in the list.
    fTab = tab;
    ListBox1->clear();
    std::vector<std::string> used, others;
    if (!host.empty()) {
        // Not caught here: if the logger cannot be reached, the exception goes to the caller
        // before the dialog appears.
        ShowTabs();
        if (!tab.empty()) {
            std::vector<std::string> columns = fLister ? fLister->GetCol(tab) : std::vector<std::string>{};
            // Saved names survive only if the table still has them, and only once: with columns A,
            // B, C the saved "B;X;B;" checks B and lists A and C below it.
            for (const std::string &name : SplitColumnNames(cols))
                if (std::find(columns.begin(), columns.end(), name) != columns.end() &&
                    std::find(used.begin(), used.end(), name) == used.end())
                    used.push_back(name);
            for (const std::string &name : columns)
                if (std::find(used.begin(), used.end(), name) == used.end())
                    others.push_back(name);
        }
    }
    FillGrid(used, others);
    UpdateAction1();
    int result = ShowModal();
    if (result == mrYes || result == mrNo) {
        host = edHost->Text();
        int index = ListBox1->ItemIndex();
        tab = index >= 0 ? ListBox1->Items()[size_t(index)] : std::string();
        cols = CheckedColumns();
    } else {
        // Closing the dialog in any other way is reported as mrCancel, and the caller's three
        // strings stay as they were.
        result = mrCancel;
    }
    CloseConnections();
    return result;
}
