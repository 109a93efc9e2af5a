// The report-date question of the operator panel: for a report, the day and the condition to
// make it for; for an aggregation ("A" in the arguments), the assistant's arguments with the
// period to aggregate. With "A" but without "I" no dialog is shown.
#pragma once

#include "platform/system/DateTime.h"
#include "reporthelpers/recordeditor/RepSetting.h"

#include <string>

class QWidget;

namespace recordeditor {

// args is read and replaced, ext and date are written; false when cancelled or refused (the
// outputs then untouched). The proposed date is counted from now, the moment the dialog opens.
bool DialogPrint(const TRepSetting &rep, std::string &args, std::string &ext, TDateTime &date, TDateTime now,
                 QWidget *owner = nullptr);

} // namespace recordeditor
