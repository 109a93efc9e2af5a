/*
 * Gates a guarded operation: RunUserCheck asks the user-security library when the record enables
 * it, then logs the operation, and DialogKindName supplies the text for the dialog kind.
 */
#include "energy/demand/DemandUserCheck.h"

#include "shared/remote/security/KvGuard.h"

namespace Demand {

std::string DialogKindName(int dlgType) {
    static const char *const names[5] = {"ダイアログなし", "認証ダイアログ", "切替ダイアログ", "認証", "ユーザ切替"};
    // Kinds outside 0 to 4 give an empty text instead of a read past the table.
    return dlgType >= 0 && dlgType < 5 ? names[dlgType] : "";
}

bool RunUserCheck(const TDemandUserCheck &check, const std::string &operation, const TDemandSettings &settings,
                  void *window) {
    std::string user, comment;
    if (check.Enable && !KvGuardCheckUser(window, check.Auth1, check.Auth2, check.DlgType, check.SaveLog ? 1 : 0, "",
                                          0, check.ReasonID, DialogKindName(check.DlgType), operation, check.UserStr,
                                          &user, comment))
        return false;
    // A refusal has already returned and is not logged here; with checking off, user and comment
    // are still empty.
    if (check.SaveLog)
        KvGuardSaveLog(68, check.UserStr, check.UserInt, user, settings.Name, "Demand", settings.Comment, operation,
                       comment, "", "");
    return true;
}

} // namespace Demand
