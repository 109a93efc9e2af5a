// TKvChartDA: the trend list pen dialog. The plant's trend list (tab-separated entries with a
// folder path, a real-time source, a database source, unit, scale and decimals) is shown as a
// tree beside a grid of the chart's 16 pens; entries are copied into pen rows, rows can be
// edited by hand, and the pens take the rows when the user confirms.
#pragma once

#include "platform/ui/Form.h"
#include "trend/control/chart/KvSeriesAttributes.h"

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TButton;
class TStringGrid;
class TPanel;

// The entry lines of a trend list in the ANSI code page (LF or CR LF line ends), converted to
// UTF-8 without their line ends: lines of 8 or more tab-separated fields whose first field is
// not empty. Without mem the default trend list file is read; a missing or unreadable file gives
// an empty list.
std::vector<std::string> LoadTrendList(const std::string *mem);
// The tab-separated fields of a trend list line, enclosing double quotes taken off.
std::vector<std::string> TrendListFields(const std::string &line);

class TKvChartDA : public TForm {
    Q_OBJECT
public:
    explicit TKvChartDA(QWidget *owner = nullptr);

    // mem: the trend list, or none for the default file; bDb, bReal: whether database and
    // real-time sources are available. True when confirmed; only then are the pens updated.
    bool DoEDit(const std::string *mem, TSerAttrs &Ser, bool bDb, bool bReal);
    // Copies the selected tree entries into the grid from the current row on; bDbl (a double
    // click) takes entries only, otherwise a folder gives its direct entries until the rows wrap.
    void DoSelect(bool bDbl);

    QTreeWidget *VirtualStringTree1;
    TButton *Button3, *Button4, *Button5; // take, clear row, clear all
    TStringGrid *SGrid;                   // a TMOStringGrid (CreatePenListGrid)
    TPanel *Panel2;                       // the bottom panel with OK and Cancel
    TButton *Button1, *Button2;

    TSerAttrs *m_pSer = nullptr;
    std::vector<std::string> fMaster;
    bool fbSet = false;
    bool fbDB = false;
    bool fbReal = false;

private:
    void FormActivate();
    void BuildTree();
    void Take(int index, bool &wrapped);
    void ClearRow(int row);
    void ClearAll();
    void Confirm();
    void PlaceButtons();
    void PickRealTimeTag(std::string &text);
};
