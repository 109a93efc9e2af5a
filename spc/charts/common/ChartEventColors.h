// The colours of the event kinds, as an event colour table ("Event_Code", "f_Color") holds them.
#pragma once

#include "platform/ui/Color.h"

#include <map>
#include <string>

class TAbstractSQL;

// Kind text to colour; a row whose colour is not a hexadecimal number is left out. table is a
// checked table name; the database's error leaves.
std::map<std::string, TColor> ReadEventColors(TAbstractSQL &db, const std::string &table);
