// The markers of the grid's query template: "/*TIME*/" becomes the date limits of the columns,
// "/*FILTER*/" their chosen where-conditions, each as " and (...)" after an existing condition.
// Limits are written as "#YYYY/MM/DD hh:mm:ss#" literals, which every connection binds or
// converts itself, so no value text reaches the statement unchecked.
#pragma once

#include "events/list/grid/ColDef1.h"

#include <string>

// The first occurrence of each marker is replaced; the marker goes when there is nothing to put.
std::string ExpandQueryMarkers(const std::string &sql, const TColDefList &definitions);
// " and (" + condition 1 + " and " + ... + ")" of the definitions' date limits, or empty.
std::string TimeCondition(const TColDefList &definitions);
std::string FilterCondition(const TColDefList &definitions);
