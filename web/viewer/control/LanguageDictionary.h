// The UI language dictionary served by the web server at "/@@@LOOKUPDIC": UTF-16LE text (an
// optional byte-order mark), a heading line, then TAB-separated lines whose third field is the
// text in the base language and whose fourth, fifth, ... fields translate it for languages 2, 3, ...
#pragma once

#include <map>
#include <string>

// The translations for the language (2 and up) out of the file's bytes; lines without a key or
// without a translation in that column are skipped, a later key replaces an earlier one.
std::map<std::string, std::string> ParseLanguageDictionary(const std::string &bytes, int language);
