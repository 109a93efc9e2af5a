// TSpcProgramForm: the main window the SPC chart programs share. One chart panel fills it; the
// frame keeps the current document, the recent-file list, dropped files, the captions and the
// file commands, and each program adds its panel and the panel's commands.
#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TOpenFileHistories;

// What sets one program apart from the others.
struct TSpcProgramShape {
    std::string Program;            // the executable's name, for messages
    std::string RegistryName;       // the recent list's value under \Software\OpnFilHs\OFH
    std::string CaptionSuffix;      // after "KorSPC" in the caption
    std::string RecentCaption;      // the menu item of the recent list
    std::string Filter;             // the open and save dialogs' document filter
    std::string DocumentKind;       // how the shared open error names the document, with its article
    bool CaptionByLanguage = false; // untitled: "無題 - " in the Japanese interface, else "NONAME - "
    bool PlainCaptions = false;     // the file commands without access keys ("ファイルを開く")
    std::string SaveAsName = "actSaveAs";
};

class TSpcProgramForm : public QMainWindow {
public:
    TSpcProgramForm(TSpcProgramShape shape, QWidget *parent = nullptr);
    ~TSpcProgramForm() override;

    const TSpcProgramShape Shape;
    std::string FSPCFileName; // the current document; empty = untitled
    // Why the last document did not open ("" after one that did).
    std::string LastOpenError;
    TOpenFileHistories *OpenFileHistories1 = nullptr;
    QMenu *RecentMenu = nullptr;

    // The actions by their names ("actNew", "actOpen", ...).
    QAction *Action(const std::string &name) const;

    // Opens a document into the panel: the current path, the recent list and the caption follow
    // only when it reads; otherwise the shared message names the file and why, and the panel
    // keeps what it showed. False when it did not open.
    bool OpenFile(const std::string &path);
    void FileNew();
    void FileOpen();
    // With a current path the panel saves there and nothing else; without one, as FileSaveAs.
    void FileSave();
    void FileSaveAs();

    std::string TitledCaption() const;
    std::string UntitledCaption() const;
    void SetUntitledCaption();
    void SetTitledCaption();

    // The recent list as the program keeps it between runs (also when the window closes).
    void SaveHistories();

    // Called once the start (the command line's document) is done.
    std::function<void()> OnStarted;

protected:
    // The panel's parts of the commands.
    virtual void PanelNew() = 0;
    virtual void PanelOpen(const std::string &path) = 0;
    virtual void PanelSave(const std::string &path) = 0;
    // Why the file is not a document of the program ("" when it reads).
    virtual std::string DocumentProblem(const std::string &path) const = 0;
    // After a document opened or the chart started new.
    virtual void Opened() {}

    // Reads the recent list and builds its menu; the programs call it while they are made.
    void LoadHistories();
    // The start of the program (new chart or the command line's document) runs once the message
    // loop does; then OnStarted.
    void StartWith(std::function<void()> start);
    QAction *MakeAction(const std::string &name, const std::string &caption, const std::string &hint = {});
    // A panel command: its action with the tool button's face text, running guarded.
    QAction *MakeCommand(const std::string &name, const std::string &caption, const std::string &face,
                         std::function<void()> run);
    // "バージョン情報": the About box of the product with the version, modal.
    QAction *MakeAbout(const std::string &caption, const std::string &product, const std::string &version);
    // A file menu: new, open, save, save as, separator, the recent list, then extra (a null entry
    // is a separator), then exit.
    QMenu *AddFileMenu(const std::string &caption, const std::vector<QAction *> &extra);
    QMenu *AddMenu(const std::string &caption, const std::vector<QAction *> &items);
    // Text buttons of at least width x height pixels in groups split by separators.
    QToolBar *MakeToolBar(const std::vector<std::vector<QAction *>> &groups, int width, int height);
    // Runs a panel command; what it throws shows in a message box.
    void Guarded(const std::function<void()> &command);
    void SayError(const std::string &text);
    // What the reader of a document throws, or "" when it reads.
    static std::string ReadProblem(const std::function<void()> &read);
    // A dialog's choice for a command that takes a file: empty when cancelled.
    std::string ChooseFile(bool saving, const std::string &filter, const std::string &defaultExt);

    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::map<std::string, QAction *> FActions;
    bool FHistoriesSaved = false;
};

// The document a program's first argument names: everything up to and including its first "/"
// goes (the Windows option prefix, as in "/C:\data\a.xml"), unless the argument as it stands
// names an existing file (a path of this system) or the rest names none.
std::string DocumentArgument(const std::string &argument);
