// The stand-in BA server's plant: points with their states, control groups, the two trees,
// screens and settings, read from a small tab-separated model file:
//
//   [points]    ID  name  short name  place  kind  icon  [run state  operation right  ON caption  OFF caption]
//   [groups]    ID  name  short name  icon  delay1  delay2  member,member,...
//   [mgroups]   path/of/names  icon  [item,item,...]       (the management-group tree)
//   [usertree]  path/of/names  icon  [item|item|...]       (items are screen references)
//   [screens]   a screen-list line as the server sends it (tab columns)
//   [settings]  a line of the viewer settings text (its own "[SECTION]" lines included)
//
// Lines starting with '#' and empty lines are skipped.
#pragma once

#include "building/viewer/model/UnitMas.h"

#include <stdexcept>
#include <string>

class EBaModel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TBaServerModel {
    TPointList Points; // sorted by ID
    std::vector<std::unique_ptr<TCGroup1>> Groups;
    TMGroupManager ManagementRoot, UserTreeRoot;
    std::string ScreenLines, SettingsText;

    TPointInfo1 *Find(std::string_view id);
};

// EBaModel naming the file and line of the first fault.
TBaServerModel LoadBaServerModel(const std::string &path);
TBaServerModel ParseBaServerModel(const std::string &text, const std::string &name = "model");
// A model of count points in groups of ten, for load tests.
TBaServerModel GeneratedBaServerModel(int count);
