/*
 * Settles the date and arguments with which a report is printed or aggregated. Letters in the
 * incoming arguments choose the path: an aggregation that is not interactive returns at once,
 * everything else goes through a date dialog whose default depends on the report type. The
 * caller's values are written only on the paths that return true, so a refusal or a cancel leaves
 * them as they were.
 */
#include "reporthelpers/recordeditor/DialogPrint.h"

#include "reporthelpers/recordeditor/OKBottomDlg.h"
#include "reporthelpers/recordeditor/RecordEdit.h"
#include "reporthelpers/recordeditor/ReportAssistant.h"

#include <cmath>

namespace recordeditor {

namespace {

TDateTime FirstOfMonth(TDateTime date) {
    const TCalendarTime t = DecodeDateTime(date);
    return EncodeDate(t.Year, t.Month, 1);
}

// The first day of the month of date, moved back month by month to the given month.
TDateTime BackToMonth(TDateTime date, int month) {
    // A month outside 1 to 12 would never match, and the loop below would not end.
    if (month < 1 || month > 12)
        month = 1;
    TDateTime d = FirstOfMonth(date);
    // From 15 March 2024 to month 4 this goes back eleven steps to 1 April 2023; the same month
    // takes none.
    while (DecodeDateTime(d).Month != month)
        d = AddMonths(d, -1);
    return d;
}

} // namespace

bool DialogPrint(const TRepSetting &rep, std::string &args, std::string &ext, TDateTime &date, TDateTime now,
                 QWidget *owner) {
    const bool aggregate = args.find('A') != std::string::npos;
    const bool batch = args.find('P') != std::string::npos;
    const bool interactive = args.find('I') != std::string::npos;
    if (aggregate && !interactive) {
        // Puts the E in after the first character: "/A" becomes "/EA". The date stays as the
        // caller passed it.
        if (args.find('E') == std::string::npos)
            args = "/E" + args.substr(1);
        ext.clear();
        return true;
    }
    if (aggregate && rep.CollectType != ckAggregate)
        return false;
    TOKBottomDlg dialog(owner);
    dialog.SetCaption(rep.strDialogCaption);
    dialog.ComboBox1->clear();
    dialog.ComboBox1->hide();
    const TDateTime today = std::floor(now);
    const TCalendarTime day = DecodeDateTime(today);
    const TDateStyle style = DateStyleOf(rep.ReportType);
    if (aggregate) {
        if (batch) {
            dialog.OKBtn->SetCaption("一括集計");
            dialog.SetDateStyle(style);
            // The last complete period: on 15 March 2024 that is 14 March, 1 February 2024 or 1
            // January 2023.
            dialog.SetDate(rep.ReportType == rpDay     ? today - 1
                           : rep.ReportType == rpMonth ? AddMonths(EncodeDate(day.Year, day.Month, 1), -1)
                                                       : EncodeDate(day.Year - 1, 1, 1));
        } else {
            dialog.OKBtn->SetCaption("集計");
            if (rep.ReportType == rpDay) {
                // Day and hour come from the same moment: at 00:30 on 1 May they are 30 April and
                // 23.
                const TDateTime hourAgo = now - 1.0 / 24;
                dialog.SetDateStyle(TDateStyle::Day);
                dialog.SetDate(hourAgo);
                dialog.ShowHours();
                dialog.ComboBox1->SetItemIndex(DecodeDateTime(hourAgo).Hour);
            } else if (rep.ReportType == rpMonth) {
                // A month report is aggregated by the day and a year report by the month, one step
                // finer than the report.
                dialog.SetDateStyle(TDateStyle::Day);
                dialog.SetDate(today - 1);
            } else {
                dialog.SetDateStyle(TDateStyle::Month);
                dialog.SetDate(AddMonths(EncodeDate(day.Year, day.Month, 1), -1));
            }
        }
    } else {
        dialog.OKBtn->SetCaption(rep.strPrintButton);
        const std::vector<std::string> conditions = SplitListText(rep.strSelCondition, false);
        if (!conditions.empty()) {
            dialog.ComboBox1->setEditable(true);
            dialog.ComboBox1->SetItems(conditions);
            dialog.ComboBox1->SetItemIndex(0);
            dialog.ComboBox1->show();
        }
        dialog.SetDateStyle(style);
        // The offset is applied before the step to the first of the month: on 1 May an offset of
        // -1 gives 1 April.
        if (rep.ReportType == rpDay)
            dialog.SetDate(today + rep.DefaultOffs);
        else if (rep.ReportType == rpMonth)
            dialog.SetDate(FirstOfMonth(today + rep.DefaultOffs));
        else if (rep.CollectType == ckCopy)
            dialog.SetDate(BackToMonth(AddMonths(today + rep.YearDayOff, rep.YearMonthOff), rep.YearMonth));
        else
            dialog.SetDate(
                BackToMonth(AddMonths(today + rep.YearReportDayOffs, rep.YearReportMonthOffs), rep.YearReportMonth));
    }
    if (dialog.ShowModal() != mrOk)
        return false;
    if (aggregate) {
        date = dialog.PickedDate();
        // The date is written as for a day report, whatever the report's own type.
        args = std::string(batch ? "/APED " : "/AED ") + AssistantDateText(TAssistantJob::Aggregate, rpDay, date);
        ext.clear();
        return true;
    }
    date = dialog.PickedDay();
    // The box is shown only when there are conditions, and its own hidden flag still tells that
    // after the dialog has closed.
    args = dialog.ComboBox1->isHidden() ? std::string() : dialog.ComboBox1->Text();
    ext = SaveExtText(rep.SaveExt);
    return true;
}

} // namespace recordeditor
