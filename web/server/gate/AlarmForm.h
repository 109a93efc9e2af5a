// The form an alarm page posts: the typed password "T1", the refresh ("B1") and acknowledge
// ("B2") buttons, the "全確認" button whose name lists the page's ids, and the ticked "ACKID"
// boxes; from them the id text of the alarms to acknowledge.
#pragma once

#include <string>
#include <vector>

enum class TAlarmAction { None, Refresh, AcknowledgeTicked, AcknowledgeAll };

struct TAlarmForm {
    std::string Password;
    TAlarmAction Action = TAlarmAction::None;
    // The name of the acknowledge-all field.
    std::string AllIds;
    std::vector<int> Ticked;
};

// At most this many ids are acknowledged by one request (a page lists 200 in direct mode).
constexpr size_t MaxAckIds = 10000;

// "%XX" gives that byte, "+" a blank; everything else, and a "%" without two following
// characters, is copied.
std::string DecodeFormText(const std::string &text);

// Fields split at "&"; a field without "=" ends the reading.
TAlarmForm ReadAlarmForm(const std::string &formText);

// The ids to acknowledge, written with "%d" and joined with ","; empty when there are none or
// the acknowledge-all name is not a plain list of decimal integers.
std::string AlarmIdText(const TAlarmForm &form);
