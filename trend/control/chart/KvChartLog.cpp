// The chart's debug log file, kept in the user's own data folder.
#include "trend/control/chart/KvChartLog.h"

#include "platform/system/DebugLog.h"

#include <QStandardPaths>

std::string KvChartLogFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/korvane/tovrani.log";
}

void KvChartLog(const std::string &text) {
    TDebugLogFile log(KvChartLogFile());
    log.Write(text);
}
