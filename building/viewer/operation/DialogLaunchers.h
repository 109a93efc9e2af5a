// The model's dialog launchers, through which editors open the point dialogs over a master's
// lists: -1 when the dialog was confirmed, 0 otherwise. The dialogs are modal to the owner.
#pragma once

#include "building/viewer/model/UnitMas.h"

#include <string>
#include <vector>

class QWidget;

int16_t ShowInterlockSelDialog(TMaster &master, QWidget *owner, const std::string &title, const std::string &text,
                               std::string &out, bool analogOnly);
int16_t ShowPointSelDialog(TMaster &master, QWidget *owner, bool offerGroups, const std::string &title,
                           const std::string &text, std::string &out);
int16_t ShowOperationDialog(TMaster &master, QWidget *owner, const std::string &title, const std::string &targetIds,
                            const std::string &text, std::string &out);
int16_t ShowUnitInterlockDialog(TMaster &master, QWidget *owner, const std::string &title, const std::string &text,
                                std::string &out, bool showNoReturn);

// What the operation dialog offers for a list of targets: the state names they share (none when
// their state sets differ) and their common run and stop words (the defaults when they differ).
struct TOperationChoices {
    std::vector<std::string> StateNames;
    std::string RunCaption, StopCaption;
};
TOperationChoices OperationChoices(TMaster &master, const std::string &targetIds);
// What the schedule dialog offers for the control groups of a schedule entry (IDs separated by
// ";"): the state names of their common state set, none as soon as a group has no status or
// another set; their common run and stop words, the defaults when they differ.
TOperationChoices ScheduleChoices(TMaster &master, const std::string &groupIds);
