// File and colour dialogs over QFileDialog and QColorDialog.
#include "platform/ui/Dialogs.h"

#include "platform/ui/QtText.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>

std::string FileDialogFilter(const std::string &filter) {
    QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        QString description = parts[i];
        // Qt reads the patterns from the parentheses; keep a description that already shows them.
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else
            description = description.left(description.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") +
                          patterns + QLatin1Char(')');
        entries << description;
    }
    return ToStdString(entries.join(QStringLiteral(";;")));
}

bool TOpenDialog::Execute() {
    QFileDialog dialog(fOwner, ToQString(Title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (Saving())
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode((Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    if (!Filter.empty()) {
        QStringList filters = ToQString(FileDialogFilter(Filter)).split(QStringLiteral(";;"));
        dialog.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (!DefaultExt.empty())
        dialog.setDefaultSuffix(ToQString(DefaultExt));
    QFileInfo current(ToQString(FileName));
    if (!InitialDir.empty())
        dialog.setDirectory(ToQString(InitialDir));
    else if (!FileName.empty() && current.dir().exists())
        dialog.setDirectory(current.dir());
    if (!FileName.empty())
        dialog.selectFile(current.fileName());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = ToStdString(chosen.front());
    Files.clear();
    for (const QString &f : chosen)
        Files.push_back(ToStdString(f));
    if (!Filter.empty())
        FilterIndex = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

bool TColorDialog::Execute() {
    QColorDialog dialog(ToQColor(Color), fOwner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Color = FromQColor(dialog.selectedColor());
    return true;
}

bool TFontDialog::Execute() {
    QFontDialog dialog(ToQFont(Font), fOwner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QFont chosen = dialog.selectedFont();
    Font.Name = ToStdString(chosen.family());
    if (chosen.pixelSize() > 0)
        Font.Height = -chosen.pixelSize();
    else
        Font.SetSize(int(chosen.pointSizeF() + 0.5));
    Font.Style = (chosen.bold() ? fsBold : 0u) | (chosen.italic() ? fsItalic : 0u) |
                 (chosen.underline() ? fsUnderline : 0u) | (chosen.strikeOut() ? fsStrikeOut : 0u);
    return true;
}

bool InputQuery(const std::string &caption, const std::string &prompt, std::string &value) {
    QInputDialog dialog;
    dialog.setWindowTitle(ToQString(caption));
    dialog.setLabelText(ToQString(prompt));
    dialog.setTextValue(ToQString(value));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = ToStdString(dialog.textValue());
    return true;
}

std::string InputBox(const std::string &caption, const std::string &prompt, const std::string &defaultValue) {
    std::string value = defaultValue;
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}
