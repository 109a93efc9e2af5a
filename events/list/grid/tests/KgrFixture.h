// Settings and definitions with every field away from its default, and comparisons that name
// the field that differs; shared by the document and load tests.
#pragma once

#include "events/list/grid/ColDef1.h"
#include "events/list/grid/EvGridParam.h"

#include <string>

extern const char *const FixturePassword;

void FillEverything(TEvGridParam &p, TColDefList &definitions);
void ExpectSameSettings(const TEvGridParam &a, const TEvGridParam &b);
void ExpectSameDefinitions(const TColDefList &a, const TColDefList &b);
// A document of the given DB and column attributes (inner XML), root EvGridInfo.
std::string KgrDocument(const std::string &dbAttributes, const std::string &columns,
                        const std::string &more = std::string());
