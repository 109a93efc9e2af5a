#include "web/viewer/control/TextDialogs.h"

#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/Process.h"
#include "web/viewer/control/ShadeButton.h"
#include "web/viewer/control/ValueDialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <filesystem>

namespace {

const char *const DialogSettingsKey = "SOFTWARE\\Ryx\\Korvane\\WQ_DIALOG";
const char *const KeyboardProgram = "KorvaneOsk";

QFont DialogFont() {
    std::string face = "Tahoma";
    int32_t height = 20, weight = 900;
    try {
        TRegistry reg(THive::HKLM);
        if (reg.OpenKeyReadOnly(DialogSettingsKey)) {
            reg.TryReadString("FaceName", face);
            reg.TryReadInteger("FontHeight", height);
            reg.TryReadInteger("FontWeight", weight);
        }
    } catch (const ERegistryError &) {
    }
    QFont font(QString::fromStdString(face));
    font.setPixelSize(std::max(std::abs(height), 1));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight / 1, 1, 1000)));
    return font;
}

CShadeButton *DialogButton(const char *caption, const char *name, QWidget *parent, const QFont &font) {
    auto *button = new CShadeButton(caption, parent);
    button->setObjectName(name);
    button->setFont(font);
    button->setMinimumSize(90, 40);
    button->SetShade(4, 8, 10, 0, 0);
    return button;
}

} // namespace

CMessageDialog::CMessageDialog(const std::string &text, const std::string &caption) {
    SetCaption(caption);
    const QFont font = DialogFont();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 8);
    std::string shown = text;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    FText = new QLabel(QString::fromStdString(shown), this);
    FText->setObjectName("Text");
    FText->setFont(font);
    FText->setTextFormat(Qt::PlainText);
    layout->addWidget(FText);
    auto *buttons = new QHBoxLayout();
    CShadeButton *ok = DialogButton("OK", "OK", this, font);
    CShadeButton *cancel = DialogButton("CANCEL", "Cancel", this, font);
    ok->setDefault(true);
    // A longer text widens the dialog; the buttons keep their size and move right with its edge.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    adjustSize();
    OnShow = [this] { PlaceAtCursor(*this); };
}

int ShowMessageDialog(const std::string &text, const std::string &caption) {
    CMessageDialog dialog(text, caption);
    return dialog.ShowModal() == mrOk ? mrOk : mrCancel;
}

CTextEntryDialog::CTextEntryDialog(const std::string &text, const std::string &caption, int maxLength) {
    SetCaption(caption);
    QFont font("Arial");
    font.setPixelSize(16);
    auto *layout = new QVBoxLayout(this);
    FEdit = new QLineEdit(QString::fromStdString(text), this);
    FEdit->setObjectName("Text");
    FEdit->setFont(font);
    if (maxLength > 0)
        FEdit->setMaxLength(maxLength);
    layout->addWidget(FEdit);
    auto *buttons = new QHBoxLayout();
    CShadeButton *ok = DialogButton("OK", "OK", this, font);
    CShadeButton *cancel = DialogButton("Cancel", "Cancel", this, font);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        FResult = FEdit->text().toStdString();
        EndKeyboard();
        done(mrOk);
    });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] {
        EndKeyboard();
        done(mrCancel);
    });
    OnShow = [this] {
        // The keyboard program of the suite's own folder, never one found on the search path.
        const std::string program = (std::filesystem::path(ProgramFolder()) / KeyboardProgram).string();
        std::error_code missing;
        if (std::filesystem::exists(program, missing)) {
            FKeyboard = std::make_unique<TProcess>();
            if (FKeyboard->Start({program}))
                move(0, 0);
            else
                FKeyboard.reset();
        }
        FEdit->selectAll();
        FEdit->setFocus();
    };
}

CTextEntryDialog::~CTextEntryDialog() {
    EndKeyboard();
}

void CTextEntryDialog::EndKeyboard() {
    if (FKeyboard && FKeyboard->Running())
        FKeyboard->Kill();
    FKeyboard.reset();
}
