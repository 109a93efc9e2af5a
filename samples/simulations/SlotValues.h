// Reading the values of the tag-access component as the simulations use them: a slot read as a
// number (Empty and what does not convert are 0), as a 16-bit integer (rounded half to even and
// kept within range), and a number written back in the kind the component returned.
#pragma once

#include "platform/com/Variant.h"

#include <cstdint>

class TKvComApi;

double SlotNumber(const TVariant &value);
std::int16_t SlotInteger(const TVariant &value);
double ReadNumber(TKvComApi &api, int slot);
std::int16_t ReadInteger(TKvComApi &api, int slot);
// number in the kind of like: a 16-bit or 32-bit integer while it fits, a single, else a double.
TVariant InKindOf(const TVariant &like, double number);
// Puts of the two kinds the simulations write.
void PutNumber(TKvComApi &api, int slot, double number);
void PutInteger(TKvComApi &api, int slot, int number);
