// The process-wide core API connection behind the flat exports: ConnectNet and DisconnectNet
// count, the session is chosen and opened on the first connect and closed on the last
// disconnect. Callers hold the session they got for the length of one call.
#pragma once

#include "outside/coreapi/CoreSession.h"

#include <memory>
#include <string>

std::shared_ptr<TCoreSession> CurrentSession();
bool OpenConnection();
void CloseConnection();

// Where the embedded table comes from: KORVANE_TAGFILE, else KorCoreApi.csv beside the library.
std::string EmbeddedTagFile();
