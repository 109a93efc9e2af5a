// The demo-data generator's form: data source, table fill, data page, log and chart demos.
#include "spc/tools/vozomaker/FrmKspcVozoMaker.h"

#include "platform/system/MessageBox.h"
#include "platform/system/XmlText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "spc/tools/vozomaker/VozoData.h"
#include "spc/tools/vozomaker/VozoDataSource.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// The elapsed time of a step as "%d milliseconds", on a clock that midnight does not turn back.
class TStopwatch {
public:
    // Reads the time since the object was made and does not stop the clock, so a later call gives
    // a larger figure.
    std::string Text() const {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStart);
        return std::to_string(ms.count()) + " milliseconds";
    }

private:
    // Set when the object is made: declaring a stopwatch starts it, so its place in a method
    // decides what is measured.
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

// The parent owns the button and deletes it. The object name lets the button be found by name; the
// captions are UTF-8 text.
QPushButton *Button(QWidget *parent, const char *name, const char *caption) {
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Builds the whole window in code and connects the buttons, but touches neither the database nor
// the data source; FormCreate does that. The random numbers are seeded from the clock, so the demo
// rows differ from start to start.
TFrmKspcVozoMaker::TFrmKspcVozoMaker(std::string folder, std::function<TDateTime()> today, QWidget *parent)
    : QWidget(parent), FFolder(std::move(folder)), FToday(std::move(today)),
      FRandom(static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count())) {
    setObjectName("FrmKspcVozoMaker");
    setWindowTitle("KspcVozoMaker");
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Button1 = Button(this, "Button1", "デモデータ作成");
    BtnDelData = Button(this, "BtnDelData", "データ削除");
    Button2 = Button(this, "Button2", "SaveXML");
    // Hidden, yet still connected to its handler below, so showing it is enough to bring the XML
    // export back.
    Button2->hide();
    for (QPushButton *b : {Button1, BtnDelData, Button2})
        top->addWidget(b);
    top->addStretch();
    layout->addLayout(top);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    PageControl1 = new TPageControl(splitter, "PageControl1");
    TTabSheet *samples = PageControl1->AddPage("TabSheet1", "サンプル");
    auto *grid = new QGridLayout(samples);
    BtnCChart = Button(samples, "BtnCChart", "工程管理図デモ");
    BtnPChart = Button(samples, "BtnPChart", "パレート図デモ");
    BtnPnPChart = Button(samples, "BtnPnPChart", "PnP管理図デモ");
    BtnSChart = Button(samples, "BtnSChart", "散布図デモ");
    // Places the four buttons in two columns: place / 2 is the row and place % 2 the column, so
    // place 2 (BtnPnPChart) starts the second row.
    int place = 0;
    for (QPushButton *b : {BtnCChart, BtnPChart, BtnPnPChart, BtnSChart}) {
        QFont font = b->font();
        font.setPixelSize(18);
        b->setFont(font);
        // At least 220 pixels wide, and more when the caption needs it: one that measures 200
        // pixels gets 200 + 40 = 240.
        b->setMinimumSize(std::max(220, QFontMetrics(font).horizontalAdvance(b->text()) + 40), 80);
        grid->addWidget(b, place / 2, place % 2);
        ++place;
    }
    TTabSheet *data = PageControl1->AddPage("TabSheet2", "データ");
    auto *dataLayout = new QVBoxLayout(data);
    DBGrid1 = new QTableWidget(data);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dataLayout->addWidget(DBGrid1);
    Memo1 = new TMemo(splitter, "Memo1");
    Memo1->setReadOnly(true);
    // Adding both in this order fixes their indexes, pages 0 and log 1, which the stretch factors
    // below refer to: three parts of the spare height to the pages, one to the log.
    splitter->addWidget(PageControl1);
    splitter->addWidget(Memo1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // The connection hands its messages over here; the last one is kept so that FormCreate can say
    // why a connection failed.
    FConnection.fDbNotify = [this](const std::string &message) { FLastDbMessage = message; };
    connect(Button1, &QPushButton::clicked, this, [this] {
        // Both steps share one guard: when the deletion raises, the filling is skipped and one
        // message is shown.
        Guarded([this] {
            DeleteData();
            InsertVozoData();
        });
    });
    connect(BtnDelData, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteData(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        TSaveDialog dialog(this);
        dialog.Filter = "XML files (*.xml)|*.XML";
        dialog.DefaultExt = "xml";
        // A cancelled dialog ends here without writing anything.
        if (dialog.Execute())
            Guarded([&] { SaveXML(dialog.FileName); });
    });
    // RunProgram logs a failed start itself and returns false, so the four chart buttons ignore
    // the result.
    connect(BtnCChart, &QPushButton::clicked, this, [this] { RunProgram("KspcShewhart", "SPC_CChart_DB1.XML"); });
    connect(BtnPChart, &QPushButton::clicked, this, [this] { RunProgram("KspcParetoApp", "SPC_PChart_DB.XML"); });
    connect(BtnPnPChart, &QPushButton::clicked, this, [this] { RunProgram("KspcPnpApp", "SPC_PnPChart_DB.XML"); });
    connect(BtnSChart, &QPushButton::clicked, this, [this] { RunProgram("KspcScatterApp", "SPC_SChart_DB.XML"); });
}

TFrmKspcVozoMaker::~TFrmKspcVozoMaker() {
    if (FRunning)
        FRunning->disconnect(this); // the started chart program goes on by itself
    FConnection.Final();
    FConnection.DisConnect();
}

void TFrmKspcVozoMaker::Log(const std::string &line) {
    Memo1->appendPlainText(QString::fromStdString(line));
}

std::string TFrmKspcVozoMaker::LogText() const {
    return Memo1->Text();
}

// Exceptions from a button's work end here, because Qt does not support letting them pass through
// its event loop.
void TFrmKspcVozoMaker::Guarded(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "KspcVozoMaker", MB_OK | MB_ICONERROR);
    }
}

// Can be called again: it clears the log and closes an earlier connection first. The steps build
// on one another: file, data source, connection, then emptying and filling the table.
void TFrmKspcVozoMaker::FormCreate() {
    Memo1->clear();
    try {
        const std::filesystem::path database = std::filesystem::path(FFolder) / KVozoDatabaseFile;
        std::error_code code;
        // The error code form makes an unreadable path count as "not found" instead of raising
        // another exception. The test comes before the data source is made, so none is set up for
        // a missing file.
        if (!std::filesystem::is_regular_file(database, code))
            throw std::runtime_error("MDBFile Not Found");
        // The data source gets a full path, since a relative one would depend on the current
        // folder of whoever opens it.
        const std::string full = std::filesystem::absolute(database).lexically_normal().string();
        Log(std::string("[CreateDSN]:DSN=") + KVozoDsn + " File=" + full);
        std::string reason;
        // A failure here is only logged. A data source of that name may exist from an earlier
        // start, so the connection below decides whether the work can go on.
        if (CreateUserDataSource(KVozoDsn, full, reason)) {
            Log("[CreateDSN]:Success");
        } else {
            Log("[CreateDSN]:Failed");
            Log("[CreateDSN]:" + reason);
        }
        FConnection.DisConnect();
        // Emptied before connecting, so that a message reported below belongs to this attempt and
        // not to an earlier one.
        FLastDbMessage.clear();
        FConnection.Connect(std::string("DSN=") + KVozoDsn + ";UID=;PWD=");
        if (!FConnection.Connected())
            throw ESQLerror(FLastDbMessage.empty() ? "the data source does not connect" : FLastDbMessage);
        DeleteData();
        InsertVozoData();
    } catch (const std::exception &error) {
        Log(std::string("[Error]") + error.what());
        // Rethrown as it came, so the caller still sees the original type, such as ESQLerror.
        throw;
    }
}

void TFrmKspcVozoMaker::ExecSQL(const std::string &sql) {
    FConnection.Exec(sql, 0);
    // Exec reports failure through fbError, not by raising. Flag and text are copied before Final
    // ends the statement, and only then is the error raised, so the statement is closed on both
    // ways out.
    const bool failed = FConnection.fbError;
    const std::string message = FConnection.fErrorInfo.ErrorMsg;
    FConnection.Final();
    if (failed)
        throw ESQLerror(message.empty() ? "the statement failed: " + sql : message);
}

void TFrmKspcVozoMaker::DeleteData() {
    // Without a condition the statement removes all rows and leaves the table itself in place.
    const std::string sql = std::string("Delete From ") + KVozoTable;
    Log("[ExecSQL]:" + sql);
    TStopwatch watch;
    ExecSQL(sql);
    Log("[DeleteData]:" + watch.Text());
}

void TFrmKspcVozoMaker::InsertVozoData() {
    const std::string sql = VozoInsertText();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The date is asked anew at each fill, so a program left running past midnight uses the new
    // day. The function passed along gives numbers from 0 up to, but not including, 1.
    const std::vector<TSqlColumn> columns = MakeVozoColumns(FToday(), [&] { return unit(FRandom); });
    Log("[ExecSQL]:" + sql);
    TStopwatch watch;
    // One array execution in one transaction: a refused row leaves the table as it was.
    FConnection.StartTransaction();
    try {
        FConnection.ExecArray(sql, columns);
        FConnection.Commit();
    } catch (...) {
        // Any kind of exception undoes the rows and goes on to the caller; the log lines and the
        // new query below are then skipped.
        FConnection.Rollback();
        throw;
    }
    Log("[ExecSQL]:Demodata Insert End");
    Log("[InsertDemodata]:" + watch.Text());
    const std::string select = std::string("Select * From ") + KVozoTable;
    TStopwatch reopen;
    // Read again only after the commit, so the data page shows rows that are really stored. Its
    // time is taken by a second stopwatch, apart from that of the insertion.
    OpenQuery(select);
    Log("[Open]:" + select);
    Log("[Open]:" + reopen.Text());
}

void TFrmKspcVozoMaker::OpenQuery(const std::string &sql) {
    // clear removes cells and headings but keeps the size of the grid, so the rows are taken away
    // separately. When the query fails, no old rows remain on view.
    DBGrid1->clear();
    DBGrid1->setRowCount(0);
    FConnection.Exec(sql, 0);
    if (FConnection.fbError) {
        const std::string message = FConnection.fErrorInfo.ErrorMsg;
        FConnection.Final();
        throw ESQLerror(message);
    }
    QStringList names;
    for (int c = 0; c < FConnection.FieldCount(); ++c)
        names << QString::fromStdString(FConnection.Colname(c));
    // The columns must exist before the headings are set, because labels beyond the column count
    // are dropped.
    DBGrid1->setColumnCount(static_cast<int>(names.size()));
    DBGrid1->setHorizontalHeaderLabels(names);
    // The number of rows is known only after the last fetch, so they are gathered first and the
    // grid is sized once.
    std::vector<std::vector<QString>> rows;
    while (FConnection.FetchNext() == 0) {
        std::vector<QString> &row = rows.emplace_back();
        for (int c = 0; c < FConnection.FieldCount(); ++c)
            row.push_back(QString::fromStdString(FConnection.FieldString(c)));
    }
    FConnection.Final();
    // Must come before the cells are set: a QTableWidget does not take an item for a row it does
    // not have. The grid then owns the items made here.
    DBGrid1->setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            DBGrid1->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(rows[r][c]));
    DBGrid1->resizeColumnsToContents();
}

bool TFrmKspcVozoMaker::RunProgram(const std::string &program, const std::string &document) {
    // The chart programs and their documents are the generator's neighbours, wherever the
    // current folder is; the document goes as one argument, never through a shell.
    const std::string path = (std::filesystem::path(FFolder) / program).string();
    const std::string argument = (std::filesystem::path(FFolder) / document).string();
    Log("[ExecProgram]:" + path);
    Log("[Param]:" + argument);
    // Lets the two log lines appear before waitForStarted blocks the window.
    QCoreApplication::processEvents();
    auto *process = new QProcess(this);
    process->setProgram(QString::fromStdString(path));
    process->setArguments({QString::fromStdString(argument)});
    // What the chart program prints goes to this program's own output, so nothing has to read it
    // here.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        Log("Error" + process->errorString().toStdString());
        // On a failed start the form was not yet disabled and FRunning not yet set, so only the
        // process object has to go.
        process->deleteLater();
        return false;
    }
    FRunning = process;
    // With the form disabled no second program can be started from its buttons and the table
    // cannot be refilled while a chart program reads it.
    setEnabled(false);
    // Qt also sends finished when the program crashes, so the form becomes usable again in that
    // case too. The process object sent this signal and must not be deleted inside its own
    // handler, hence deleteLater.
    connect(process, &QProcess::finished, this, [this, process] {
        setEnabled(true);
        FRunning = nullptr;
        process->deleteLater();
    });
    return true;
}

// Writes what the data page shows at the moment, without a new query: one ROW element for each
// grid row, with the column headings as attribute names. An empty grid gives a document with only
// the outer element.
void TFrmKspcVozoMaker::SaveXML(const std::string &path) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + std::string(KVozoTable) + ">\n";
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        xml += "  <ROW";
        for (int c = 0; c < DBGrid1->columnCount(); ++c) {
            // A cell that was never set has no item; it is written as an empty attribute, so the
            // rows keep the same set of attributes.
            const QTableWidgetItem *item = DBGrid1->item(r, c);
            xml += " " + DBGrid1->horizontalHeaderItem(c)->text().toStdString() + "=\"" +
                   XmlEscaped(item ? item->text().toStdString() : std::string()) + "\"";
        }
        xml += "/>\n";
    }
    xml += "</" + std::string(KVozoTable) + ">\n";
    // Binary mode keeps the line feeds as they are on every platform; a file already there is
    // overwritten.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush belongs to the check: a full disk may show only when the buffered text is written
    // out, and the stream's destructor would not report it.
    if (!out.write(xml.data(), static_cast<std::streamsize>(xml.size())) || !out.flush())
        throw std::runtime_error("cannot write " + path);
}
