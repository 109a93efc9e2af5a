// TDialogQuery: the modal form of a template's query dialog: one labelled line per dialog line
// with up to two inputs whose initial values come from Lua expressions, and OK/Cancel, which
// both run the script's DO_OK into the query text.
#pragma once

#include "sheet/report/data/QueryLua.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace sheet {

class TDialogQuery : public QDialog {
public:
    explicit TDialogQuery(QWidget *parent = nullptr);
    ~TDialogQuery() override;

    // Rebuilds the form for the definition and computes its first query text. False when the
    // script or an expression failed (LastError says which); the query text is then left empty.
    bool Init(TQueryDefinition &ACore);
    int GetParam(int rr, int cc, std::string &str, double &dbl);
    // tag 1 is OK, 0 Cancel.
    void OnClick(int tag);
    const std::string &LastError() const { return FLastError; }
    // What KX9_NOW and today's defaults read; tests set their own before Init.
    std::function<TDateTime()> fClock;

    std::unique_ptr<TMyLua> fLua;
    std::array<std::array<QWidget *, 2>, MaxQueryLines> fQueryCon{};
    TQueryDefinition *fCore = nullptr;

private:
    std::vector<QWidget *> FMade; // labels, inputs and buttons of the last Init
    QLabel *FError = nullptr;
    std::string FLastError;
    int FInputLeft = 130;

    void CreateQueryInput(int r, int c);
    bool RunDoOk();
    void ShowError(const std::string &text);
    TDateTime Today() const;
};

} // namespace sheet
