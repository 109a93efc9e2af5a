// TAlarmListDlg ("履歴一覧"): the alarms of the X chart, the alarms of the R or S chart and the
// events that the chart has collected, on three pages. Nothing is written back.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "spc/controlchart/panel/ChartDialogs.h"

#include <QTableWidget>

#include <array>
#include <string>
#include <vector>

class TAlarmListDlg : public TForm {
    Q_OBJECT
public:
    explicit TAlarmListDlg(QWidget *owner = nullptr);

    // At most 100 entries of each list are shown; vg 1 the S chart, 2 the R chart. An empty
    // comment-type table takes the built-in type names.
    static void AlarmList(const std::vector<TAlarmStruct> &xal, const std::vector<TAlarmStruct> &ral, int vg,
                          const std::vector<TEventSt> &events, bool bLot, const std::string &dsn,
                          const std::string &user, const std::string &pwd, const std::string &alarmCmtTable,
                          int remotePort = 3778);

    void Fill(const std::vector<TAlarmStruct> &xal, const std::vector<TAlarmStruct> &ral, int vg,
              const std::vector<TEventSt> &events, bool bLot, const std::array<std::string, 17> &typeNames);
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
