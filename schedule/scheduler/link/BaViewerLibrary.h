// The building-automation viewer library's dialogs and operations as the scheduler's editors
// use them: the schedule command dialog, the control-group dialog and the announcement of the
// points under schedule control. The library is the one registered for the viewer control's
// class id; without it every wrapper answers its failure value and nothing is shown or sent.
#pragma once

#include <string>

namespace scheduler {

inline constexpr char BaViewerClassId[] = "{509FE03D-7242-48A7-B04A-03F96B1BBAF2}";

bool LoadBaViewerLibrary();
// 1 OK (time and command take the chosen values), other values as the dialog answers them,
// 2 when the library or its dialog is missing.
int BaShowScheDialog(void *owner, const std::string &title, int &time, const std::string &points,
                     const std::string &groupTitle, std::string &command);
// True when a control group was chosen; result then holds it.
bool BaShowCGroupDialog(void *owner, const std::string &text1, std::string &result, const std::string &text2);
// Sends one operation ("INCONTROL", "INSCHEDULE") to the default BA server; false without the library.
bool BaDoOperation(void *owner, const std::string &caption, const std::string &operation, const std::string &data);

} // namespace scheduler
