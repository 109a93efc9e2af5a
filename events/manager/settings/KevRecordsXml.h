// The .kev2 elements of the stored points ("CheckList") and rules ("Rules"): one "Item" per
// used slot, with the old attribute sets of earlier documents read into the new fields.
#pragma once

#include "events/manager/rules/PointRecords.h"
#include "events/manager/rules/RuleRecords.h"

class TDomElement;
class TDomNode;

void SavePointRecordsXML(const TPointRecords &points, TDomElement *element);
// Clears the records, then reads every child as one point; raises EKevError for an Item
// without a numeric ID.
void LoadPointRecordsXML(TPointRecords &points, const TDomNode *element);

void SaveRuleRecordsXML(const TRuleRecords &rules, TDomElement *element);
void LoadRuleRecordsXML(TRuleRecords &rules, const TDomNode *element);
