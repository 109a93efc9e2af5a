// Built-in alarm page templates: two list pages and two table pages.
#include "web/server/gate/AlarmBuiltinTemplates.h"

namespace {

// Builds the alarm pages by joining fixed HTML with placeholders that are left in the text for the
// template step to fill. The kind number picks the file name, the form action and one of two page
// builders, and both arrays follow the order of the kinds. The list page is for reading and
// refreshing; the table page keeps its rows inside the form, so that the tick boxes and
// acknowledge buttons are posted together. Placeholder names are a contract with the row fields
// set in TAlarmPages::FillRow, so rename them on both sides.
const char *const FileNames[4] = {"tempa.htm", "tempal.htm", "tempat.htm", "tempalt.htm"};
const char *const Actions[4] = {"ALARM00", "ALARMLOG00", "ALARMT00", "ALARMLOGT00"};

// The hidden "T1" of the list pages: not a secret, only what their refresh button sends.
const char *const ListPageT1 = "123";

std::string Head(const char *title) {
    return std::string("<html>\r\n<head>\r\n"
                       "<meta http-equiv=\"Content-Language\" content=\"ja\">\r\n"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
                       "<title>") +
           title + "</title>\r\n</head>\r\n<body>\r\n";
}

// The form is closed before the rows begin, so this page posts T1 and B1 and nothing about single
// alarms.
std::string ListPage(const char *title, const char *action) {
    return Head(title) + "<form method=\"POST\" action=\"" + action +
           "\">\r\n"
           "<input type=\"hidden\" name=\"T1\" value=\"" +
           ListPageT1 +
           "\">\r\n"
           "<input type=\"submit\" value=\"最新の情報に更新\" name=\"B1\">\r\n"
           "</form>\r\n"
           "<p><#LASTUPDATE></p>\r\n"
           "<ul>\r\n"
           "<#TABLE_ROWS \"\">\r\n"
           "<li><#EDATE>～<#RDATE><br>\r\n"
           "<#NAME1><br>\r\n"
           "<#ALARMTYPE><br>\r\n"
           "<#ALARMLEVEL><br>\r\n"
           "<#SERVER> <#TABLE> <#TAG><br>\r\n"
           "<#VALUE> <#UNIT><br>\r\n"
           "<#COMMENT></li>\r\n"
           "<#TABLE_ROWS>\r\n"
           "</ul>\r\n"
           "</body>\r\n</html>\r\n";
}

// The second button carries the id list as its name, for example 3,7, and ReadAlarmForm recognises
// it by its value, so this caption must stay equal to the one compared there.
std::string AckButtons() {
    return "<p><input type=\"<#DOACK>\" value=\"CHECK済み確認\" name=\"B2\">\r\n"
           "<input type=\"<#DOACK>\" value=\"全確認\" name=<#ALLIDS>></p>\r\n";
}

std::string TablePage(const char *title, const char *action) {
    static const char *const Headers[] = {"確認",   "発生日時", "区分", "理由", "レベル", "復旧日時",
                                          "サーバ", "グループ", "タグ", "値",   "単位",   "備考"};
    // Runs parallel to Headers: index 5 pairs the recovery time heading with RDATE. Insert or move
    // entries in both arrays together.
    static const char *const Cells[] = {"ACK",    "EDATE", "NAME1", "ALARMTYPE", "ALARMLEVEL", "RDATE",
                                        "SERVER", "TABLE", "TAG",   "VALUE",     "UNIT",       "COMMENT"};
    std::string page = Head(title) + "<form method=\"POST\" action=\"" + action +
                       "\">\r\n"
                       "<input type=\"hidden\" name=\"T1\" value=\"\">\r\n"
                       "<input type=\"submit\" value=\"最新の情報に更新\" name=\"B1\">\r\n" +
                       AckButtons() +
                       "<p>最終更新  <#LASTUPDATE></p>\r\n"
                       "<table border=\"1\" width=\"100%\">\r\n<tr>";
    for (const char *header : Headers)
        page += std::string("<th>") + header + "</th>";
    page += "</tr>\r\n<#TABLE_ROWS \"\">\r\n<tr>";
    // The colour attributes have no quotes here because ColourText delivers each value with its
    // own.
    for (const char *cell : Cells)
        page += std::string("<td bgcolor=<#BGCOLOR>><font color=<#FGCOLOR>><#") + cell + "></font></td>";
    page += "</tr>\r\n<#TABLE_ROWS>\r\n</table>\r\n" + AckButtons() + "</form>\r\n</body>\r\n</html>\r\n";
    return page;
}

} // namespace

const char *AlarmTemplateFileName(int kind) {
    // The mask keeps the index within 0 to 3 for whatever kind is passed; 5 gives entry 1.
    return FileNames[kind & 3];
}

const char *AlarmFormAction(int kind) {
    return Actions[kind & 3];
}

std::string BuiltinAlarmTemplate(int kind) {
    switch (kind & 3) {
    case atCurrentList:
        return ListPage("未復旧アラーム", Actions[0]);
    case atHistoryList:
        return ListPage("アラーム履歴", Actions[1]);
    case atCurrentTable:
        return TablePage("未復旧アラーム", Actions[2]);
    default:
        return TablePage("アラーム履歴", Actions[3]);
    }
}
