// Layout: labels at x 10, inputs of 150 x 25 pixels in two columns 170 apart, lines 30 pixels
// apart, OK and Cancel under the last line. A label wider than the room before the inputs moves
// both input columns right, and an input whose text needs more room widens them, so no text is
// clipped.
#include "sheet/report/data/DialogQuery.h"

#include "platform/system/DateTime.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

constexpr int DesignWidth = 489;
constexpr int DesignHeight = 309;
constexpr int InputWidth = 150;
constexpr int InputHeight = 25;
// Day 0 of TDateTime, whose whole part counts days from here and whose fraction is the part of the
// day gone by: 2.75 is 1900-01-01 18:00.
const QDate DayZero(1899, 12, 30);

QDate ToDate(TDateTime t) {
    return DayZero.addDays(static_cast<qint64>(std::floor(t)));
}

// Scales the fraction to the 86400000 milliseconds of a day, so 0.75 becomes 64800000, or 18:00.
// Rounding rather than cutting keeps a time stored a hair below its true value from showing a
// second too early.
QTime ToTime(TDateTime t) {
    const double fraction = t - std::floor(t);
    return QTime(0, 0).addMSecs(static_cast<int>(std::llround(fraction * 86400000.0)) % 86400000);
}

} // namespace

TDialogQuery::TDialogQuery(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("DialogQuery"));
    setFixedSize(DesignWidth, DesignHeight);
}

TDialogQuery::~TDialogQuery() = default;

// The floor drops the time of day, so a date-time or time input without an initial value of its
// own starts at 00:00:00.
TDateTime TDialogQuery::Today() const {
    return std::floor(fClock ? fClock() : ::Now());
}

// Also usable before the message label exists: the text is then only kept in FLastError, and Init
// shows it once the label is made. An empty text hides the label.
void TDialogQuery::ShowError(const std::string &text) {
    FLastError = text;
    if (!FError)
        return;
    FError->setText(QString::fromStdString(text));
    FError->setVisible(!text.empty());
}

// The order matters: the script runs first so that the initial expressions can call its functions,
// the inputs come next, and DO_OK runs last because it may read them. ACore is kept by pointer and
// must outlive the use of this dialog, as GetParam and RunDoOk go back to it.
bool TDialogQuery::Init(TQueryDefinition &ACore) {
    fCore = &ACore;
    fLua.reset();
    // FMade holds the widgets of the previous Init, the message label among them, so the pointers
    // to them in FError and fQueryCon are cleared below before anything can follow them.
    for (QWidget *w : FMade)
        delete w;
    FMade.clear();
    FError = nullptr;
    FLastError.clear();
    for (auto &line : fQueryCon)
        line = {nullptr, nullptr};
    bool ok = true;
    // Without a script there is no Lua state: initial expressions are then ignored, and RunDoOk
    // succeeds with an empty query.
    if (!ACore.fScript.empty()) {
        fLua = std::make_unique<TMyLua>();
        fLua->fCore = &ACore;
        fLua->fClock = fClock;
        // The way back from Lua: KX9_VAR in the script ends in GetParam, which reads the live
        // inputs. While the script itself loads no input exists yet, so KX9_VAR gives nil there.
        fLua->fNotify = [this](int rr, int cc, std::string &str, double &dbl) { return GetParam(rr, cc, str, dbl); };
        // A script that fails to load does not stop the form from being built; ok only makes Init
        // return false at the end, with the message on show.
        if (!fLua->DoString(ACore.fScript, "QUERY_FUNCTION")) {
            FLastError = fLua->LastError();
            ok = false;
        }
    }
    setWindowTitle(QString::fromStdString(ACore.fCaption));
    // fQueryCon has room for MaxQueryLines lines, so definition lines beyond that get no widgets.
    const int n = std::min<int>(static_cast<int>(ACore.fLines.size()), MaxQueryLines);
    const QFontMetrics metrics(font());
    std::vector<QLabel *> labels;
    int widest = 0;
    for (int r = 0; r < n; ++r) {
        auto *label = new QLabel(QString::fromStdString(ACore.fLines[static_cast<size_t>(r)].fStr[1]), this);
        label->resize(label->sizeHint().expandedTo(QSize(metrics.horizontalAdvance(label->text()), 0)));
        label->move(10, 10 + 30 * r + (InputHeight - label->height()) / 2);
        widest = std::max(widest, label->width());
        labels.push_back(label);
        FMade.push_back(label);
    }
    // With labels up to 110 pixels wide the inputs start at 130; a widest label of 200 moves them
    // to 10 + 200 + 10 = 220.
    FInputLeft = std::max(130, 10 + widest + 10);
    for (int r = 0; r < n; ++r) {
        // CreateQueryInput reports a failure only by setting FLastError, so a change of that text
        // is the sign of one.
        const std::string before = FLastError;
        // Inputs are made line by line, left before right, so an expression that calls KX9_VAR can
        // read the inputs made before its own, and gets nil for later ones.
        CreateQueryInput(r, 0);
        CreateQueryInput(r, 1);
        ok = ok && FLastError == before;
    }
    // Inputs whose own text needs more room than 150 pixels widen both columns.
    int inputWidth = InputWidth;
    for (const auto &line : fQueryCon)
        for (QWidget *input : line)
            if (input)
                inputWidth = std::max(inputWidth, input->sizeHint().width());
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 2; ++c)
            if (QWidget *input = fQueryCon[static_cast<size_t>(r)][static_cast<size_t>(c)])
                input->setGeometry(FInputLeft + (inputWidth + 20) * c, 10 + 30 * r, inputWidth,
                                   std::max(InputHeight, input->sizeHint().height()));
    // Room for both columns, the gap of 20 and a margin of 10. Inputs of 150 starting at 130 need
    // 460, so the design width of 489 stays; inputs of 200 need 560 and widen the form.
    const int width = std::max(DesignWidth, FInputLeft + 2 * inputWidth + 20 + 10);
    const int y = 10 + 30 * n;
    const int buttonWidth = std::max({80, metrics.horizontalAdvance(QStringLiteral("Cancel")) + 24,
                                      metrics.horizontalAdvance(QStringLiteral("OK")) + 24});
    const int buttonHeight = std::max(25, metrics.height() + 10);
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    // Placed from the right edge: at a width of 489 with buttons of 80, OK starts at 279 and
    // Cancel at 369, 10 pixels after OK ends.
    okButton->setGeometry(width - 50 - 2 * buttonWidth, y + 10, buttonWidth, buttonHeight);
    connect(okButton, &QPushButton::clicked, this, [this] { OnClick(1); });
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(width - 40 - buttonWidth, y + 10, buttonWidth, buttonHeight);
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnClick(0); });
    okButton->setDefault(true);
    FMade.push_back(okButton);
    FMade.push_back(cancelButton);
    FError = new QLabel(this);
    FError->setStyleSheet(QStringLiteral("color: #b00000"));
    FError->setWordWrap(true);
    FError->setGeometry(10, y + 10 + buttonHeight + 6, width - 20, metrics.height() * 2 + 4);
    FMade.push_back(FError);
    setFixedSize(width, y + 80);
    // Errors from the script and the expressions arose before the label was made and become
    // visible only here.
    ShowError(FLastError);
    if (!ok) {
        // DO_OK is not run after a failure, and a query left from an earlier run is cleared so
        // that the loader cannot take it for this one.
        ACore.fQuery = TReportQuery();
        return false;
    }
    if (!RunDoOk())
        return false;
    return true;
}

// Input c of a line takes its variable name from text 2 or 4 and its expression from text 3 or 5.
// An input without a name is not made.
void TDialogQuery::CreateQueryInput(int r, int c) {
    const TQueryLine &line = fCore->fLines[static_cast<size_t>(r)];
    const std::string &name = line.fStr[static_cast<size_t>(2 + 2 * c)];
    const std::string &expression = line.fStr[static_cast<size_t>(3 + 2 * c)];
    fQueryCon[static_cast<size_t>(r)][static_cast<size_t>(c)] = nullptr;
    if (name.empty() || line.fType == TQueryLineType::tySkip || line.fType == TQueryLineType::tyNone)
        return;
    std::string text;
    TDateTime value = Today();
    if (!expression.empty() && fLua) {
        // The expression is wrapped in a function that each input redefines. The line break before
        // "end" keeps an expression that closes with a Lua comment from swallowing it.
        if (fLua->DoString("function exp001()\r\nreturn " + expression + "\r\nend", "exp001") && fLua->Call("exp001")) {
            text = fLua->ResultText();
            bool isNumber = false;
            const double v = fLua->ResultNumber(isNumber);
            // A date input takes only a date-time a calendar holds.
            const bool dateInput = line.fType == TQueryLineType::tyDate || line.fType == TQueryLineType::tyDateTime ||
                                   line.fType == TQueryLineType::tyTime;
            // A number outside the date-time range leaves value at today. That is an error only
            // for date and time inputs, since text and number inputs show the text of the result.
            if (isNumber && IsDateTimeInRange(v))
                value = v;
            else if (isNumber && dateInput && FLastError.empty())
                FLastError = "The initial value of " + name + " (" + expression + ") is no date-time: " + text;
        } else if (FLastError.empty()) {
            FLastError = "The initial value of " + name + " (" + expression + ") failed: " + fLua->LastError();
        }
    }
    QWidget *input = nullptr;
    switch (line.fType) {
    case TQueryLineType::tyText:
    case TQueryLineType::tyNum:
        input = new QLineEdit(QString::fromStdString(text), this);
        break;
    case TQueryLineType::tyDate: {
        auto *edit = new QDateEdit(ToDate(value), this);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
        input = edit;
        break;
    }
    case TQueryLineType::tyDateTime: {
        auto *edit = new QDateTimeEdit(QDateTime(ToDate(value), ToTime(value)), this);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        input = edit;
        break;
    }
    case TQueryLineType::tyTime: {
        auto *edit = new QTimeEdit(ToTime(value), this);
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        input = edit;
        break;
    }
    default:
        return;
    }
    input->setObjectName(QString::fromStdString(name));
    fQueryCon[static_cast<size_t>(r)][static_cast<size_t>(c)] = input;
    FMade.push_back(input);
}

// Returns 2 when a value was read and 0 otherwise, which includes date-time and time inputs. The
// casts rely on CreateQueryInput having chosen the widget by the same fType, so a line's type must
// not change after Init.
int TDialogQuery::GetParam(int rr, int cc, std::string &str, double &dbl) {
    str.clear();
    dbl = 0;
    if (!fCore || rr < 0 || rr >= static_cast<int>(fCore->fLines.size()) || rr >= MaxQueryLines || cc < 0 || cc > 1)
        return 0;
    QWidget *input = fQueryCon[static_cast<size_t>(rr)][static_cast<size_t>(cc)];
    if (!input)
        return 0;
    switch (fCore->fLines[static_cast<size_t>(rr)].fType) {
    case TQueryLineType::tyText:
    case TQueryLineType::tyNum:
        str = static_cast<QLineEdit *>(input)->text().toStdString();
        return 2;
    case TQueryLineType::tyDate:
        // Whole days since day 0, the form the script's date functions work with: 1900-01-01 gives
        // 2.
        dbl = static_cast<double>(DayZero.daysTo(static_cast<QDateEdit *>(input)->date()));
        return 2;
    default:
        return 0;
    }
}

bool TDialogQuery::RunDoOk() {
    if (!fCore)
        return false;
    if (!fLua) {
        fCore->fQuery = TReportQuery();
        return true;
    }
    // DO_OK's results gather in a local query, so values read before a bad one never reach fCore.
    TReportQuery query;
    // A failing DO_OK leaves no query text: its message is shown, never run as SQL.
    if (!fLua->Call("DO_OK") || !fLua->ResultQuery(query)) {
        fCore->fQuery = TReportQuery();
        ShowError("DO_OK failed: " + fLua->LastError());
        return false;
    }
    fCore->fQuery = std::move(query);
    ShowError(std::string());
    return true;
}

// Cancel runs DO_OK as well but closes the dialog whatever comes of it; OK closes only when it
// succeeded.
void TDialogQuery::OnClick(int tag) {
    const bool ran = RunDoOk();
    if (tag == 1 && !ran)
        return; // stays open with the message
    done(tag == 1 ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace sheet
