// The settings of the SPC alarm list (the connection record Todbc with one Ttable per list
// kind), the five list kinds with their names, log tables and default conditions, and the
// settings document KORSPCALARMLIST that keeps them.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

struct Ttable {
    bool Visible = false;
    std::string LogTable;
    std::string Condition; // the SQL tail after the table name
    std::string ColorTable;
    int Key = 0; // 1 time key, 2 string key

    bool operator==(const Ttable &) const = default;
};

inline constexpr int AlarmKindCount = 5;
inline constexpr int AlarmVerNo = 450;

struct Todbc {
    int VerNo = AlarmVerNo;
    std::string DSN, UID, PWD;
    int DefaultDays = 30;
    std::array<Ttable, AlarmKindCount> Ttables; // kind 1 first
    std::string EventCmtTable;

    bool operator==(const Todbc &) const = default;
};

struct TAlarmKind {
    const char *Japanese, *English;
    const char *Prefix;
    bool Event;
    const char *DefaultCondition;
};
// Kinds 1 to 5: X, R/s, events, p, np (the np chart writes its alarms as "pn").
extern const std::array<TAlarmKind, AlarmKindCount> AlarmKinds;
// The kind's name in the language; kind 1 to 5.
std::string AlarmKindName(int kind, bool japanese);
// The kind named by text in the language, 0 for none.
int AlarmKindOf(const std::string &text, bool japanese);

// Init's settings: every kind hidden, without tables, key 0, its default condition.
Todbc DefaultAlarmSettings();

class EAlarmListDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char *AlarmListRootName = "KORSPCALARMLIST";
// The document's bytes (Shift_JIS); VerNo is written as 450, the password protected.
std::string AlarmListDocumentBytes(const Todbc &settings);
void WriteAlarmListDocument(const Todbc &settings, const std::string &path);
// EAlarmListDocument on any failure; the root's name is not checked.
Todbc AlarmListDocumentFromText(const std::string &utf8Text);
Todbc ReadAlarmListDocument(const std::string &path);
