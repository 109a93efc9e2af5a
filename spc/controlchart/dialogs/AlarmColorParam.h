// TAlarmColorParam: edits one of the small SPC tables in place in the database: the alarm colour
// table (kind 1), the event colour table (2) or the event comment-type table (3).
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "shared/remote/sql/AbstractSQL.h"

#include <QTableWidget>

#include <memory>
#include <string>

class TAlarmColorParam : public TForm {
    Q_OBJECT
public:
    // Shows the editor modally; nothing is shown without a data source or when the database has
    // no such table. Connection and query errors pass to the caller.
    static void ColorParam(QWidget *owner, const std::string &dsn, const std::string &uid, const std::string &pwd,
                           const std::string &table, int kind, int remotePort = 3778);

    TAlarmColorParam(std::unique_ptr<TAbstractSQL> db, const std::string &table, int kind, QWidget *owner = nullptr);
    // "更新": the table's rows replaced by the grid's; the dialog stays open.
    void WriteBack();
    QTableWidget *Grid() const { return FGrid; }

private:
    void Load();
    void NormaliseColor(int row, int column);

    std::unique_ptr<TAbstractSQL> FDB;
    std::string FTable; // quoted as the catalogue spells it
    int Fidx;
    QTableWidget *FGrid;
};
