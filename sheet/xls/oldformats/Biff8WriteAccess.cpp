/*
 * Lets a BIFF8 write-access record lay out the user name, then takes its bytes.
 */
#include "sheet/xls/oldformats/OldFormatLoader.h"
#include "sheet/workbook/records/GlobalsRecords.h"

namespace sheet {

TBytes Biff8WriteAccess(const std::u16string &userName) {
    TWriteAccessRecord access;
    access.SetUserName(userName);
    return std::move(access.Data);
}

} // namespace sheet
