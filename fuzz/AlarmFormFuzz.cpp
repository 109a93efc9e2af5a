// The alarm pages' outside bytes: the form a browser posts and a template file an operator
// edited. The ids to acknowledge go into an update statement, so they must be digits and commas.
#include "fuzz/FuzzInput.h"
#include "web/server/gate/AlarmForm.h"
#include "web/server/gate/AlarmTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string ids = AlarmIdText(ReadAlarmForm(text));
    if (ids.find_first_not_of("-0123456789,") != std::string::npos)
        std::abort();
    TAlarmFields fields{{"LASTUPDATE", "12/31 23:59:59 "}, {"ALLIDS", "<#ALLIDS>"}};
    int rows = 0;
    ExpandTemplate(text, fields, [&rows](int row, TAlarmFields &rowFields) {
        if (row >= 3)
            return false;
        rowFields["ACK"] = "<input type=\"checkbox\" name=\"ACKID\" value=" + std::to_string(row) + ">";
        ++rows;
        return true;
    });
    return 0;
}
