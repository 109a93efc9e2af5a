// The panel's menu file (.kvmn): named entries in nested groups, each naming a document and the
// panel window that is to show it. Read into the tree the menu window shows and into the choices
// of a popup menu. Reading never throws: a file that cannot be used gives an empty menu and one
// error naming the file and the cause.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The menu's font, in the fields of the platform's logical font record.
struct TMenuLogFont {
    static constexpr size_t MaxFaceName = 31;
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Escapement = 0;
    int32_t Orientation = 0;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = 0;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    std::string FaceName;
};

// One entry of a group (the item data of its tree node).
struct MenuItemData {
    std::string m_strName;
    std::string m_strPath; // after the "@" and browser rules
    int32_t m_nWindow = 0;
    int32_t m_nIcon = 0;
};

struct TMenuNode {
    bool IsGroup = false;
    std::string Name;
    MenuItemData Item;              // entries only
    std::vector<TMenuNode> Children; // groups only: sub-groups first, then the entries
};

struct TMenuTree {
    bool SingleExpand = true;
    // Colours as the platform keeps them (red in the lowest byte); unset leaves the tree's own.
    std::optional<uint32_t> BackColor;
    std::optional<uint32_t> TextColor;
    // The record of the last Font element; none keeps the tree's font at the default height.
    std::optional<TMenuLogFont> Font;
    // The root group was reached: the nodes, the font and the expand mode apply.
    bool Complete = false;
    std::vector<TMenuNode> Nodes;
    // Why nothing or only part was read ("FILE: cause"); empty when the menu was read whole.
    std::string Error;
};

struct TMenuPopup {
    std::string Name;
    int Id = 0; // entries: index into the name list, from 1; groups: 0
    std::vector<TMenuPopup> Children;
};

struct TMenuPopupTree {
    std::vector<TMenuPopup> Nodes;
    // Names by identifier; index 0 is the empty text.
    std::vector<std::string> Names{std::string()};
    std::string Error;
};

// The full path of a menu file and its folder (everything up to the last "\" or "/").
struct TMenuLocation {
    std::string FullPath;
    std::string Folder;
};
TMenuLocation ResolveMenuPath(const std::string &path, bool inBrowser, const std::string &folder);

// An entry's path: a leading "@" stands for the menu's folder; in a browser page every "\"
// becomes "/".
std::string MenuEntryPath(const std::string &path, const std::string &menuFolder, bool inBrowser);

// The panel command a click on an entry runs: ShowFile<window> "",,,,,"".
std::string MenuEntryCommand(int32_t window);

// label names the file in the error texts.
TMenuTree ReadMenuTree(const std::string &text, const std::string &label, const std::string &menuFolder,
                       bool inBrowser);
TMenuPopupTree ReadMenuPopup(const std::string &text, const std::string &label);

// Fetches a URL's bytes (the panel's download callback); false when nothing came.
using TMenuDownload = std::function<bool(const std::string &url, std::string &bytes)>;

// The file's bytes; false with error "FILE: cause" when it cannot be read.
bool ReadMenuFileBytes(const std::string &path, std::string &bytes, std::string &error);
