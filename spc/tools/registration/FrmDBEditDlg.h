// TFrmDBEditDlg ("データ編集"): one row of a table: its columns with the row's values, inserted
// as a new row, updated or deleted by the row's old first value.
#pragma once

#include "platform/ui/Form.h"
#include "spc/tools/registration/IntakeData.h"

#include <memory>
#include <string>
#include <vector>

class TMOStringGrid;

class TFrmDBEditDlg : public TForm {
    Q_OBJECT
public:
    explicit TFrmDBEditDlg(QWidget *owner = nullptr);
    ~TFrmDBEditDlg() override;

    enum TApplyKind { akUpdate = 1, akInsert = 2, akDelete = 3 };
    // Shows the dialog modally unless the connection fails (its message is shown then).
    void ShowEditDialog(const std::string &dsn, const std::string &user, bool existing,
                        const std::vector<std::string> &values, const std::string &table, const std::string &password);
    // Connects and opens the row's columns without showing (what ShowEditDialog does first).
    bool Prepare(const std::string &dsn, const std::string &user, bool existing, const std::vector<std::string> &values,
                 const std::string &table, const std::string &password);
    // True when the statement ran; the box with the reason and the statement otherwise.
    bool Apply(int kind);
    int RemotePort = 3778;

    TMOStringGrid *MOStringGrid1;

private:
    std::unique_ptr<TAbstractSQL> Connect();

    std::string FDsn, FUser, FPassword, FTable;
    std::vector<std::string> FOld;
};
