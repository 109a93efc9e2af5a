// TEventDlg ("イベント入力"): the modal dialog that edits one operator event of the control chart:
// its date and time, comment type, comment and remark, and on lot-axis charts its lot. The
// comment types come from the comment-type table when there is one; an existing event's texts
// from the event log. In a browser page it shows the event read-only.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Form.h"
#include "shared/services/net/UrlUtil.h"
#include "spc/controlchart/calc/KSPCData.h"

#include <array>
#include <string>
#include <vector>

class QDateEdit;
class QTimeEdit;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;

// The event exchanged with the chart.
struct TEventDataRec {
    TDateTime dt = 0;
    int32_t cmttype = 0;
    std::string cmt, subcmt, eStr; // at most 255 characters each
    std::string dsn, uid, pwd;
    std::string elog_Table, ecmt_Table;
    double idx = 0;
};

// Where the dialog finds its database: the chart's page and server in a browser.
struct TEventDlgSite {
    bool InWeb = false;
    TSiteLocation ClientSite;
    std::string DataHttpServer, Src;
    int RemotePort = 3778;
};

class TEventDlg : public TForm {
    Q_OBJECT
public:
    static constexpr int KMaxCommentTypes = 17;
    static constexpr int KMaxText = 255;

    explicit TEventDlg(QWidget *owner = nullptr);

    // Edits data; true on OK (data and btime then hold the edited values). mode 1 shows the
    // stored texts of event data.idx. False without showing anything when no database connects.
    static bool SetEventCmt(TEventDataRec &data, const TDataManager &ChartData, bool bLot, bool &btime,
                            const TEventDlgSite &site, int mode);

    QDateEdit *DateTimePicker1;
    QTimeEdit *DateTimePicker2;
    TCheckBox *CheckBox1;
    TComboBox *ComboBox2; // key (lot)
    TComboBox *ComboBox1; // comment type
    TEdit *Edit1, *Edit2;
    TButton *Button1, *Button2;
    TLabel *KeyLabel;

private:
    void Button1Click();
    void ComboBox1Change();
    // Type code, name, default comment, default remark of each comment type of the table.
    std::vector<std::array<std::string, 4>> FCmtList;
    bool FFromTable = false;
};
