// Operation security of the event manager (element "SecurityDef"): for acknowledgement, change
// of the alarm-sound selection and silencing, whether the operation is guarded and logged, the
// rights it needs and how the user dialog asks.
#pragma once

#include <array>
#include <string>

struct TSecurityEntry {
    bool Enable = false;  // the operation is guarded
    bool SaveLog = false; // the operation is written to the operation log
    int Auth1 = 0;        // required rights
    int Auth2 = 0;
    int DlgType = 0; // kind of user dialog
    int ReasonID = 0;
    std::string UserStr;
    int UserInt = 0;
};

class TSecurityDef {
public:
    static constexpr int Ack = 1;
    static constexpr int ChangeAlarm = 2;
    static constexpr int MuteAlarm = 3;
    static constexpr int Count = 3;

    std::array<TSecurityEntry, Count> data; // operations 1 to 3, at index operation - 1

    // Operation 1 to 3; other numbers throw std::out_of_range.
    TSecurityEntry &Entry(int operation) { return data.at(static_cast<size_t>(operation - 1)); }
    const TSecurityEntry &Entry(int operation) const { return data.at(static_cast<size_t>(operation - 1)); }

    void Clear() { data = {}; }
};
