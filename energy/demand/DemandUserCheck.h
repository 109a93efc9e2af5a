// The user check before a guarded operation of the demand monitor: a login through the
// user-security library when the record asks for one, then an operation-log entry.
#pragma once

#include "energy/demand/DemandSettings.h"

#include <string>

namespace Demand {

// The operations and their texts.
inline constexpr const char *OpSettings = "設定変更表示";
inline constexpr const char *OpUnlock = "パスワード解除";
inline constexpr const char *OpClock = "時刻補正";

// The login dialog kinds 0 to 4.
std::string DialogKindName(int dlgType);

// False when the check refused (or the library is missing while a check is asked for).
bool RunUserCheck(const TDemandUserCheck &check, const std::string &operation, const TDemandSettings &settings,
                  void *window);

} // namespace Demand
