// TAlarmListDlg ("履歴一覧"): the alarms of the X chart, the alarms of the R or S chart and the
// events that the chart has collected, on three pages. Nothing is written back.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"

#include <QTableWidget>

#include <array>
#include <string>

class TAlarmListDlg : public TForm {
    Q_OBJECT
public:
    struct TAlarmStruct {
        std::string PT;  // occurred
        std::string PT2; // recovered
        std::string rl;  // rule
        std::string Cm;  // comment
    };
    using TAlarm = std::array<TAlarmStruct, 100>;
    struct TEventSt {
        TDateTime eTime = 0;
        int etype = 0; // comment type 1..16
        std::string ecmt, subcmt, eStr;
    };
    using TEvent = std::array<TEventSt, 100>;

    explicit TAlarmListDlg(QWidget *owner = nullptr);

    // xna, rna and events are the filled entries (0..100 each); vg 1 the S chart, 2 the R chart.
    // An empty comment-type table takes the built-in type names.
    static void AlarmList(const TAlarm &xal, const TAlarm &ral, int xna, int rna, int vg, int events,
                          const TEvent &event, bool bLot, const std::string &dsn, const std::string &user,
                          const std::string &pwd, const std::string &alarmCmtTable, int remotePort = 3778);

    void Fill(const TAlarm &xal, const TAlarm &ral, int xna, int rna, int vg, int events, const TEvent &event,
              bool bLot, const std::array<std::string, 17> &typeNames);
    QTableWidget *Grid(int page) const { return FGrids[static_cast<size_t>(page)]; }
    TPageControl *Pages() const { return FPages; }

    // The names of comment types 1..16 (0 is empty): the k-th row of the table's names, else the
    // built-in ones.
    static std::array<std::string, 17> CommentTypeNames(const std::string &dsn, const std::string &user,
                                                        const std::string &pwd, const std::string &table,
                                                        int remotePort);

private:
    TPageControl *FPages;
    std::array<QTableWidget *, 3> FGrids{};
};
