// The update of a screen's root members in parts side by side, on the band painters' threads.
// Only members whose update writes nothing but themselves take part (the shapes of this library
// but texts, whose values go through the fonts), against separate tag and variable tables and
// without the context's outside libraries. Each part logs its update rectangles and the value
// types its variable references give; both are added in member order afterwards, so that the
// region and the types are those of the update done at once.
#pragma once

#include <string>

class CData;
class CGroup;
class TagValueTable;
class UpdateRegion;
struct ExprContext;

// True when the object's update writes only the object (a group's: its members').
bool UpdatesAlone(const CData &object);

// Updates the members of root (a group without parent) in parts when the screen allows it and is
// large enough, as CData::UpdateDynamics does each; false, with nothing done, otherwise. Whether
// the members update alone is kept for the screen until a member list changes.
bool UpdateMembersInParts(CGroup &root, TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                          UpdateRegion &region, int force, const std::string &screenPath);
