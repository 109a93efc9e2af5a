/*
 * Opens each point dialog as a local object and converts its outcome to -1 or 0. For the operation
 * and schedule dialogs it also works out what several targets have in common: state names and run
 * and stop words. Both calculations start from the master's default words, go through the targets
 * and give up a shared value at the first conflict.
 */
#include "building/viewer/operation/DialogLaunchers.h"

#include "building/viewer/operation/ConditionDialog.h"
#include "building/viewer/operation/OperationDialog.h"
#include "building/viewer/operation/PointSelectionDialog.h"
#include "building/viewer/operation/UnitInterlockDialog.h"

#include <algorithm>
#include <sstream>

namespace {

// Runs the callable at once, so the lambdas below may capture their arguments by reference.
template <class F> int16_t Launch(F run) {
    return run() ? -1 : 0;
}

// A point takes precedence over a group with the same ID. If neither exists, both pointers are
// null and callers skip the target.
TBaTarget FindTarget(TMaster &master, const std::string &id) {
    if (TPointInfo1 *p = master.FindPoint(id))
        return {p, nullptr, nullptr};
    return {nullptr, master.FindGroup(id), nullptr};
}

// Empty parts between separators are kept, but a trailing separator adds none: "a,,b," gives "a",
// "" and "b".
std::vector<std::string> Ids(const std::string &targetIds, char separator = ',') {
    std::vector<std::string> ids;
    std::stringstream in(targetIds);
    for (std::string id; std::getline(in, id, separator);)
        ids.push_back(id);
    return ids;
}

} // namespace

TOperationChoices OperationChoices(TMaster &master, const std::string &targetIds) {
    TOperationChoices c;
    master.GetOnOffCaptions({}, c.RunCaption, c.StopCaption);
    if (targetIds.empty())
        return c;
    const std::vector<std::string> ids = Ids(targetIds);
    bool haveSet = false;
    int32_t set = -1;
    for (const std::string &id : ids) {
        TBaTarget t = FindTarget(master, id);
        if (t.Empty())
            continue;
        std::unique_ptr<TControlStatus> s = master.GetControlStatus(t);
        if (!s || s->MultiStateAvail != 1)
            continue;
        // A set ID of -1 or a second, different set means there are no common names. Sets 4, 4, 7
        // first collect the names of 4 and drop them at the third target.
        if (s->StateSetId == -1 || (haveSet && s->StateSetId != set)) {
            c.StateNames.clear();
            break;
        }
        if (!haveSet) {
            haveSet = true;
            set = s->StateSetId;
            // The smaller of the count and the list size bounds the loop, so a count that is too
            // high cannot index past the names.
            for (int i = 0; i < std::min(s->StateCount, int(s->StateNames.size())); ++i)
                c.StateNames.push_back(s->StateNames[size_t(i)]);
        }
    }
    std::string run, stop;
    for (const std::string &id : ids) {
        TBaTarget t = FindTarget(master, id);
        if (t.Empty())
            continue;
        std::string on, off;
        master.GetOnOffCaptions(t, on, off);
        // The first non-empty word becomes the reference. Targets without words are passed over
        // until then; afterwards an empty word counts as a difference and clears both.
        if (run.empty())
            run = on;
        if (stop.empty())
            stop = off;
        if (on != run || off != stop) {
            run.clear();
            stop.clear();
            break;
        }
    }
    // The words replace the defaults only as a pair, so a default is never mixed with a target's
    // word.
    if (!run.empty() && !stop.empty()) {
        c.RunCaption = run;
        c.StopCaption = stop;
    }
    return c;
}

// Stricter than OperationChoices: a group without a status removes the state names instead of
// being skipped. Unknown and empty IDs are left out beforehand.
TOperationChoices ScheduleChoices(TMaster &master, const std::string &groupIds) {
    TOperationChoices c;
    master.GetOnOffCaptions({}, c.RunCaption, c.StopCaption);
    std::vector<TCGroup1 *> found;
    for (const std::string &id : Ids(groupIds, ';'))
        if (TCGroup1 *g = id.empty() ? nullptr : master.FindGroup(id))
            found.push_back(g);
    bool haveSet = false;
    int32_t set = -1;
    for (TCGroup1 *g : found) {
        std::unique_ptr<TControlStatus> s = master.GetControlStatus({nullptr, g, nullptr});
        // Has to stand before the test that skips groups once a set is known, or a later group
        // with another set would go unnoticed.
        if (!s || (s->MultiStateAvail == 1 && (s->StateSetId == -1 || (haveSet && s->StateSetId != set)))) {
            c.StateNames.clear();
            break;
        }
        if (s->MultiStateAvail != 1 || haveSet)
            continue;
        haveSet = true;
        set = s->StateSetId;
        for (int i = 0; i < std::min(s->StateCount, int(s->StateNames.size())); ++i)
            c.StateNames.push_back(s->StateNames[size_t(i)]);
    }
    std::string run, stop;
    for (TCGroup1 *g : found) {
        std::string on, off;
        master.GetOnOffCaptions({nullptr, g, nullptr}, on, off);
        // The first group's words are the reference even when empty, so a later group that has
        // words then differs and the defaults stay.
        if (g == found.front()) {
            run = on;
            stop = off;
        } else if (on != run || off != stop) {
            run.clear();
            stop.clear();
            break;
        }
    }
    if (!run.empty() && !stop.empty()) {
        c.RunCaption = run;
        c.StopCaption = stop;
    }
    return c;
}

int16_t ShowInterlockSelDialog(TMaster &master, QWidget *owner, const std::string &title, const std::string &text,
                               std::string &out, bool analogOnly) {
    return Launch([&] {
        TInterlockSelDialog dialog(owner);
        return dialog.Execute(title, text, analogOnly, master.GetPointList(), out);
    });
}

int16_t ShowPointSelDialog(TMaster &master, QWidget *owner, bool offerGroups, const std::string &title,
                           const std::string &text, std::string &out) {
    return Launch([&] {
        TPointSelDialog dialog(owner);
        return dialog.Execute(offerGroups, title, master.ControlGroups, master.GetPointList(), out, text);
    });
}

int16_t ShowOperationDialog(TMaster &master, QWidget *owner, const std::string &title, const std::string &targetIds,
                            const std::string &text, std::string &out) {
    // The dialog receives pointers into these choices, so they are held here until it has closed.
    TOperationChoices c = OperationChoices(master, targetIds);
    return Launch([&] {
        TDialogOpe dialog(owner);
        return dialog.Execute(title, text, &c.StopCaption, &c.RunCaption, &c.StateNames, out);
    });
}

int16_t ShowUnitInterlockDialog(TMaster &, QWidget *owner, const std::string &title, const std::string &text,
                                std::string &out, bool showNoReturn) {
    return Launch([&] {
        TUnitInterlockDialog dialog(owner);
        return dialog.Execute(title, text, showNoReturn, out);
    });
}
