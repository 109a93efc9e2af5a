// The Pareto chart's database dialogs. Table and column names come from the database's own
// catalog and go into the query quoted; nothing is written back before OK.
#include "spc/charts/pareto/ParetoDbDialogs.h"

#include "platform/system/CodePage.h"
#include "shared/services/db/LocalODBC.h"

namespace {

// The order is a contract: ParamOf reads the chosen columns by position, 0 Key, 1 Cnt, 2 Where.
// Where has an empty text, and ParetoQueryBlock drops its condition when that column is empty.
const std::vector<TChartColumnRole> &ParetoRoles() {
    static const std::vector<TChartColumnRole> roles = {
        {"Key", "Ｋｅｙ項目が選択されていません"}, {"Cnt", "Ｃｎｔ項目が選択されていません"}, {"Where", ""}};
    return roles;
}

TTParam ParamOf(const TChartTableChoice &choice) {
    TTParam p;
    // at() throws when the choice holds fewer than three columns, so Columns needs an entry per
    // role, even an empty one.
    p.KeyColumn = choice.Columns.at(0);
    p.CountColumn = choice.Columns.at(1);
    p.WhereColumn = choice.Columns.at(2);
    p.DataSource = choice.DataSource;
    p.Login = choice.Login;
    p.Password = choice.Password;
    p.Table = choice.Table;
    p.TimeColumn = choice.TimeColumn;
    return p;
}

} // namespace

std::vector<std::string> ParetoDataSourceNames() {
    std::vector<std::string> names = ChartDataSourceNames();
    for (std::string &name : names)
        name = Utf8Prefix(name, 31);
    return names;
}

// Both ends of the period are inclusive and stay named parameters, :tfrom and :tto. The Where
// condition ends at its equals sign without a value, and a --- line closes the block.
std::string ParetoQueryBlock(const TTParam &p) {
    const std::string key = QuoteSqlIdentifier(p.KeyColumn), time = QuoteSqlIdentifier(p.TimeColumn);
    std::string text = "select " + key + ", SUM(" + QuoteSqlIdentifier(p.CountColumn) + ")\r\n";
    text += "from " + QuoteSqlIdentifier(p.Table) + "\r\n";
    text += "where " + time + " >= :tfrom\r\n";
    text += "and " + time + " <= :tto\r\n";
    if (!p.WhereColumn.empty())
        text += "and " + QuoteSqlIdentifier(p.WhereColumn) + " =\r\n";
    text += "group by " + key + "\r\n---";
    return text;
}

// Bases are built in declaration order, so the base holding Copy comes first; the common dialog
// then edits a finished object.
TPDBConnect::TPDBConnect(TDBSet &set, int remotePort, QWidget *owner)
    : TParetoDBSetCopy{{set.DBDataSource, set.DBName, set.DBPass, set.SQL, set.WebUse}},
      TChartDBConnect(
          Copy, ParetoRoles(), [](const TChartTableChoice &choice) { return ParetoQueryBlock(ParamOf(choice)); },
          remotePort, owner, ParetoDataSourceNames()),
      FSet(set) {
    setObjectName("PDBConnect");
}

// On cancel FSet stays untouched. On OK the five edited fields are copied back, and Extra1 to
// Extra3 keep their values.
bool TPDBConnect::Execute() {
    if (!TChartDBConnect::Execute())
        return false;
    FSet.DBDataSource = Copy.DataSource;
    FSet.DBName = Copy.Login;
    FSet.DBPass = Copy.Password;
    FSet.SQL = Copy.SQL;
    FSet.WebUse = Copy.WebUse;
    return true;
}

// The column list of the copy starts empty: the earlier Key, Cnt and Where columns of param are
// not handed to the dialog.
TPDBTableSet::TPDBTableSet(TTParam &param, int remotePort, QWidget *owner)
    : TParetoChoiceCopy{{param.DataSource, param.Login, param.Password, param.Table, param.TimeColumn, {}}},
      TChartTableSet(Copy, ParetoRoles(), remotePort, owner), FParam(param) {
    setObjectName("PDBTableSet");
}

bool TPDBTableSet::Execute() {
    if (!TChartTableSet::Execute())
        return false;
    FParam = ParamOf(Copy);
    return true;
}

TDBWebUse::TDBWebUse(QWidget *owner) : TChartWebDBConnect("エラーメッセージ", owner, ParetoDataSourceNames()) {
    setObjectName("DBWebUse");
}
