// TFormMelCSV: browsing the folders of an FTP server (typically a data logger that keeps its
// logs as CSV files) and downloading one file into memory for the trend chart to load.
#pragma once

#include "platform/ui/Form.h"
#include "shared/services/logger/FtpClient.h"

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TButton;
class TEdit;
class TPanel;

class TFormMelCSV : public TForm {
    Q_OBJECT
public:
    explicit TFormMelCSV(QWidget *AOwner = nullptr);

    // Connects (errors reach the caller), lists, shows the dialog and, on OK, downloads the
    // chosen file into mem. True only when the user confirmed a file and it arrived whole;
    // after a failed download mem is left as it was.
    bool DoEdit(std::string &mem, const std::string &FTPHost, const std::string &FTPUser, const std::string &FTPPwd);

    // Fills the list from the server's listing of the current folder.
    void ShowList();
    // A double click or OK on the selected item: a file ends the dialog, a folder is opened.
    void Choose();
    std::string LastError() const { return fLastError; }

    TPanel *Panel1;
    TEdit *Edit1;
    QTreeWidget *ListView1;
    TPanel *Panel2;
    TButton *Button1;
    TButton *Button2;
    TFtpClient IdFTP1;

private:
    void UpdateButton();
    bool SelectedIsFile() const;
    std::string fLastError;
};
