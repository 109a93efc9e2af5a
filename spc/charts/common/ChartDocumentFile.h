// A settings document fetched through the browser is read from a private temporary file (in
// the system's temporary folder, name prefix "XML"), which is deleted once it was read.
#pragma once

#include <functional>
#include <string>

// Writes text and a line break to a new temporary file, runs read on its path and deletes it.
void ReadThroughTemporaryFile(const std::string &text, const std::function<void(const std::string &)> &read);
