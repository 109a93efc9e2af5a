// The web trend service road: one binary exchange ("KvTREND00", or "sKvTREND00" for thinned
// rows) that carries the window's queries and answers one block of points per pen.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <string>

class TKvChartData;

// The request body for the fetch window from..to (date-times).
std::string BuildTrendRequest(const TKvChartData &data, TDateTime from, TDateTime to);
// Applies a reply (without its first four bytes) to the filtered pens; false, with nothing
// partial beyond what was valid, for a reply whose counts run past its length.
bool ApplyTrendReply(TKvChartData &data, int mode, const std::string &reply);
// Runs the exchange for the fetch window F1..F2 (X values) and applies the reply.
void LoadWebHistory(TKvChartData &data, int mode, std::int64_t F1, std::int64_t F2);
