// The step buttons of the SPC charts' period dialogs: a "yyyy/mm/dd hh:mm:ss" text moved by a
// second, minute, hour, day, month or year, or with its seconds, minutes or hours set to 0.
#pragma once

#include <string>

// The text after a step button: odd numbers step up, even down (1/2 second, 3/4 minute, 5/6
// hour, 7/8 day, 9/10 month, 11/12 year); the text unchanged when it does not read or when the
// year step meets a day that does not exist.
std::string StepChartTime(const std::string &text, int button);
// The text after a "00" button: 0 seconds, 1 minutes, 2 hours set to 0.
std::string ZeroChartTime(const std::string &text, int button);
