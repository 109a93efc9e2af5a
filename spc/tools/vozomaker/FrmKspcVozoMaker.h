// TFrmKspcVozoMaker: the main form of the demo-data generator KspcVozoMaker. At start it makes
// the user data source KorSPC_Vozo for the database file beside the program and fills KP_Data
// with the demonstration rows; its buttons fill or empty the table again and start the chart
// programs on the settings documents that read KP_Data; a log shows every step.
#pragma once

#include "platform/system/DateTime.h"
#include "shared/services/db/LocalODBC.h"

#include <QWidget>

#include <functional>
#include <random>
#include <string>

class QPushButton;
class QProcess;
class QTableWidget;
class TMemo;
class TPageControl;

// The database file the generator fills, beside the program.
inline constexpr const char *KVozoDatabaseFile = "KspcVozoMaker.db";

class TFrmKspcVozoMaker : public QWidget {
public:
    // folder: where the database file, the chart programs and their documents are (the
    // program's own folder); today: the clock's date (00:00), asked at every fill.
    explicit TFrmKspcVozoMaker(std::string folder, std::function<TDateTime()> today = Date, QWidget *parent = nullptr);
    ~TFrmKspcVozoMaker() override;

    TMemo *Memo1 = nullptr;
    QPushButton *Button1 = nullptr, *BtnDelData = nullptr, *Button2 = nullptr;
    TPageControl *PageControl1 = nullptr;
    QPushButton *BtnCChart = nullptr, *BtnPChart = nullptr, *BtnPnPChart = nullptr, *BtnSChart = nullptr;
    QTableWidget *DBGrid1 = nullptr;

    // The start: the data source, the connection and the first fill. Every failure is logged
    // as "[Error]" + its message and raised again.
    void FormCreate();
    void DeleteData();
    void InsertVozoData();
    // Starts the program of the folder with the document of the folder as its one argument; the
    // form stays disabled until it ends. False when it could not start (logged).
    bool RunProgram(const std::string &program, const std::string &document);
    // The rows of the data page as an XML document.
    void SaveXML(const std::string &path);

    std::string LogText() const;

private:
    void Log(const std::string &line);
    // The statement; ESQLerror with the driver's first message when it fails.
    void ExecSQL(const std::string &sql);
    void OpenQuery(const std::string &sql);
    // A button's handler; what it raises is logged and shown.
    void Guarded(const std::function<void()> &handler);

    std::string FFolder;
    std::function<TDateTime()> FToday;
    std::mt19937 FRandom;
    TLocalODBC FConnection;
    std::string FLastDbMessage;
    QProcess *FRunning = nullptr;
};
