// Small services of the viewer to its pages and commands: the URL encoding of document names
// and the comparison of command names by their first characters.
#pragma once

#include <string>

// UTF-8 bytes (at most 16384) with letters, digits and *,-./:;@_ kept, a space as "+", every
// other byte as "%xx" in lower case.
std::string UrlEncodeUtf8(const std::string &text);
// text begins with name, letter case aside.
bool StartsWithCommand(const std::string &text, const std::string &name);
