// The one message every loader and control gives for a document that did not open: the file
// named, and what happened (not found, cannot be read and why, or not a document of its kind).
#pragma once

#include <string>

// kind names the document with its article ("a trend definition", "an event list settings
// document"); detail is what
// the reader reported. A file that exists is never "not found"; the detail is made printable,
// so that bytes of a damaged file never reach a message box raw.
std::string DocumentOpenError(const std::string &path, const std::string &kind, const std::string &detail);

// Text safe to show: control characters and bytes that are not UTF-8 become '?', and a long
// text is cut with "...".
std::string PrintableText(const std::string &text, std::size_t limit = 160);
