// Stand-ins for the controls a panel window hosts: one control per panel wrapper class, with
// exactly the members the wrapper calls, each call recorded in order as "wrapper id args".
#pragma once

#include "panel/hosted/PanelWrapperClasses.h"
#include "platform/com/ClassFactory.h"

#include <memory>
#include <string>
#include <vector>

std::vector<std::string> &RecordedCalls();

// Registers the stand-ins of the given wrapper classes in this process while it lives.
class TRecordingControls {
public:
    explicit TRecordingControls(const std::vector<std::string> &wrappers);
    ~TRecordingControls();

    // Fails the next call of this wrapper's member with the given text.
    static void Refuse(const std::string &wrapper, TDispId id, const std::string &text);

private:
    std::vector<std::unique_ptr<TClassFactory>> FFactories;
};
