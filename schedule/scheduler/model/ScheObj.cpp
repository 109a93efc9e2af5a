// Numbered field access of the schedule objects and their one-line text form.
#include "schedule/scheduler/model/ScheObj.h"

#include "schedule/scheduler/model/SchedulerText.h"

namespace scheduler {

namespace {

// Builds a folder, group or action from one "|" separated line and hands its fields back as text
// by number. CreateFromLine picks the class from the first letter and feeds the fields in order to
// the virtual SetField, so the numbers in each switch are positions in the line. The setters and
// getters first try the two name fields shared by all kinds, and an action passes its two blocks
// of check fields to common helpers. A setter and its getter must keep the same numbering, or a
// value would come back under another field.
const char *const EventWords[] = {"OFF", "ON", "P1", "P2", "P3", "P4", "FR", "PF",
                                  "T1",  "T2", "T3", "T4", "T5", "T6", "T7", "T8"};

// TextToBool ignores letter case, so both words read back as the value they were made from.
std::string BoolText(bool value) {
    return value ? "True" : "False";
}

// Text behind the number is dropped and text without one counts as 0: "12s" gives 12, "abc" gives
// 0.
int IntOf(const std::string &text) {
    return static_cast<int>(LeadingInteger(text));
}

// Fields 0 and 1 of every kind; false for another index.
bool SetNameField(TKScheObject &object, int index, const std::string &text) {
    if (index == 0)
        object.Name = text;
    else if (index == 1)
        object.Content = text;
    else
        return false;
    return true;
}

bool GetNameField(const TKScheObject &object, int index, std::string &text) {
    if (index == 0)
        text = object.Name;
    else if (index == 1)
        text = object.Content;
    else
        return false;
    return true;
}

// offset counts from the start of a check block, 0 to 7, so one function serves both checks of an
// action. The order is that of the line, not of the members in TCheckRecord: Timeout is declared
// second but comes third here.
void SetCheckField(TCheckRecord &check, int offset, const std::string &text) {
    switch (offset) {
    case 0:
        check.Enabled = TextToBool(text);
        break;
    case 1:
        check.Expression = text;
        break;
    case 2:
        check.Timeout = IntOf(text);
        break;
    case 3:
        check.WriteOnFailure = TextToBool(text);
        break;
    case 4:
        check.WriteTarget = text;
        break;
    case 5:
        check.WriteExpression = text;
        break;
    case 6:
        check.CommandOnFailure = TextToBool(text);
        break;
    case 7:
        check.Command = text;
        break;
    }
}

// Has to mirror SetCheckField offset for offset; another offset leaves text as it was.
void GetCheckField(const TCheckRecord &check, int offset, std::string &text) {
    switch (offset) {
    case 0:
        text = BoolText(check.Enabled);
        break;
    case 1:
        text = check.Expression;
        break;
    case 2:
        text = std::to_string(check.Timeout);
        break;
    case 3:
        text = BoolText(check.WriteOnFailure);
        break;
    case 4:
        text = check.WriteTarget;
        break;
    case 5:
        text = check.WriteExpression;
        break;
    case 6:
        text = BoolText(check.CommandOnFailure);
        break;
    case 7:
        text = check.Command;
        break;
    }
}

} // namespace

std::string EventWord(int code) {
    // The bound is the last enum value, so EventWords needs one word per code in enum order. A
    // code outside it, such as -1 or 16, reads as "OFF".
    return code >= 0 && code <= evT8 ? EventWords[code] : EventWords[0];
}

int EventCodeOf(const std::string &text) {
    // Two characters are enough to tell the words apart, and case counts: "ONCE" gives evOn, while
    // "on" matches nothing and ends as evOff.
    std::string head = text.substr(0, 2);
    if (head == "OF")
        return evOff;
    for (int code = evOn; code <= evT8; ++code)
        if (head == std::string(EventWords[code]).substr(0, 2))
            return code;
    return evOff;
}

std::unique_ptr<TKScheObject> TKScheObject::CreateFromLine(const std::string &line, std::string &rest) {
    rest.clear();
    if (line.empty())
        return nullptr;
    std::unique_ptr<TKScheObject> object;
    switch (line[0]) {
    case 'G':
        object = std::make_unique<TKGroup1>();
        break;
    case 'P':
        object = std::make_unique<TKAction1>();
        break;
    case 'F':
        object = std::make_unique<TKFolder1>();
        break;
    default:
        return nullptr;
    }
    // Skips the kind letter and the one character behind it, so a line of just "G" or "G|" gives a
    // group with default values.
    std::string remaining = line.size() > 2 ? line.substr(2) : std::string();
    std::string field;
    // Fields missing at the end of the line keep their defaults. For "F|A|Long|X", "A" and "Long"
    // fill fields 0 and 1; at i = 2 the folder's FieldCount is reached and "X" goes to rest. A new
    // field number therefore also needs a higher FieldCount.
    for (int i = 0; NextField(remaining, field); ++i) {
        if (i >= object->FieldCount()) {
            rest = field;
            break;
        }
        object->SetField(i, field);
    }
    return object;
}

void TKFolder1::SetField(int index, const std::string &text) {
    SetNameField(*this, index, text);
}

void TKFolder1::GetField(int index, std::string &text) const {
    GetNameField(*this, index, text);
}

void TKGroup1::SetField(int index, const std::string &text) {
    // Fields 0 and 1 are done here, so the switch starts at 2; a number above 7 matches no case
    // and changes nothing.
    if (SetNameField(*this, index, text))
        return;
    switch (index) {
    case 2:
        ManualJudgement = text;
        break;
    case 3:
        OnJudgement = text;
        break;
    case 4:
        ManualWriteTarget = text;
        break;
    case 5:
        ManualWriteExpression = text;
        break;
    case 6:
        AutoWriteTarget = text;
        break;
    case 7:
        AutoWriteExpression = text;
        break;
    }
}

void TKGroup1::GetField(int index, std::string &text) const {
    if (GetNameField(*this, index, text))
        return;
    switch (index) {
    case 2:
        text = ManualJudgement;
        break;
    case 3:
        text = OnJudgement;
        break;
    case 4:
        text = ManualWriteTarget;
        break;
    case 5:
        text = ManualWriteExpression;
        break;
    case 6:
        text = AutoWriteTarget;
        break;
    case 7:
        text = AutoWriteExpression;
        break;
    }
}

void TKAction1::SetField(int index, const std::string &text) {
    if (SetNameField(*this, index, text))
        return;
    // Index 9 is offset 2, the timeout of the pre-check; index 23 is the same offset in the
    // post-check.
    if (index >= 7 && index <= 14) {
        SetCheckField(PreCheck, index - 7, text);
        return;
    }
    if (index >= 21 && index <= 28) {
        SetCheckField(PostCheck, index - 21, text);
        return;
    }
    switch (index) {
    case 2:
        EquipmentName = text;
        break;
    case 3:
        // Only the code is kept, so GetField returns the table's word: "ONCE" comes back as "ON".
        EventCode = EventCodeOf(text);
        break;
    case 4:
        WaitBeforeRun = IntOf(text);
        break;
    case 5:
        WaitBeforeRestore = IntOf(text);
        break;
    case 6:
        LogMode = IntOf(text);
        break;
    case 15:
        DoWrite = TextToBool(text);
        break;
    case 16:
        WriteTarget = text;
        break;
    case 17:
        WriteExpression = text;
        break;
    case 18:
        ZeroReset = IntOf(text);
        break;
    case 19:
        DoCommand = TextToBool(text);
        break;
    case 20:
        Command = text;
        break;
    case 29:
        // Just the name is stored; Owner is not resolved from the line and is still null after
        // CreateFromLine.
        GroupName = text;
        break;
    }
}

void TKAction1::GetField(int index, std::string &text) const {
    if (GetNameField(*this, index, text))
        return;
    // The block bounds repeat those of SetField and have to change together with them.
    if (index >= 7 && index <= 14) {
        GetCheckField(PreCheck, index - 7, text);
        return;
    }
    if (index >= 21 && index <= 28) {
        GetCheckField(PostCheck, index - 21, text);
        return;
    }
    switch (index) {
    case 2:
        text = EquipmentName;
        break;
    case 3:
        text = EventWord(EventCode);
        break;
    case 4:
        text = std::to_string(WaitBeforeRun);
        break;
    case 5:
        text = std::to_string(WaitBeforeRestore);
        break;
    case 6:
        text = std::to_string(LogMode);
        break;
    case 15:
        text = BoolText(DoWrite);
        break;
    case 16:
        text = WriteTarget;
        break;
    case 17:
        text = WriteExpression;
        break;
    case 18:
        text = std::to_string(ZeroReset);
        break;
    case 19:
        text = BoolText(DoCommand);
        break;
    case 20:
        text = Command;
        break;
    case 29:
        text = GroupName;
        break;
    }
}

} // namespace scheduler
