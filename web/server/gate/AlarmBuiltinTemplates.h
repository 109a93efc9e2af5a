// The four alarm page templates built into the web server, written next to the program the first
// time they are missing so that an editable copy exists.
#pragma once

#include <string>

// Current alarms list, alarm history list, current alarms table, alarm history table.
enum TAlarmTemplateKind : int {
    atCurrentList = 0,
    atHistoryList = 1,
    atCurrentTable = 2,
    atHistoryTable = 3,
};

// "tempa.htm", "tempal.htm", "tempat.htm", "tempalt.htm".
const char *AlarmTemplateFileName(int kind);
// The form action of the page: "ALARM00", "ALARMLOG00", "ALARMT00", "ALARMLOGT00".
const char *AlarmFormAction(int kind);
// The built-in template in UTF-8 (the files hold it in Shift_JIS).
std::string BuiltinAlarmTemplate(int kind);
