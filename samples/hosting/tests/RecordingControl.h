// A control that answers to the members of a real control's interface but only records each
// call (dispatch id, kind and the arguments as the caller passed them), so a host's tests see
// exactly what the host sends. Served in-process under a program id of the test's own.
#pragma once

#include "platform/com/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TRecordedCall {
    TDispId Id = 0;
    std::string Member;
    TInvokeFlags Flags = 0;
    std::vector<TVariant> Args;
};

class TRecordingControl : public TControl {
public:
    // Serves a recording copy of the interface under progId (again: the same table stays).
    static void Serve(const std::string &progId, const TMemberTable &interface);
    // What every recording control answers: out arguments may be set in place, result is the
    // method's or property's value.
    static std::function<void(const TRecordedCall &, std::span<TVariant> args, TVariant &result)> &Answer();
    // The calls of every recording control since the last Reset.
    static std::vector<TRecordedCall> &Calls();
    static void Reset() { Calls().clear(); }

    explicit TRecordingControl(std::shared_ptr<const TMemberTable> table) : FTable(std::move(table)) {}
    const TMemberTable &Members() const override { return *FTable; }

protected:
    QWidget *CreateControlWidget() override;

private:
    std::shared_ptr<const TMemberTable> FTable;
};
