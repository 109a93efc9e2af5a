/*
 * Reads INI text into one TBaSettings and gives each missing key a default. Some values can stand
 * in two places; the inner read then supplies the default of the outer one, so the outer place
 * wins.
 */
#include "building/viewer/master/BaSettings.h"

#include "building/viewer/model/MemIniFile2.h"

TBaSettings ReadBaSettings(std::string_view iniText) {
    TMemIniFile2 ini(iniText);
    TBaSettings s;
    s.OnOffMessage = ini.ReadBool("SERVER", "ONOFF_MESSAGE", true);
    s.ConfigMessage = ini.ReadBool("SERVER", "CONFIG_MESSAGE", true);
    s.ConfigExtend = ini.ReadBool("SERVER", "CONFIG_EXTEND", ini.ReadBool("UNITCONFIG", "EXTEND", false));
    s.OnStr = ini.ReadString("SERVER", "ON_STR", "運転");
    s.OffStr = ini.ReadString("SERVER", "OFF_STR", "停止");
    for (int n = 1; n <= 4; ++n) {
        // For n = 2, IL2_CAPTION in INTERLOCK wins over CAPTION in INTERLOCK2, and 連動2 is used
        // when both are missing.
        const std::string section = "INTERLOCK" + std::to_string(n), il = "IL" + std::to_string(n) + "_";
        std::string caption = ini.ReadString(section, "CAPTION", "連動" + std::to_string(n));
        int auth1 = ini.ReadInteger(section, "AUTH1", 0), auth2 = ini.ReadInteger(section, "AUTH2", 0);
        s.InterlockCaption[size_t(n - 1)] = ini.ReadString("INTERLOCK", il + "CAPTION", caption);
        s.InterlockAuth1[size_t(n - 1)] = ini.ReadInteger("INTERLOCK", il + "AUTH1", auth1);
        s.InterlockAuth2[size_t(n - 1)] = ini.ReadInteger("INTERLOCK", il + "AUTH2", auth2);
    }
    s.TreeColor = ini.ReadString("TREE", "BCOLOR", ini.ReadString("TREE", "COLOR", "clWhite"));
    const char *captions[3] = {"制御グループ", "管理グループ", "ツリー"};
    for (int n = 0; n < 3; ++n) {
        const std::string section = "TREE" + std::to_string(n + 1);
        // n = 0 reads section TREE1, whose type defaults to 1; the icon defaults to 1 for each
        // tree.
        s.Trees[size_t(n)] = {ini.ReadString(section, "CAPTION", captions[n]), ini.ReadInteger(section, "ICON", 1),
                              ini.ReadInteger(section, "TYPE", n + 1)};
    }
    return s;
}
