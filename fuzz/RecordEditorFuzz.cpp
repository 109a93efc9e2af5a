// The record editor's readers of outside bytes: a report setting document and a LOAD or SAVE
// request (with the setting and rows text inside it, its cells read as numbers). Either reads or
// is refused.
#include "fuzz/FuzzInput.h"
#include "reporthelpers/editrequest/EditRequest.h"
#include "reporthelpers/recordeditor/RecordEdit.h"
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
            std::string cause;
            recordeditor::ParseRepSetting(request.Setting, setting, cause);
            // The cells of the rows as numbers: rounded to the setting's decimals and compared.
            for (const auto &row : recordeditor::SplitRowsText(request.Rows))
                for (const std::string &cell : row) {
                    const std::string rounded = recordeditor::RoundNumberText(cell, which >> 1 & 15);
                    recordeditor::NumericTextEqual(cell, rounded);
                }
            if (request.Loaded)
                recordeditor::SplitRowsText(*request.Loaded);
        }
    } else if (recordeditor::ParseRepSetting(bytes, setting)) {
        for (const auto &t : setting.TableInfoArray)
            recordeditor::SplitListText(t.strTableCol, true);
        recordeditor::SplitListText(setting.strSelCondition, false);
    }
    return 0;
}
