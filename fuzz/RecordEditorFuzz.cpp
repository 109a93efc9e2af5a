// The record editor's readers of outside bytes: a report setting document and a LOAD or SAVE
// request (with the setting and rows text inside it). Either reads or is refused.
#include "fuzz/FuzzInput.h"
#include "reporthelpers/recordeditor/EditRequest.h"
#include "reporthelpers/recordeditor/RepSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t which = input.Byte();
    const std::string bytes(input.Rest());
    recordeditor::TRepSetting setting;
    if (which & 1) {
        recordeditor::TEditRequest request;
        std::string error;
        if (recordeditor::ReadEditRequest(bytes, request, error)) {
            recordeditor::ParseRepSetting(request.Setting, setting);
            recordeditor::SplitRowsText(request.Rows);
        }
    } else if (recordeditor::ParseRepSetting(bytes, setting)) {
        for (const auto &t : setting.TableInfoArray)
            recordeditor::SplitListText(t.strTableCol, true);
        recordeditor::SplitListText(setting.strSelCondition, false);
    }
    return 0;
}
