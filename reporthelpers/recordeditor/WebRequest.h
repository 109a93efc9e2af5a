// The server side of a remote edit: a LOAD or SAVE request from the operator panel run against
// the server's database without any message or question.
#pragma once

#include <string>

namespace recordeditor {

// False when the request or its setting cannot be read, when the search of a LOAD failed (no
// reply) and when a SAVE was refused. A LOAD fills reply with the rows text; a SAVE writes the
// rows, matched to the search's rows by their keys, and replies an empty text, or why the
// database refused them (nothing of them was then saved).
bool WebRequest(const std::string &request, std::u16string &reply, bool &hasReply);

} // namespace recordeditor
