// TFormInterlock: the four interlock rule sets. A button opens its set in the rule editor shown
// below the buttons, after the set's operation-right check; the edit ends with the editor's OK
// (sent to the server) or Cancel, and while it is open no other set can be chosen.
#pragma once

#include "building/viewer/editors/InterDes.h"
#include "platform/ui/FormPanel.h"

#include <QPointer>

#include <array>

class TButton;
class TKClientMas;

class TFormInterlock : public TForm {
    Q_OBJECT
public:
    TFormInterlock(QWidget *owner, TKClientMas &master);

    // The buttons' captions from the server settings.
    void SetCaptions();
    void LbButton1Click(int tag);
    void EditDone(std::string *stream);
    // Ends an open edit without saving.
    void CancelEdit();
    bool Editing() const { return FEditedButton != nullptr; }
    TFormInterDes *Editor() const { return FEditor; }

    std::array<TButton *, 4> LbButtons{};
    QWidget *Band;
    TFormPanel *FormPanel1;

private:
    TKClientMas &FMaster;
    TFormInterDes *FEditor;
    TButton *FEditedButton = nullptr;
    int FEditedSet = -1;
};
