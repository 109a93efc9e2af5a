// The server's three group documents: control groups ("ControlGroups"), management groups and
// the user tree (both "ManagementGroups"). Writers produce the exact lines the server keeps
// (tab indentation, CR LF, UTF-8 without a byte-order mark); readers take any well-formed XML.
#pragma once

#include "building/viewer/model/UnitMas.h"

#include <stdexcept>
#include <string>
#include <string_view>

class EBaDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An attribute value escaped; tab and line ends as character references, which a parser keeps
// (written as they are it would turn them into blanks).
std::string BaXmlAttr(std::string_view value);

std::string SaveControlGroups(const std::vector<std::unique_ptr<TCGroup1>> &groups);
// An empty document leaves the groups as they are; a damaged one raises EBaDocument and
// leaves them as they are as well.
void LoadControlGroups(std::vector<std::unique_ptr<TCGroup1>> &groups, std::string_view document);

std::string SaveManagementGroups(const TMGroupManager &root);
// An empty document gives a root "ROOT" with icon 1 and nothing below; a damaged one raises
// EBaDocument and leaves the tree as it was.
void LoadManagementGroups(TMGroupManager &root, std::string_view document);
