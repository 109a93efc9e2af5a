// The objects a schedule is made of: folders that structure the tree, groups of equipment
// switched together (with the expressions that tell their state and the targets written when
// they are switched) and actions done at scheduled events. Each is read from and written to one
// "|" separated line, field by field through numbered access.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace scheduler {

class TKScheObject {
public:
    virtual ~TKScheObject() = default;

    std::string Name;    // field 0
    std::string Content; // field 1, the long name

    // An index outside 0 .. FieldCount()-1 is ignored, and leaves text unchanged.
    virtual void SetField(int index, const std::string &text) = 0;
    virtual void GetField(int index, std::string &text) const = 0;
    virtual std::string KindLetter() const = 0;
    virtual int FieldCount() const = 0;

    // None for an empty line or another first letter than F, G and P; rest gets the text behind
    // the object's fields (the folder path of the older document format).
    static std::unique_ptr<TKScheObject> CreateFromLine(const std::string &line, std::string &rest);
};

class TKFolder1 : public TKScheObject {
public:
    void SetField(int index, const std::string &text) override;
    void GetField(int index, std::string &text) const override;
    std::string KindLetter() const override { return "F"; }
    int FieldCount() const override { return 2; }
};

class TKGroup1 : public TKScheObject {
public:
    std::string ManualJudgement;       // 2: nonzero = manual mode
    std::string OnJudgement;           // 3: nonzero = running
    std::string ManualWriteTarget;     // 4
    std::string ManualWriteExpression; // 5
    std::string AutoWriteTarget;       // 6
    std::string AutoWriteExpression;   // 7

    void SetField(int index, const std::string &text) override;
    void GetField(int index, std::string &text) const override;
    std::string KindLetter() const override { return "G"; }
    int FieldCount() const override { return 8; }
};

struct TCheckRecord {
    bool Enabled = false;
    int Timeout = 0; // seconds for the expression to become true
    std::string Expression;
    bool WriteOnFailure = false;
    std::string WriteTarget;
    std::string WriteExpression;
    bool CommandOnFailure = false;
    std::string Command;
};

// Event codes of an action and their words.
enum TEventCode { evOff = 0, evOn = 1, evP1 = 2, evP4 = 5, evFire = 6, evPowerFail = 7, evT1 = 8, evT8 = 15 };
std::string EventWord(int code);
// From the first two characters of the text; 0 for anything unknown.
int EventCodeOf(const std::string &text);

class TKAction1 : public TKScheObject {
public:
    TKGroup1 *Owner = nullptr;
    int EventCode = 0;
    // 0 never saved, 1 always, 2 on errors, 3 on pre-check errors, 4 on post-check errors,
    // 5 on success only.
    int LogMode = 0;
    TCheckRecord PreCheck;
    TCheckRecord PostCheck;
    bool DoWrite = false;
    std::string WriteTarget;
    std::string WriteExpression;
    bool DoCommand = false;
    std::string Command;
    int ZeroReset = 0;         // seconds until 0 is written to the write target
    int WaitBeforeRun = 0;     // seconds
    int WaitBeforeRestore = 0; // seconds before power restore
    std::string EquipmentName;
    std::string GroupName;

    void SetField(int index, const std::string &text) override;
    void GetField(int index, std::string &text) const override;
    std::string KindLetter() const override { return "P"; }
    int FieldCount() const override { return 30; }
};

// One group of the loaded schedule beside the monitor's run-time values of it.
struct TKGroupRecord {
    TKGroup1 *Group = nullptr;
    int ManualExpression = -1;
    int ManualState = -1; // -1 unknown, 0 automatic, 1 manual
    int RunExpression = -1;
    int RunState = -1; // -1 unknown, 0 stopped, 1 running
};
using TKGroupArray = std::vector<TKGroupRecord>;

} // namespace scheduler
