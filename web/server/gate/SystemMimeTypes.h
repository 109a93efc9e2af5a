// Content types from the system's MIME table (/etc/mime.types, Debian's media-types) for the
// files the server has no type of its own for, so that stylesheets, scripts and pictures reach
// a browser labelled as what they are.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// File ending (lower case, without the dot) -> content type, from the text of a mime.types file:
// a type followed by its endings on one line, '#' starting a comment. The first type listing an
// ending keeps it.
std::unordered_map<std::string, std::string> ParseMimeTypes(std::string_view text);

// The header line "Content-Type: <type>" for the ending after the file name's last dot, looked up in
// /etc/mime.types (read once); "Content-Type: application/octet-stream" when the table has none.
const char *SystemContentTypeLine(const std::string &name);
