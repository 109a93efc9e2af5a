// TSpinHexEdit: the numeric edit with up-down arrows of the settings dialogs. It shows its
// number in decimal, in hexadecimal (padded to MaxLength digits) or in the two controller
// address notations, clamps it into MinValue..MaxValue and accepts only the characters a number
// of its kind can hold.
#pragma once

#include "shared/services/widgets/KUpDown.h"

#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>

using TChange2Event = std::function<void(QObject *Sender, int val)>;

class TSpinHexEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSpinHexEdit(QWidget *parent, const std::string &name = {});

    int Increment() const { return FIncrement; }
    void SetIncrement(int increment) { FIncrement = increment; }
    int MinValue() const { return FMinValue; }
    void SetMinValue(int value) { FMinValue = value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value) { FMaxValue = value; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool enabled) { FEditorEnabled = enabled; }
    bool bHexMode() const { return FbHexMode; }
    void SetbHexMode(bool hex); // keeps the value, shown in the new mode
    // 0: no limit; in hex mode also the least number of digits shown.
    int MaxLength() const { return fMaxLength; }
    void SetMaxLength(int length);
    bool AutoSelect = true;

    // The text read by the current notation and clamped; MinValue when it is not a number.
    int Value() const;
    void SetValue(int value);
    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string &text) { setText(QString::fromStdString(text)); }
    TKUpDown *Button() const { return FButton; }

    virtual void UpClick(QObject *Sender);
    virtual void DownClick(QObject *Sender);
    virtual bool IsValidChar(QChar Key) const;

    int fiTC200 = 0; // 1, 2: the controller address notations
    TChange2Event OnChange2;
    std::function<void()> OnChange;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool TryTextValue(const QString &text, int &value) const;
    int Clamp(int value) const;
    static int Stepped(int value, int64_t step);
    int MinHeight() const;
    void SetEditRect();
    bool CanCutPaste() const { return FEditorEnabled && !isReadOnly(); }

    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
    TKUpDown *FButton;
    bool FEditorEnabled = true;
    bool FbHexMode = false;
    int fMaxLength = 0;
};
