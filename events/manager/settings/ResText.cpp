// Resource texts through the Qt translation of the active UI language (see UiLanguage).
#include "events/manager/settings/ResText.h"

#include <QCoreApplication>

std::string ResText(const char *japanese) {
    return QCoreApplication::translate("EvManDef", japanese).toStdString();
}
