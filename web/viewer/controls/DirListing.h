// The names a list or combo box shows for a file wildcard: the matching files of the viewer's
// current folder and, with the directory attribute, its folders as "[name]". A wildcard that
// names another folder (a path separator or "..") lists nothing: a downloaded screen must not
// read the names of folders elsewhere.
#pragma once

#include <string>
#include <vector>

constexpr int DDL_DIRECTORY = 0x10;

// False when the wildcard is refused; names sorted.
bool ListDirectory(const std::string &wildcard, int attributes, std::vector<std::string> &names);
