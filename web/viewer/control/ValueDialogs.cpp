#include "web/viewer/control/ValueDialogs.h"

#include "web/viewer/control/ShadeButton.h"
#include "web/viewer/control/ViewerStrings.h"

#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int EditLimit = 16;

std::string Format(const std::string &format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

CShadeButton *Button(const QString &caption, const char *name, QWidget *parent, int pixelSize) {
    auto *button = new CShadeButton(caption, parent);
    button->setObjectName(name);
    QFont font("Arial Black");
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Black);
    button->setFont(font);
    button->setMinimumSize(44, 40);
    button->SetShade(4, 8, 10, 0, 0);
    return button;
}

} // namespace

std::string EntryFormat(int integerDigits, int decimals) {
    const int width = integerDigits + decimals + (decimals > 0 ? 1 : 0);
    return "%" + std::to_string(width) + "." + std::to_string(decimals) + "f";
}

void PlaceAtCursor(QWidget &dialog) {
    const QPoint at = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint topLeft = at;
    if (screen) {
        // The whole window, its frame included, stays inside the work area.
        const QRect area = screen->availableGeometry();
        const QSize size = dialog.frameGeometry().size();
        topLeft.setX(std::max(area.left(), std::min(at.x(), area.x() + area.width() - size.width())));
        topLeft.setY(std::max(area.top(), std::min(at.y(), area.y() + area.height() - size.height())));
    }
    dialog.move(topLeft);
    dialog.raise();
}

TValueEntryDialog::TValueEntryDialog(const TValueEntry &entry, const std::string &precisionMessage, int fontSize)
    : FEntry(entry), FPrecisionMessage(precisionMessage) {
    SetCaption(entry.Caption);
    auto *layout = new QVBoxLayout(this);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName("Value");
    QFont font("Arial");
    font.setPixelSize(fontSize);
    FEdit->setFont(font);
    layout->addWidget(FEdit);
    auto *limits = new QGridLayout();
    limits->addWidget(new QLabel("Min:", this), 0, 0);
    limits->addWidget(FMinimum = new QLabel(this), 0, 1);
    limits->addWidget(new QLabel("Max:", this), 1, 0);
    limits->addWidget(FMaximum = new QLabel(this), 1, 1);
    FMinimum->setObjectName("Minimum");
    FMaximum->setObjectName("Maximum");
    layout->addLayout(limits);
    FMessage = new QLabel(this);
    FMessage->setObjectName("Message");
    layout->addWidget(FMessage);
    FBody = new QWidget(this);
    layout->addWidget(FBody);
    auto *buttons = new QHBoxLayout();
    CShadeButton *ok = Button("Enter", "OK", this, 16);
    CShadeButton *cancel = Button("Cancel", "Cancel", this, 16);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        if (TryAccept())
            done(mrOk);
    });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    OnShow = [this] { Start(); };
}

void TValueEntryDialog::Start() {
    // Both limits are dropped when they leave no room.
    if (FEntry.UseMinimum && FEntry.UseMaximum && !(FEntry.Minimum < FEntry.Maximum))
        FEntry.UseMinimum = FEntry.UseMaximum = false;
    const std::string format = EntryFormat(FEntry.IntegerDigits, FEntry.Decimals);
    FMinimum->setText(FEntry.UseMinimum ? QString::fromStdString(Format(format, FEntry.Minimum)).trimmed() : QString());
    FMaximum->setText(FEntry.UseMaximum ? QString::fromStdString(Format(format, FEntry.Maximum)).trimmed() : QString());
    FEdit->setText(QString::fromStdString(Format("%." + std::to_string(FEntry.Decimals) + "f", FEntry.Value)));
    FEdit->setMaxLength(EditLimit);
    FEdit->selectAll();
    FEdit->setFocus();
    PlaceAtCursor(*this);
}

bool TValueEntryDialog::TryAccept() {
    if (FEntry.UseMinimum && FEntry.UseMaximum && !(FEntry.Minimum < FEntry.Maximum))
        FEntry.UseMinimum = FEntry.UseMaximum = false;
    const std::string typed = FEdit->text().toStdString();
    if (typed.empty() || typed.find_first_not_of("0123456789.-") != std::string::npos)
        return false;
    // A text like "-" or "1-2" is no number: read as far as it goes it would write 0 or 1.
    char *end = nullptr;
    const double value = std::strtod(typed.c_str(), &end);
    if (end == typed.c_str() || *end != '\0')
        return false;
    const std::string shown = Format("%." + std::to_string(FEntry.Decimals) + "f", value);
    FEdit->setText(QString::fromStdString(shown));
    if (std::strtod(shown.c_str(), nullptr) != value) {
        FMessage->setText(QString::fromStdString(FPrecisionMessage));
        return false;
    }
    if ((FEntry.UseMinimum && value < FEntry.Minimum) || (FEntry.UseMaximum && value > FEntry.Maximum)) {
        FEdit->selectAll();
        FEdit->setFocus();
        FMessage->setText(QString::fromStdString(ViewerString(StrOutOfRange)));
        return false;
    }
    FResult = value;
    return true;
}

CValueDialog::CValueDialog(const TValueEntry &entry) : TValueEntryDialog(entry, "Warrning format check", 16) {}

CKeypadDialog::CKeypadDialog(const TValueEntry &entry)
    : TValueEntryDialog(entry,
                        QLocale().language() == QLocale::Japanese ? "少数点桁数を確認ください" : "Warrning format check",
                        24) {
    auto *grid = new QGridLayout(FBody);
    const char *keys[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "+/-", "BS", "C"};
    int i = 0;
    for (const char *key : keys) {
        CShadeButton *button = Button(key, key, FBody, 20);
        if (std::string(key) == "BS" || std::string(key) == "C")
            button->SetTextColor(0x0000FF);
        grid->addWidget(button, i / 3, i % 3);
        QObject::connect(button, &QPushButton::clicked, this, [this, key] { PressKey(key); });
        ++i;
    }
}

void CKeypadDialog::PressKey(const std::string &key) {
    QLineEdit *edit = Edit();
    if (edit->hasSelectedText())
        edit->del();
    QString text = edit->text();
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
        text += QString::fromStdString(key);
    else if (key == "." && !text.contains('.'))
        text += '.';
    else if (key == "+/-")
        text = text.startsWith('-') ? text.mid(1) : "-" + text;
    else if (key == "BS")
        text.chop(1);
    else if (key == "C")
        text.clear();
    edit->setText(text);
    edit->setFocus();
    edit->end(false);
}
