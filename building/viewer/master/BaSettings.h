// The viewer settings the BA server hands out (request 8226), read with their defaults.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct TBaTreeRoot {
    std::string Caption;
    int Icon = 1;
    int Type = 1; // 1 control groups, 2 management groups, 3 user tree
};

struct TBaSettings {
    bool OnOffMessage = true;
    bool ConfigMessage = true;
    bool ConfigExtend = false;
    std::string OnStr = "運転";
    std::string OffStr = "停止";
    std::array<std::string, 4> InterlockCaption{"連動1", "連動2", "連動3", "連動4"};
    std::array<int, 4> InterlockAuth1{}, InterlockAuth2{};
    std::string TreeColor = "clWhite";
    std::array<TBaTreeRoot, 3> Trees{TBaTreeRoot{"制御グループ", 1, 1}, TBaTreeRoot{"管理グループ", 1, 2},
                                     TBaTreeRoot{"ツリー", 1, 3}};
};

TBaSettings ReadBaSettings(std::string_view iniText);
