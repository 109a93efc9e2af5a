/*
 * Lets the user choose how control values are calculated and from where they are taken: live tags,
 * a database query or a CSV file. StatisticalParams keeps a working copy of the tag settings in
 * FKvTags, has Fill set the controls, shows the dialog, and on OK has ReadBack write the controls
 * into the caller's structures. PressConnect opens and closes the live connection while the dialog
 * is still open, so Cancel has to restore it. LoadCsvPreview reads the file into a grid whose
 * header row supplies the entries of the column boxes.
 */
#include "spc/controlchart/dialogs/StatisticalParam.h"

#include "spc/controlchart/dialogs/DialogCells.h"

#include "platform/system/CsvText.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/db/LocalODBC.h"

#include <QHeaderView>

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace {

const char *const ChartNames[] = {"X管理図", "R管理図", "S管理図"};
const char *const ChartKeys[] = {"X", "R", "S"};
// This order is shared with CsvColumns and DbChecks, which are matched to these names by index.
// The lower limit comes before the centre line here, unlike in the tag grid.
const char *const LineKeys[] = {"UCL", "LCL", "CL", "規格値1", "規格値2", "規格値3", "規格値4",
                                "規格値5", "規格値6", "規格値7"};
// Three control lines plus seven specification lines; it must equal the length of LineKeys.
constexpr int LineCount = 10;

// The column number of a pick-list entry such as "3:(Press)".
std::string NumberPart(const std::string &text) {
    // Text without a colon is returned whole, since find then gives npos. So "3:(Press)" and a
    // plain "3" both yield "3", and an empty text stays empty.
    return text.substr(0, text.find(':'));
}

// The cast relies on the constructor having put a TComboBox into column 1 of each row.
TComboBox *Pick(QTableWidget *list, int row) {
    return static_cast<TComboBox *>(list->cellWidget(row, 1));
}

// Pointers into p in the order of LineKeys, so one loop can both show and store the fields. They
// are valid only as long as p is, and the specification lines count from 1.
std::array<std::string *, LineCount> CsvColumns(TCSVStatiParam &p) {
    return {&p.ColUCL,      &p.ColLCL,      &p.ColCL,       &p.Colkikaku[1], &p.Colkikaku[2],
            &p.Colkikaku[3], &p.Colkikaku[4], &p.Colkikaku[5], &p.Colkikaku[6], &p.Colkikaku[7]};
}

std::array<bool *, LineCount> DbChecks(TDBStatiParam &p) {
    return {&p.bUCL,      &p.bLCL,      &p.bCL,       &p.bKikaku[1], &p.bKikaku[2],
            &p.bKikaku[3], &p.bKikaku[4], &p.bKikaku[5], &p.bKikaku[6], &p.bKikaku[7]};
}

// Chart 0 is X, 1 is R, and any other number falls to S. The reference lets callers write through
// it.
TKvStatiParam &KvParam(TKvStatiParams &p, int chart) {
    return chart == 0 ? p.XParam : chart == 1 ? p.RParam : p.SParam;
}

TDBStatiParam &DbParam(TDBStatiParams &p, int chart) {
    return chart == 0 ? p.DBParamX : chart == 1 ? p.DBParamR : p.DBParamS;
}

TCSVStatiParam &CsvParam(TCSVStatiParams &p, int chart) {
    return chart == 0 ? p.CSVParamX : chart == 1 ? p.CSVParamR : p.CSVParamS;
}

} // namespace

// Builds the controls without settings. Several lists store their position as the parameter value,
// so the order of their entries is part of the saved data.
TStatisticalParam::TStatisticalParam(QWidget *owner) : TForm(owner) {
    setObjectName("StatisticalParam");
    SetCaption("統計設定画面");
    SetBorderStyle(bsDialog);
    resize(640, 600);

    auto *cut = new TGroupBox(this, "GroupBox1", "サンプルデータの統計計算除外設定");
    cut->setGeometry(8, 8, 380, 84);
    FUper = new TCheckBox(cut, "CkUper", "上限値有効");
    FUper->setGeometry(8, 22, 110, 22);
    (new TLabel(cut, "LbUper", "上限値"))->setGeometry(124, 24, 60, 20);
    FUperValue = new TEdit(cut, "EdUper");
    FUperValue->setGeometry(190, 22, 120, 24);
    FUnder = new TCheckBox(cut, "CkUnder", "下限値有効");
    FUnder->setGeometry(8, 52, 110, 22);
    (new TLabel(cut, "LbUnder", "下限値"))->setGeometry(124, 54, 60, 20);
    FUnderValue = new TEdit(cut, "EdUnder");
    FUnderValue->setGeometry(190, 52, 120, 24);

    auto *calc = new TGroupBox(this, "GroupBox2", "管理値計算方法");
    calc->setGeometry(396, 8, 236, 84);
    FCoefficients = new TRadioButton(calc, "RbCoefficients", "管理限界係数使用");
    FCoefficients->setGeometry(8, 22, 200, 22);
    FSigma = new TRadioButton(calc, "RbSigma", "3σ計算使用");
    FSigma->setGeometry(8, 50, 200, 22);

    auto *values = new TGroupBox(this, "GroupBox3", "管理値取得設定");
    values->setGeometry(8, 98, 624, 456);
    FSources = new TPageControl(values, "PcSources");
    FSources->setGeometry(6, 20, 612, 430);

    TTabSheet *live = FSources->AddPage("TsKorvane", "Korvane");
    auto *liveCharts = new TPageControl(live, "PcKvCharts");
    liveCharts->setGeometry(4, 4, 600, 310);
    TTabSheet *db = FSources->AddPage("TsDB", "DB");
    TTabSheet *csv = FSources->AddPage("TsCSV", "CSV");
    auto *dbCharts = new TPageControl(db, "PcDbCharts");
    dbCharts->setGeometry(4, 94, 600, 300);
    auto *csvCharts = new TPageControl(csv, "PcCsvCharts");
    csvCharts->setGeometry(4, 60, 290, 334);

    for (int c = 0; c < 3; ++c) {
        const std::string key = ChartKeys[c];
        TTabSheet *page = liveCharts->AddPage("TsKv" + key, ChartNames[c]);
        auto *connect = new TSpeedButton(page, "BtnConnect" + key, "接続");
        // AllowAllUp lets a pressed button be released again, which is how the user disconnects.
        // The three buttons sit on separate pages, and PressConnect releases the other two itself.
        connect->AllowAllUp = true;
        connect->SetGroupIndex(1);
        connect->setGeometry(8, 8, 80, 26);
        connect->OnClick = [this, c] { PressConnect(c); };
        FConnect[static_cast<size_t>(c)] = connect;
        (new TLabel(page, "LbStaiType" + key, "基準タグ動作"))->setGeometry(100, 10, 100, 20);
        auto *type = new TComboBox(page, "CbStaiType" + key);
        // The index in this list is stored as StaiType.
        type->SetItems({"未使用", "ON有効", "OFF有効", "ON有効＋自動OFF", "登録管理値を使用"});
        type->setGeometry(200, 8, 200, 26);
        FStaiType[static_cast<size_t>(c)] = type;
        // Row r shows Tags[r + 1]: the tag name is Tags[1], then CL, UCL and LCL in Tags[2] to
        // Tags[4].
        auto *grid = new QTableWidget(4, 2, page);
        grid->setObjectName(QString::fromStdString("TagGrid" + key));
        grid->setHorizontalHeaderLabels({"項目名", "基準タグ"});
        grid->verticalHeader()->hide();
        grid->setColumnWidth(0, 80);
        grid->setColumnWidth(1, 420);
        grid->setGeometry(8, 42, 540, 150);
        const char *rows[] = {"タグ名", "CL", "UCL", "LCL"};
        for (int r = 0; r < 4; ++r) {
            SetCellText(grid, r, 0, rows[r]);
            // Leaving out the editable flag keeps the row names fixed while column 1 stays open
            // for typing.
            grid->item(r, 0)->setFlags(Qt::ItemIsEnabled);
        }
        FTagGrids[static_cast<size_t>(c)] = grid;
        auto *ellipsis = new TButton(page, "BtnTag" + key, "...");
        ellipsis->setGeometry(552, 42, 32, 24);
        // With no current row the index is -1, and max makes the button act on the first row, the
        // tag name.
        ellipsis->OnClick = [this, c] { PickTag(c, std::max(0, FTagGrids[static_cast<size_t>(c)]->currentRow())); };

        TTabSheet *dbPage = dbCharts->AddPage("TsDb" + key, ChartNames[c]);
        auto *sql = new TMemo(dbPage, "MmSql" + key);
        sql->setGeometry(4, 4, 420, 260);
        FSql[static_cast<size_t>(c)] = sql;
        auto *checks = new QListWidget(dbPage);
        checks->setObjectName(QString::fromStdString("LbChecks" + key));
        for (const char *line : LineKeys) {
            // Constructing the item with the list as parent also appends it, so the rows follow
            // the order of LineKeys.
            auto *item = new QListWidgetItem(QString::fromUtf8(line), checks);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        checks->setGeometry(430, 4, 160, 260);
        FChecks[static_cast<size_t>(c)] = checks;

        TTabSheet *csvPage = csvCharts->AddPage("TsCsv" + key, ChartNames[c]);
        auto *list = new QTableWidget(LineCount, 2, csvPage);
        list->setObjectName(QString::fromStdString("ValueList" + key));
        list->setHorizontalHeaderLabels({"管理線", "CSV列"});
        list->verticalHeader()->hide();
        list->verticalHeader()->setDefaultSectionSize(26);
        list->setColumnWidth(0, 80);
        list->setColumnWidth(1, 180);
        list->setGeometry(4, 4, 276, 296);
        for (int r = 0; r < LineCount; ++r) {
            SetCellText(list, r, 0, LineKeys[r]);
            list->item(r, 0)->setFlags(Qt::ItemIsEnabled);
            // An editable box can show a saved column such as "3" before any file has supplied
            // entries to choose from.
            list->setCellWidget(r, 1, new TComboBox(list, "CbCol" + key + std::to_string(r), csDropDown));
        }
        FValueLists[static_cast<size_t>(c)] = list;
    }
    (new TLabel(live, "LbUser", "ユーザID"))->setGeometry(8, 326, 80, 20);
    FUser = new TComboBox(live, "CbUser");
    // The position of the user in this list is what is stored as UID.
    FUser->SetItems({"Guest", "User", "Expert", "admin"});
    FUser->setGeometry(90, 322, 160, 26);
    (new TLabel(live, "LbPassword", "パスワード"))->setGeometry(270, 326, 80, 20);
    FPassword = new TEdit(live, "EdPassword");
    FPassword->SetPasswordChar(true);
    FPassword->setGeometry(350, 322, 200, 24);

    auto *connection = new TGroupBox(db, "GroupBox4", "DB接続");
    connection->setGeometry(4, 4, 600, 84);
    (new TLabel(connection, "LbDsn", "データソース"))->setGeometry(8, 24, 90, 20);
    FDsn = new TComboBox(connection, "CbDsn", csDropDown);
    FDsn->setGeometry(100, 20, 200, 26);
    (new TLabel(connection, "LbDbUser", "ユーザ名"))->setGeometry(8, 54, 90, 20);
    FDbUser = new TEdit(connection, "EdDbUser");
    FDbUser->setGeometry(100, 50, 200, 24);
    (new TLabel(connection, "LbDbPassword", "パスワード"))->setGeometry(310, 54, 80, 20);
    FDbPassword = new TEdit(connection, "EdDbPassword");
    FDbPassword->SetPasswordChar(true);
    FDbPassword->setGeometry(390, 50, 200, 24);

    auto *file = new TGroupBox(csv, "GroupBox5", "CSVFile");
    file->setGeometry(4, 4, 600, 52);
    FCsvFile = new TEdit(file, "EdCsvFile");
    FCsvFile->setGeometry(8, 20, 250, 24);
    auto *browse = new TButton(file, "BtnCsvFile", "...");
    browse->setGeometry(262, 20, 30, 24);
    browse->OnClick = [this] {
        TOpenDialog dialog(this);
        dialog.DefaultExt = "csv";
        dialog.Filter = "CSV files (*.csv)|*.CSV";
        if (!dialog.Execute())
            return;
        FCsvFile->SetText(dialog.FileName);
        LoadCsvPreview();
    };
    auto *view = new TButton(file, "BtnCsvView", "View");
    view->setGeometry(296, 20, 50, 24);
    // Reloads on showing as well as on hiding. The grid is needed even when it is not visible,
    // because its header row feeds the column boxes.
    view->OnClick = [this] {
        FPreview->setVisible(!FPreview->isVisible());
        LoadCsvPreview();
    };
    (new TLabel(file, "LbAxis", "横軸列"))->setGeometry(352, 22, 50, 20);
    FAxis = new TComboBox(file, "CbAxis");
    FAxis->setGeometry(402, 20, 100, 26);
    FCsvTitle = new TCheckBox(file, "CkCsvTitle", "タイトル行あり");
    FCsvTitle->setGeometry(506, 20, 92, 22);
    // The title setting changes the header texts, so both the grid and the box entries have to be
    // rebuilt.
    FCsvTitle->OnClick = [this] { LoadCsvPreview(); };
    FPreview = new QTableWidget(csv);
    FPreview->setObjectName("CsvPreview");
    FPreview->verticalHeader()->hide();
    FPreview->setGeometry(300, 60, 304, 334);
    FPreview->hide();

    // Closes the dialog by its modal result; nothing is checked beforehand, and ReadBack handles
    // values that do not read.
    auto *ok = new TButton(this, "OK", "OK", mrOk);
    ok->SetDefault(true);
    ok->setGeometry(450, 564, 85, 28);
    auto *cancel = new TButton(this, "Cancel", "CANCEL", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(545, 564, 85, 28);
}

bool &TStatisticalParam::StatiFlag(TKvStatiParams &params, int chart) const {
    return KvParam(params, chart).bKvStati;
}

// Takes the tag settings from FKvTags and the rest from its arguments, so FKvTags must be assigned
// before the call.
void TStatisticalParam::Fill(const TCutVal &cutVal, const TDBStatiParams &dbStati, const TCSVStatiParams &csvStati,
                             int calcType, int ctrlLineType) {
    FUper->SetChecked(cutVal.bUper);
    FUperValue->SetText(GeneralText(cutVal.vMax));
    FUnder->SetChecked(cutVal.bUnder);
    FUnderValue->SetText(GeneralText(cutVal.vMin));
    (calcType == 1 ? FSigma : FCoefficients)->SetChecked(true);
    // Pages 0, 1 and 2 are the live tags, the database and the CSV file. A type outside that range
    // opens the first page.
    FSources->SetActivePageIndex(ctrlLineType >= 0 && ctrlLineType <= 2 ? ctrlLineType : 0);

    // CsvColumns and DbChecks hand out writable pointers and so need objects that are not const;
    // these copies are only read.
    TDBStatiParams db = dbStati;
    TCSVStatiParams csv = csvStati;
    for (int c = 0; c < 3; ++c) {
        TKvStatiParam &live = KvParam(FKvTags, c);
        for (int r = 0; r < 4; ++r)
            SetCellText(FTagGrids[static_cast<size_t>(c)], r, 1, live.Tags[static_cast<size_t>(r) + 1]);
        FConnect[static_cast<size_t>(c)]->SetDown(live.bKvStati);
        FStaiType[static_cast<size_t>(c)]->SetItemIndex(live.StaiType);
        TDBStatiParam &query = DbParam(db, c);
        FSql[static_cast<size_t>(c)]->SetText(query.SQL);
        auto checks = DbChecks(query);
        for (int i = 0; i < LineCount; ++i)
            FChecks[static_cast<size_t>(c)]->item(i)->setCheckState(*checks[static_cast<size_t>(i)] ? Qt::Checked
                                                                                                     : Qt::Unchecked);
        auto columns = CsvColumns(CsvParam(csv, c));
        for (int i = 0; i < LineCount; ++i)
            Pick(FValueLists[static_cast<size_t>(c)], i)->SetText(*columns[static_cast<size_t>(i)]);
    }
    FUser->SetItemIndex(FKvTags.UID);
    FPassword->SetText(FKvTags.PWD);
    FDsn->SetItems(TLocalODBC::SystemDataSourceNames());
    FDsn->SetText(dbStati.DSN);
    FDbUser->SetText(dbStati.USER);
    FDbPassword->SetText(dbStati.PWD);
    FCsvFile->SetText(csvStati.CSVFile);
    // The saved axis column is the only entry for now. FillCsvColumnLists reads it back from the
    // box to find the matching column once a file is loaded.
    FAxis->SetItems({csvStati.CSVHAxis});
    FAxis->SetItemIndex(0);
    FCsvTitle->SetChecked(csvStati.bTitle);
    // The error_code form does not throw. If the saved file is absent, no preview is loaded and no
    // message appears on opening, and the boxes go on showing the saved columns.
    std::error_code error;
    if (std::filesystem::is_regular_file(csvStati.CSVFile, error))
        LoadCsvPreview();
}

// Fills the grid with row 0 as the header and column 0 as the line number, then rebuilds the
// column boxes from it. The grid is emptied first, so a failed read leaves no columns of an
// earlier file.
void TStatisticalParam::LoadCsvPreview() {
    FPreview->clear();
    FPreview->setRowCount(0);
    FPreview->setColumnCount(0);
    std::string text;
    if (!TryReadTextFile(FCsvFile->Text(), text)) {
        // An empty file name is not reported, as no file has been chosen then.
        if (!FCsvFile->Text().empty())
            KvMessageBox("Cannot read " + FCsvFile->Text(), Caption(), MB_OK | MB_ICONERROR);
        FillCsvColumnLists();
        return;
    }
    // Shown as the history reader takes the file: the same encodings and line breaks.
    std::vector<std::vector<std::string>> lines;
    for (const std::string &line : SplitTextLines(text))
        lines.push_back(SplitDelimitedText(line));
    const bool title = FCsvTitle->Checked();
    size_t columns = 0;
    // Lines may differ in length, and the longest one decides the number of columns.
    for (const auto &fields : lines)
        columns = std::max(columns, fields.size());
    // A title line itself becomes the header row. Without one a row is added for the numbers, so 5
    // lines need 5 rows with a title and 6 without.
    FPreview->setRowCount(static_cast<int>(lines.size()) + (title ? 0 : 1));
    FPreview->setColumnCount(static_cast<int>(columns) + 1);
    for (size_t i = 0; i < columns; ++i) {
        // Columns are numbered from 0. A title line "Time,Press" gives "0:(Time)" and "1:(Press)";
        // without a title the headers are "0" and "1". NumberPart depends on this form.
        std::string header = std::to_string(i);
        if (title && !lines.empty())
            header += ":(" + (i < lines[0].size() ? lines[0][i] : std::string()) + ")";
        SetCellText(FPreview, 0, static_cast<int>(i) + 1, header);
    }
    for (size_t k = title ? 1 : 0; k < lines.size(); ++k) {
        // The first data line lands in row 1 either way: it is k = 1 with a title and k = 0
        // without. Its number in column 0 is then 0.
        const int row = static_cast<int>(title ? k : k + 1);
        SetCellText(FPreview, row, 0, std::to_string(row - 1));
        for (size_t i = 0; i < lines[k].size(); ++i)
            SetCellText(FPreview, row, static_cast<int>(i) + 1, lines[k][i]);
    }
    FillCsvColumnLists();
}

// Gives the axis box and the thirty line boxes the columns of the loaded file, keeping each choice
// by its column number. The blank first entry means that no column is chosen.
void TStatisticalParam::FillCsvColumnLists() {
    std::vector<std::string> entries{""};
    for (int column = 1; column < FPreview->columnCount(); ++column)
        entries.push_back(CellText(FPreview, 0, column));
    // The text is read before SetItems replaces the entries it belongs to.
    std::string axis = FAxis->Text();
    FAxis->SetItems(entries);
    FAxis->SetItemIndex(0);
    for (size_t i = 0; i < entries.size(); ++i)
        if (!axis.empty() && NumberPart(entries[i]) == NumberPart(axis))
            FAxis->SetItemIndex(static_cast<int>(i));
    for (QTableWidget *list : FValueLists)
        for (int row = 0; row < LineCount; ++row) {
            TComboBox *pick = Pick(list, row);
            std::string value = pick->Text();
            pick->SetItems(entries);
            if (value.empty()) {
                pick->SetText("");
                continue;
            }
            // The number must make up the whole part before the colon: "3x" or "abc" clears the
            // box. Parsing also evens out the spelling, so "03" is looked up as "3".
            int number = 0;
            std::string digits = NumberPart(value);
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
                pick->SetText("");
                continue;
            }
            // Set before the search, so a column the file does not have stays as text: "12"
            // remains "12" with a file of five columns.
            pick->SetText(value);
            for (const std::string &entry : entries)
                if (!entry.empty() && NumberPart(entry) == std::to_string(number)) {
                    pick->SetText(entry);
                    break;
                }
        }
}

// Runs with the button already in its new state. Only one chart is to hold the connection:
// pressing a button releases the other two, and a connection one of them held is taken over
// without connecting again.
void TStatisticalParam::PressConnect(int chart) {
    TSpeedButton *toggle = FConnect[static_cast<size_t>(chart)];
    // Has to be worked out before the loop below releases the other buttons, or it would be false
    // after each press.
    bool otherDown = false;
    for (int c = 0; c < 3; ++c)
        otherDown = otherDown || (c != chart && FConnect[static_cast<size_t>(c)]->Down());
    // The toggles are one group: the pressed one takes over the connection a released one held.
    if (toggle->Down())
        for (int c = 0; c < 3; ++c)
            if (c != chart)
                FConnect[static_cast<size_t>(c)]->SetDown(false);
    // With bKvConnect set the connection is not managed here and only the buttons change.
    // StatisticalParams applies the same condition on Cancel.
    if (FKvTags.bKvConnect)
        return;
    if (toggle->Down()) {
        if (StatiFlag(FKvTags, chart))
            return;
        // A failed connection releases the button again, and the flag recorded next is then false
        // as well.
        if (!otherDown && !KorCoreApiD::CoreApiConnect())
            toggle->SetDown(false);
        StatiFlag(FKvTags, chart) = toggle->Down();
        return;
    }
    if (!otherDown)
        KorCoreApiD::CoreApiDisconnect();
    StatiFlag(FKvTags, chart) = false;
}

// The cell's text goes in as the starting value and the choice comes back in the same variable. If
// the picker returns false, the cell is left alone; otherwise it receives only what SplitFirstLine
// puts into first.
void TStatisticalParam::PickTag(int chart, int row) {
    QTableWidget *grid = FTagGrids[static_cast<size_t>(chart)];
    std::string text = CellText(grid, row, 1);
    if (!KorCoreApiD::CoreApiPickTag(text))
        return;
    std::string first;
    KorCoreApiD::SplitFirstLine(text, false, first);
    SetCellText(grid, row, 1, first);
}

// Writes just the fields that have a control; others, such as bKvConnect, keep the caller's
// values.
void TStatisticalParam::ReadBack(TCutVal &cutVal, TKvStatiParams &stati, TDBStatiParams &dbStati,
                                 TCSVStatiParams &csvStati, int &calcType, int &ctrlLineType) const {
    cutVal.bUper = FUper->Checked();
    cutVal.bUnder = FUnder->Checked();
    // A value that does not read keeps the one it had.
    TryTextToFloat(FUperValue->Text(), cutVal.vMax);
    TryTextToFloat(FUnderValue->Text(), cutVal.vMin);
    calcType = FSigma->Checked() ? 1 : 0;
    ctrlLineType = FSources->ActivePageIndex();
    for (int c = 0; c < 3; ++c) {
        TKvStatiParam &live = KvParam(stati, c);
        live.StaiType = FStaiType[static_cast<size_t>(c)]->ItemIndex();
        // The button's state is stored, not the flag PressConnect keeps in FKvTags.
        live.bKvStati = FConnect[static_cast<size_t>(c)]->Down();
        for (int r = 0; r < 4; ++r)
            live.Tags[static_cast<size_t>(r) + 1] = CellText(FTagGrids[static_cast<size_t>(c)], r, 1);
        TDBStatiParam &query = DbParam(dbStati, c);
        query.SQL = FSql[static_cast<size_t>(c)]->Text();
        auto checks = DbChecks(query);
        // The pointers lead into query, which refers to dbStati, so this assignment changes the
        // caller's structure directly.
        for (int i = 0; i < LineCount; ++i)
            *checks[static_cast<size_t>(i)] = FChecks[static_cast<size_t>(c)]->item(i)->checkState() == Qt::Checked;
        auto columns = CsvColumns(CsvParam(csvStati, c));
        // Only the column number is stored: "3:(Press)" is saved as "3" and a blank choice as an
        // empty text.
        for (int i = 0; i < LineCount; ++i)
            *columns[static_cast<size_t>(i)] = NumberPart(Pick(FValueLists[static_cast<size_t>(c)], i)->Text());
    }
    stati.UID = FUser->ItemIndex();
    stati.PWD = FPassword->Text();
    dbStati.DSN = FDsn->Text();
    dbStati.USER = FDbUser->Text();
    dbStati.PWD = FDbPassword->Text();
    csvStati.CSVFile = FCsvFile->Text();
    csvStati.CSVHAxis = NumberPart(FAxis->Text());
    csvStati.bTitle = FCsvTitle->Checked();
}

// Returns true after OK with the arguments updated. On Cancel the arguments are untouched, but the
// live connection may have changed meanwhile and is put back as it was.
bool TStatisticalParam::StatisticalParams(TCutVal &cutVal, TKvStatiParams &stati, TDBStatiParams &dbStati,
                                          TCSVStatiParams &csvStati, int &calcType, int &ctrlLineType) {
    // PressConnect changes the flags in this copy, so stati still holds the state at opening for
    // the comparison on Cancel.
    FKvTags = stati;
    Fill(cutVal, dbStati, csvStati, calcType, ctrlLineType);
    if (ShowModal() == mrOk) {
        ReadBack(cutVal, stati, dbStati, csvStati, calcType, ctrlLineType);
        return true;
    }
    if (!stati.bKvConnect) {
        // saved tells whether a chart held the connection at opening, down whether a button holds
        // it now. They are compared as a whole, so moving the connection from X to R and
        // cancelling neither connects nor disconnects.
        bool saved = stati.XParam.bKvStati || stati.RParam.bKvStati || stati.SParam.bKvStati;
        bool down = false;
        for (TSpeedButton *toggle : FConnect)
            down = down || toggle->Down();
        if (saved && !down)
            KorCoreApiD::CoreApiConnect();
        else if (!saved && down)
            KorCoreApiD::CoreApiDisconnect();
    }
    return false;
}
