// Editing a live sheet: the editors over tag and database input cells, the data-validation test
// of a typed tag value with its dialogs, and Tab/Enter navigation between input cells.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <cmath>

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "platform/system/MessageBox.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/WorkbookRecords.h"
#include "sheet/report/view/FormExcel.h"
#include "sheet/report/view/LenientDates.h"

namespace sheet {

namespace {

// Cell text arrives as UTF-16, while the tag cache and the message boxes take UTF-8 strings.
std::string U8(const std::u16string &s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

QDate DateOf(double serial) {
    const TCalendarTime t = DecodeDateTime(serial);
    return QDate(t.Year, t.Month, t.Day);
}

// Whole seconds only: whatever fraction of a second the serial holds is dropped on the way into
// the editor.
QTime TimeOf(double serial) {
    const TCalendarTime t = DecodeDateTime(serial);
    return QTime(t.Hour, t.Minute, t.Second);
}

double SerialOf(const QDate &date) {
    TDateTime result = 0;
    TryEncodeDate(date.year(), date.month(), date.day(), result);
    return result;
}

// The day fraction comes from milliseconds since midnight: noon is 43200000 / 86400000 = 0.5.
double SerialOf(const QTime &time) {
    return time.msecsSinceStartOfDay() / 86400000.0;
}

// Tests x against the bounds of a validation rule. The two range conditions sort their bounds
// first, so a rule written as 10 to 1 still accepts 5. The single-bound conditions ignore b, and
// an unknown condition lets the value pass.
bool Compare(int condition, double x, double a, double b) {
    switch (condition) {
    case dvcBetween:
        return x >= std::min(a, b) && x <= std::max(a, b);
    case dvcNotBetween:
        return !(x >= std::min(a, b) && x <= std::max(a, b));
    case dvcEqual:
        return x == a;
    case dvcNotEqual:
        return x != a;
    case dvcGreaterThan:
        return x > a;
    case dvcLessThan:
        return x < a;
    case dvcGreaterThanOrEqual:
        return x >= a;
    case dvcLessThanOrEqual:
        return x <= a;
    default:
        return true;
    }
}

const char *const DefaultValidationMessage =
    "入力した値は正しくありません。\r\nユーザーの設定によって、セルに入力できる値が制限されています。";

} // namespace

// isVisibleTo asks whether an editor would show if the scroll area's content did, so an open
// editor still counts while the window itself is hidden.
bool TFormExcel::IsEditorVisible() const {
    for (QWidget *editor : std::initializer_list<QWidget *>{EditInputTag, EditInputDB, MemoInputDB, NumericInputDB,
                                                            DateInputDB, TimeInputDB, CheckBoxInputDB})
        if (editor->isVisibleTo(ScrollBoxExcel->widget()))
            return true;
    return false;
}

// Hiding also forgets which cell was being edited. Callers that need the index afterwards must
// copy it first, as CommitEditor and Navigate do.
void TFormExcel::ShowEditors(bool visible) {
    for (QWidget *editor : std::initializer_list<QWidget *>{EditInputTag, EditInputDB, MemoInputDB, NumericInputDB,
                                                            DateInputDB, TimeInputDB, CheckBoxInputDB})
        editor->setVisible(visible);
    if (!visible)
        fEditTag = fEditDB = -1;
}

// Moves an editor over its cell, shows it and gives it the focus. With two calls in a row the last
// editor placed holds the focus, which OpenDBEditor corrects for its date and time pair.
void TFormExcel::PlaceEditor(QWidget *editor, const TCellRect &box, int row, int col, bool withFont) {
    // Hit boxes count from the sheet's corner; the bitmap starts at the shown area's.
    editor->setGeometry(box.Left - fImageRect.Left, box.Top - fImageRect.Top, box.Right - box.Left,
                        box.Bottom - box.Top);
    if (withFont) {
        QFont font = editor->font();
        // A negative format index falls back to format 0, so FormatAt gets a usable index.
        const int size20 = fXls->FormatAt(std::max(0, fXls->CellFormatIndexOnSheet(1, row, col))).Font.Size20;
        // The integer division gives a font a little smaller than the cell's: a Size20 of 220
        // becomes 10 points. The floor of 1 is needed because Qt accepts only point sizes above
        // zero.
        font.setPointSize(std::max(1, size20 / 22));
        editor->setFont(font);
    }
    editor->setVisible(true);
    editor->raise();
    editor->setFocus();
}

// Fills info for the caller even when the answer is false. A tag cell can be edited only through a
// validation rule that has a first formula and restricts the type.
bool TFormExcel::UsableValidation(const TDynaTag &tag, TDataValidationInfo &info) {
    TXlsCellRange range;
    info = fXls->DataValidationAtCell(tag.ARow, tag.ACol, range);
    return !info.FirstFormula.empty() && info.DataType != dvtAnyValue;
}

// Needs both a positive id in the tag's cache entry and a usable rule on the cell. AIndex leads
// from the cell to the cache, which is a separate list with its own numbering.
bool TFormExcel::EditableTag(size_t index) {
    TDataValidationInfo info;
    return fslTagCache[static_cast<size_t>(fTagList[index].AIndex)].second.fId > 0 &&
           UsableValidation(fTagList[index], info);
}

// The tyExcel types lie outside the editable range, and a cell without a column name is passed
// over too.
bool TFormExcel::EditableDB(size_t index) {
    return IsEditableDBType(fDBList[index].AType) && !fDBList[index].AColumn.empty();
}

// Fills the tag editor from the pending value (fchgStr or fchgDbl), shaped to the rule's data
// type, and places it over the cell. The typed text is read back in ValidateCellInput when
// CommitEditor runs.
void TFormExcel::OpenTagEditor(int index) {
    const TDynaTag &tag = fTagList[static_cast<size_t>(index)];
    TDataValidationInfo info;
    if (!UsableValidation(tag, info))
        return;
    TTagCache &cache = fslTagCache[static_cast<size_t>(tag.AIndex)].second;
    // In mdReal each edit starts from the live value, so a pending value left from before is
    // dropped. In the other modes the pending value is kept and shown again.
    if (fMode == mdReal) {
        cache.fchgDbl = cache.fDbl;
        cache.fchgStr = cache.fStr;
        cache.fbChange = false;
    }
    EditInputTag->clear();
    EditInputTag->SetPlain(info.DataType != dvtList || !info.InCellDropDown);
    if (info.DataType == dvtList) {
        std::vector<std::u16string> items;
        fXls->DataValidationList(tag.ARow, tag.ACol, items);
        for (const std::u16string &item : items)
            EditInputTag->addItem(QString::fromUtf16(item.data(), static_cast<qsizetype>(item.size())));
    }
    // The tip needs both the rule's flag and a message; a title, if there is one, goes on a line
    // of its own above it.
    const bool hint = info.ShowInputBox && !info.InputMessage.empty();
    EditInputTag->setToolTip(
        hint ? QString::fromStdString((info.InputTitle.empty() ? "" : U8(info.InputTitle) + "\r\n") +
                                      U8(info.InputMessage))
             : QString());
    std::string shown;
    // A text tag has to be parsed to fit the rule, with a fallback where that fails. For a whole
    // number, "12" shows as 12, while "12.5" and "abc" both show as 0.
    if (cache.IsText()) {
        const std::string &s = cache.fchgStr;
        double x = 0;
        switch (info.DataType) {
        case dvtWholeNumber:
            shown = TryTextToNumber(s, x) && x == std::trunc(x) ? GeneralNumberText(x) : "0";
            break;
        case dvtDecimal:
            shown = GeneralNumberText(TryTextToNumber(s, x) ? x : 0);
            break;
        case dvtDate:
            shown = DateText(StrToDateLenient(s, 1.0));
            break;
        case dvtTime:
            shown = TimeText(StrToTimeLenient(s, 0));
            break;
        default:
            shown = s;
            break;
        }
    } else {
        // A numeric tag is cut to fit rather than replaced: under a whole number rule 12.5 shows
        // as 12.
        const double x = cache.fchgDbl;
        switch (info.DataType) {
        case dvtWholeNumber:
            shown = GeneralNumberText(std::trunc(x));
            break;
        // A number that is no date or time shows the first day, or midnight.
        case dvtDate:
            shown = DateText(ValidSerial(x) ? std::trunc(x < 60 ? x + 1 : x) : 1.0);
            break;
        case dvtTime:
            // Subtracting the floor leaves the time of day for negative serials too: 1.25 and
            // -0.75 both give 0.25, which is 06:00:00.
            shown = TimeText(ValidSerial(x) ? x - std::floor(x) : 0);
            break;
        default:
            shown = GeneralNumberText(x);
            break;
        }
    }
    // Set after the list is filled: adding the first item to an empty combo box selects it, which
    // would overwrite the text.
    EditInputTag->setEditText(QString::fromStdString(shown));
    fEditTag = index;
    PlaceEditor(EditInputTag, tag.ARect, tag.ARow, tag.ACol, true);
    EditInputTag->lineEdit()->selectAll();
}

// Opens the editor that matches the cell's type, loaded with the pending value. NoValue is a huge
// number, so each numeric or date branch replaces it before it reaches a widget. The shift flag
// matters only for tyDateTime, where it picks the half that gets the focus.
void TFormExcel::OpenDBEditor(int index, bool shift) {
    TDynaDB &cell = fDBList[static_cast<size_t>(index)];
    fEditDB = index;
    switch (cell.AType) {
    case tyText:
        EditInputDB->setText(QString::fromStdString(cell.fchgStr));
        PlaceEditor(EditInputDB, cell.ARect, cell.ARow, cell.ACol, true);
        EditInputDB->selectAll();
        break;
    case tyMemo: {
        MemoInputDB->setPlainText(QString::fromStdString(cell.fchgStr));
        PlaceEditor(MemoInputDB, cell.ARect, cell.ARow, cell.ACol, true);
        MemoInputDB->selectAll();
        break;
    }
    case tyNum:
        NumericInputDB->setValue(IsNoValue(cell.fchgDbl) ? 0 : cell.fchgDbl);
        PlaceEditor(NumericInputDB, cell.ARect, cell.ARow, cell.ACol, true);
        NumericInputDB->selectAll();
        break;
    case tyCheck:
        // NoValue is greater than zero, so without the second test a cell with no value would show
        // as ticked.
        CheckBoxInputDB->setChecked(cell.fchgDbl > 0 && !IsNoValue(cell.fchgDbl));
        PlaceEditor(CheckBoxInputDB, cell.ARect, cell.ARow, cell.ACol, false);
        break;
    case tyDate:
        DateInputDB->setDate(DateOf(IsNoValue(cell.fchgDateTime) ? 1 : std::trunc(cell.fchgDateTime)));
        PlaceEditor(DateInputDB, cell.ARect, cell.ARow, cell.ACol, true);
        break;
    case tyTime:
        TimeInputDB->setTime(TimeOf(IsNoValue(cell.fchgDateTime) ? 0 : cell.fchgDateTime));
        PlaceEditor(TimeInputDB, cell.ARect, cell.ARow, cell.ACol, true);
        break;
    case tyDateTime: {
        const double value = IsNoValue(cell.fchgDateTime) ? 1 : cell.fchgDateTime;
        DateInputDB->setDate(DateOf(value));
        TimeInputDB->setTime(TimeOf(value));
        TCellRect left = cell.ARect, right = cell.ARect;
        // Date and time share the cell's box. A box from 100 to 201 gives the date 100 to 150 and
        // the time 150 to 201, so the odd pixel goes to the time and no gap is left.
        left.Right = left.Left + (cell.ARect.Right - cell.ARect.Left) / 2;
        right.Left = left.Right;
        PlaceEditor(DateInputDB, left, cell.ARow, cell.ACol, true);
        PlaceEditor(TimeInputDB, right, cell.ARow, cell.ACol, true);
        // Going backwards enters the cell from its end, at the time; going forwards enters at the
        // date. The second PlaceEditor call has left the focus on the time, so the forward case
        // must move it.
        if (shift)
            TimeInputDB->setFocus();
        else
            DateInputDB->setFocus();
        break;
    }
    default:
        break;
    }
}

// Checks the text in the tag editor against the cell's rule and returns 0 when there is no rule,
// IDYES when the input is accepted, or else the user's answer to the error dialog. Both value and
// text are outputs: an entry read as a date or time comes back as a serial and in the standard
// written form.
int TFormExcel::ValidateCellInput(int row, int col, double &value, std::string &text) {
    TXlsCellRange range;
    const TDataValidationInfo info = fXls->DataValidationAtCell(row, col, range);
    if (info.FirstFormula.empty() || info.DataType == dvtAnyValue)
        return 0;
    text = EditInputTag->currentText().toStdString();
    // Text that is no number counts as 0 here; the number, date and time branches below set their
    // own value.
    if (!TryTextToNumber(text, value))
        value = 0;
    // A rule that shows no error box accepts whatever was typed, so text comes back exactly as
    // entered and no bound is evaluated.
    if (!info.ShowErrorBox)
        return IDYES;
    // Evaluates one bound as a formula at the cell, adding the leading equals sign if it is
    // missing, so a bound may be a constant or a reference. Text that reads as a number is
    // accepted too. An empty formula, another kind of result or an exception gives false.
    auto bound = [&](const std::u16string &formula, double &x) {
        if (formula.empty())
            return false;
        const std::u16string f = formula[0] == u'=' ? formula : u"=" + formula;
        try {
            const TCellValue v = FormulaValueToCellValue(fXls->EvaluateFormulaAtCell(row, col, f));
            if (v.IsNumber() || v.IsDateTime()) {
                x = v.Number;
                return true;
            }
            return v.IsString() && TryTextToNumber(U8(v.RichText.Text), x);
        } catch (const std::exception &) {
            return false; // a failed evaluation leaves no value
        }
    };
    double first = 0, second = 0;
    const bool needsSecond = info.Condition == dvcBetween || info.Condition == dvcNotBetween;
    // The second formula is evaluated only for the two range conditions. If a needed bound has no
    // value, the number, date, time and length rules all reject the input; list and custom rules
    // don't look at this flag.
    const bool bounds = bound(info.FirstFormula, first) && (!needsSecond || bound(info.SecondFormula, second));
    if (!needsSecond)
        second = first;
    bool ok = false;
    switch (info.DataType) {
    case dvtWholeNumber: {
        double x = 0;
        // The truncation test rejects fractions: 5 and 5.0 go on to the comparison, 5.5 fails
        // whatever the bounds are.
        ok = TryTextToNumber(text, x) && x == std::trunc(x) && bounds && Compare(info.Condition, x, first, second);
        value = x;
        break;
    }
    case dvtDecimal: {
        double x = 0;
        ok = TryTextToNumber(text, x) && bounds && Compare(info.Condition, x, first, second);
        value = x;
        break;
    }
    case dvtList: {
        std::vector<std::u16string> items;
        fXls->DataValidationList(row, col, items);
        // Case is ignored, so "ok" matches an item "OK", but text keeps the spelling the user
        // typed.
        for (const std::u16string &item : items)
            ok = ok || QString::fromUtf16(item.data(), static_cast<qsizetype>(item.size()))
                               .compare(QString::fromStdString(text), Qt::CaseInsensitive) == 0;
        break;
    }
    case dvtDate: {
        // NoValue as the default marks text that could not be read, which lets a failed parse be
        // told from a real date.
        const double d = StrToDateLenient(text, NoValue);
        // Only whole days are compared, so a bound of 45000.5 acts as 45000.
        ok = !IsNoValue(d) && bounds && Compare(info.Condition, std::trunc(d), std::trunc(first), std::trunc(second));
        if (!IsNoValue(d)) {
            value = d < 60 ? d - 1 : d;
            text = DateText(d);
        }
        break;
    }
    case dvtTime: {
        const double t = StrToTimeLenient(text, NoValue);
        // Bounds may carry a date part. Comparing only the fraction makes a bound of 1.25 mean
        // 06:00, the same as 0.25.
        auto timeOfDay = [](double x) { return x - std::floor(x); };
        ok = !IsNoValue(t) && bounds && Compare(info.Condition, timeOfDay(t), timeOfDay(first), timeOfDay(second));
        if (!IsNoValue(t)) {
            value = t;
            text = TimeText(t);
        }
        break;
    }
    case dvtTextLength:
        // The length is counted in UTF-16 units, so a character outside the basic plane, such as
        // most emoji, counts as two.
        ok = bounds && Compare(info.Condition, static_cast<double>(QString::fromStdString(text).size()), first, second);
        break;
    case dvtCustom: {
        // The rule is a condition on the cell: it is tested with the typed value in the cell (the
        // workbook is the view's own copy), and the cell gets its shown value back.
        int xf = 0;
        const TCellValue shown = fXls->ReadCellOnSheet(1, row, col, xf);
        double number = 0;
        fXls->WriteCellValueOnSheet(1, row, col, xf,
                                    TryTextToNumber(text, number)
                                        ? TCellValue::FromNumber(number)
                                        : TCellValue::FromText(QString::fromStdString(text).toStdU16String()));
        // The exception must be caught here, because the cell still holds the typed value until
        // the write after this block puts the shown one back.
        try {
            const TCellValue v = FormulaValueToCellValue(fXls->EvaluateFormulaAtCell(
                row, col, info.FirstFormula[0] == u'=' ? info.FirstFormula : u"=" + info.FirstFormula));
            // A formula that yields no boolean is taken as the expected value: its result as text
            // must equal the typed text exactly.
            ok = v.IsBoolean() ? v.AsBoolean() : U8(v.ToString()) == text;
        } catch (const std::exception &) {
            ok = false;
        }
        fXls->WriteCellValueOnSheet(1, row, col, xf, shown);
        break;
    }
    default:
        ok = true;
        break;
    }
    if (ok)
        return IDYES;
    std::string message = info.ErrorTitle.empty() ? std::string() : U8(info.ErrorTitle) + "\r\n";
    message += info.ErrorMessage.empty() ? std::string(DefaultValidationMessage) : U8(info.ErrorMessage);
    // The icon decides which answers are possible. A warning can be overridden with Yes, and its
    // default button is No. Information turns OK into IDYES and anything else into IDCANCEL. The
    // last form offers only retry and cancel, so the input can't be forced through.
    switch (info.ErrorIcon) {
    case dviWarning:
        return KvMessageBox(message + "\r\n続けますか？", "KvSheetReport",
                            MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
    case dviInformation:
        return KvMessageBox(message, "KvSheetReport", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK ? IDYES : IDCANCEL;
    default:
        return KvMessageBox(message, "KvSheetReport", MB_RETRYCANCEL | MB_ICONERROR);
    }
}

// Takes the open editor's content into the pending value of its cell. It returns the cell's index
// when the edit is finished, including after a cancel, and -1 when there was nothing to commit or
// the user has to correct the input. Navigate moves on only for an index.
int TFormExcel::CommitEditor() {
    if ((fMode != mdReal && fMode != mdUpdate) || !IsEditorVisible())
        return -1;
    if (fTarget == taTag) {
        if (fEditTag < 0)
            return -1;
        const TDynaTag &tag = fTagList[static_cast<size_t>(fEditTag)];
        TTagCache &cache = fslTagCache[static_cast<size_t>(tag.AIndex)].second;
        TDataValidationInfo info;
        if (cache.fId <= 0 || !UsableValidation(tag, info))
            return -1;
        double value = 0;
        std::string text;
        // Copied now because ShowEditors(false) resets fEditTag before the return.
        const int index = fEditTag;
        const int result = ValidateCellInput(tag.ARow, tag.ACol, value, text);
        // Retry and No keep the editor open with its text selected, so the user can type over it.
        if (result == IDRETRY || result == IDNO) {
            EditInputTag->lineEdit()->selectAll();
            EditInputTag->setFocus();
            return -1;
        }
        if (result == IDYES) {
            // Only the field that fits the tag's type is compared, though both are stored on a
            // change.
            const bool differs = cache.IsText() ? text != cache.fchgStr : value != cache.fchgDbl;
            if (differs) {
                cache.fchgStr = text;
                cache.fchgDbl = value;
                cache.fbChange = true;
                // In mdReal the value is written at once, and the live fields follow only if the
                // write succeeds. In mdUpdate it stays pending with fbChange set.
                if (fMode == mdReal && WriteTagValues({tag.AIndex})) {
                    cache.fDbl = cache.fchgDbl;
                    cache.fStr = cache.fchgStr;
                }
            }
            ShowEditors(false);
            if (differs)
                RefreshView(false);
            return index;
        }
        ShowEditors(false); // Cancel: the value is not taken
        return index;
    }
    if (fEditDB < 0 || !EditableDB(static_cast<size_t>(fEditDB)))
        return -1;
    const int index = fEditDB;
    TDynaDB &cell = fDBList[static_cast<size_t>(index)];
    bool differs = false;
    switch (cell.AType) {
    case tyText: {
        const std::string s = EditInputDB->text().toStdString();
        // The assignment inside the condition is intended: it keeps the result for the shared step
        // after the switch, here and in the other cases.
        if ((differs = s != cell.fchgStr))
            cell.fchgStr = cell.fchgText = s;
        break;
    }
    case tyMemo: {
        std::string s = MemoInputDB->toPlainText().toStdString();
        if ((differs = s != cell.fchgStr))
            cell.fchgStr = cell.fchgText = s;
        break;
    }
    case tyNum: {
        const double x = NumericInputDB->value();
        if ((differs = x != cell.fchgDbl)) {
            cell.fchgDbl = x;
            cell.fchgText = GeneralNumberText(x);
        }
        break;
    }
    case tyCheck: {
        const double x = CheckBoxInputDB->isChecked() ? 1 : 0;
        if ((differs = x != cell.fchgDbl)) {
            cell.fchgDbl = x;
            cell.fchgText = GeneralNumberText(x);
        }
        break;
    }
    case tyDate:
    case tyTime:
    case tyDateTime: {
        // A combined value is the day plus the day fraction: day 45000 at noon becomes 45000.5. A
        // time alone stays below 1.
        double x = 0;
        if (cell.AType == tyDate)
            x = SerialOf(DateInputDB->date());
        else if (cell.AType == tyTime)
            x = SerialOf(TimeInputDB->time());
        else
            x = SerialOf(DateInputDB->date()) + SerialOf(TimeInputDB->time());
        if ((differs = x != cell.fchgDateTime)) {
            cell.fchgDateTime = x;
            cell.fchgText = cell.AType == tyDate ? DateText(x) : cell.AType == tyTime ? TimeText(x) : DateTimeText(x);
        }
        break;
    }
    default:
        break;
    }
    // Shared by all types. A new value clears the earlier error mark. An unchanged cell leaves its
    // editor open, so hiding it is up to the caller.
    if (differs) {
        cell.fbChange = true;
        cell.fbError = false;
        ShowEditors(false);
        RefreshView(false);
    }
    return index;
}

void TFormExcel::EditInputTagKeyDown(bool tab, bool shift) {
    Navigate(tab, shift, true);
}

void TFormExcel::EditInputDBKeyDown(bool tab, bool shift) {
    Navigate(tab, shift, false);
}

// Commits the current cell, finds the next editable one in the chosen direction and opens it as a
// click would. Shift reverses the direction; tags chooses between the tag list and the database
// list.
void TFormExcel::Navigate(bool tab, bool shift, bool tags) {
    if (fMode != mdReal && fMode != mdUpdate)
        return;
    // Read before CommitEditor, which may hide the editors and reset both indexes to -1.
    const int from = tags ? fEditTag : fEditDB;
    if (CommitEditor() < 0 || from < 0)
        return;
    // CommitEditor leaves an unchanged database cell's editor visible, so it is closed here.
    ShowEditors(false);
    const int count = static_cast<int>(tags ? fTagList.size() : fDBList.size());
    auto editable = [&](int i) {
        return tags ? EditableTag(static_cast<size_t>(i)) : EditableDB(static_cast<size_t>(i));
    };
    auto rowOf = [&](int i) {
        return tags ? fTagList[static_cast<size_t>(i)].ARow : fDBList[static_cast<size_t>(i)].ARow;
    };
    auto colOf = [&](int i) {
        return tags ? fTagList[static_cast<size_t>(i)].ACol : fDBList[static_cast<size_t>(i)].ACol;
    };
    int target = -1;
    // idHorizontal walks the list for either key and idVertical goes by columns for either. With
    // idNone, Tab walks the list and the other key goes by columns.
    if (fInputDirection == idHorizontal || (fInputDirection == idNone && tab)) {
        for (int step = 1; step <= count && target < 0; ++step) {
            // Adding count before the second modulo keeps the index from going negative: with 5
            // cells, one step back from 0 gives -1, then 4. The last step comes back to the
            // starting cell, so a lone editable cell opens again.
            const int i = ((from + (shift ? -step : step)) % count + count) % count;
            if (editable(i))
                target = i;
        }
    } else {
        const int col = colOf(from), row = rowOf(from);
        // Looks first in the same column, below or above the current row. The first match in list
        // order wins, so it is the nearest row only if the list runs by rows.
        if (!shift) {
            for (int i = from + 1; i < count && target < 0; ++i)
                if (editable(i) && colOf(i) == col && rowOf(i) > row)
                    target = i;
        } else {
            for (int i = from - 1; i >= 0 && target < 0; --i)
                if (editable(i) && colOf(i) == col && rowOf(i) < row)
                    target = i;
        }
        const int width = fnrPrint.Right - fnrPrint.Left + 1;
        for (int moved = 1; target < 0 && moved <= width; ++moved) {
            // Wraps around the columns of fnrPrint. With columns 2 to 5, going forward from 5
            // gives offset 4 % 4 = 0, column 2; going back from 2 gives offset 3, column 5. When
            // moved reaches width the starting column itself is searched.
            const int c = fnrPrint.Left + (((col - fnrPrint.Left) + (shift ? -moved : moved)) % width + width) % width;
            if (!shift) {
                // A new column is entered at its first cell in list order when going forward and
                // at its last when going back.
                for (int i = 0; i < count && target < 0; ++i)
                    if (editable(i) && colOf(i) == c)
                        target = i;
            } else {
                for (int i = count - 1; i >= 0 && target < 0; --i)
                    if (editable(i) && colOf(i) == c)
                        target = i;
            }
        }
    }
    if (target < 0)
        return;
    const TCellRect &box =
        tags ? fTagList[static_cast<size_t>(target)].ARect : fDBList[static_cast<size_t>(target)].ARect;
    // The box's top left corner lies inside it, since TCellRect::Contains includes the left and
    // top edges. The offset turns sheet coordinates into bitmap ones, as in PlaceEditor.
    ImageExcelMouseDown(box.Left - fImageRect.Left, box.Top - fImageRect.Top, shift);
}

} // namespace sheet
