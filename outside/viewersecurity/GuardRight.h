// What the outside user checks ask of the user-security library: whether the user logged in at
// the security service holds a right, without a dialog. The library is loaded by name once.
#pragma once

#include <cstdint>
#include <string>

enum class TGuardAnswer { Granted, Refused, NobodyLoggedIn, NoLibrary };

// user receives the logged-in user's name when there is one.
TGuardAnswer AskGuardRight(int32_t right, std::string &user);

// Why a click was refused, shown to the operator (a refused click that says nothing looks like a
// fault): nothing for Granted.
void TellRefusal(TGuardAnswer answer, int32_t right, const std::string &user);
