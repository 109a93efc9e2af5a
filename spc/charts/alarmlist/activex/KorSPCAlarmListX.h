// TKorSPCAlarmListX: the SPC alarm list as an ActiveX-style control (class KorSPCAlarmListX,
// interface IKorSPCAlarmListX, events IKorSPCAlarmListXEvents, which has none). It wraps the
// panel TKorSPCAlarmList; failures become error results of the call.
#pragma once

#include "platform/com/FormControl.h"
#include "spc/charts/alarmlist/activex/KorSPCAlarmList.h"

#include <cstdint>
#include <string>

// The module registers the control under these two names, and the tests repeat them as literals. A
// container that stored either one finds the control by it, so they must stay as they are.
inline constexpr const char *KorSPCAlarmListXClassId = "{C04F916B-15E0-4527-99CF-1FBC3ECD7750}";
inline constexpr const char *KorSPCAlarmListXProgId = "KspcAlarmRoll.KorSPCAlarmListX";

// The private members are the targets of the table in Members(). They reach the form through
// Panel(), so they need the widget that CreateControlWidget makes.
class TKorSPCAlarmListX : public TFormControl {
public:
    TKorSPCAlarmListX();

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(640, 445); }

    TKorSPCAlarmList &Panel();

protected:
    QWidget *CreateControlWidget() override;
    QWidget *FormWidget() override { return &Panel(); }
    std::string GetSRC() override { return Panel().SRC(); }
    void SetSRC(const std::string &value) override;

private:
    TKSAlarmListForm &Form() { return Panel().Form(); }
    void SetODBC() { Form().SetODBC(); }
    void Init() { Form().Init(); }
    void LoadParams(const std::string &path) { Form().LoadParams(path); }
    void SaveParams(const std::string &path) { Form().SaveParams(path); }
    // Choosing a kind through ListIndex leaves the grid as it is; a container calls ReLoad to see
    // the rows of the new kind.
    void ReLoad() { Form().LoadList(); }
    double GetFromDate() { return Form().GetFromDate(); }
    void SetFromDate(double value) {
        // Zero leaves the form's date alone, so a container that puts back an unset date doesn't
        // move the period to day 0.
        if (value != 0)
            Form().SetFromDate(value);
    }
    double GetToDate() { return Form().GetToDate(); }
    void SetToDate(double value) {
        if (value != 0)
            Form().SetToDate(value);
    }
    std::string GetSQL() { return Form().GetSQL(); }
    void SetSQL(const std::string &text) {
        // An empty text keeps the current condition; it doesn't clear it.
        if (!text.empty())
            Form().SetSQL(text);
    }
    std::int32_t GetListIndex() { return Form().GetListIndex(); }
    void SetListIndex(std::int32_t kind) {
        // The value put is a kind number, while the value read is the position among the kinds
        // offered: with kinds 1 and 4 offered, putting 4 reads back as 2.
        if (kind != 0)
            Form().SetListIndex(kind);
    }
    bool GetParamsBar() { return Form().GetParamsBar(); }
    void SetParamsBar(bool visible) { Form().SetParamsBar(visible); }
};
