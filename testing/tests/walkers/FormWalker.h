// The form walkers behind the text-fit walk: each program makes the forms of one family of the
// suite (families whose type names clash live in programs of their own), shows each headless and
// prints every widget whose text does not fit. "--list" prints the class names it makes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;

using TFormMaker = std::function<std::unique_ptr<QWidget>()>;
using TFormTable = std::vector<std::pair<std::string, TFormMaker>>;

template <class F, class... A> TFormMaker MakeForm(A... args) {
    return [=] { return std::unique_ptr<QWidget>(std::make_unique<F>(args...)); };
}

// Output: "form NAME" for each form, then "  CLASS NAME "TEXT": needs N px more" for each overflow.
// "--bad-numbers FOLDER" instead types "abc", then "1e999", into each editable field of each
// dialog with an OK button and presses OK in the dialog's own loop, one fresh dialog per field,
// working in FOLDER; it prints "form NAME" for each such dialog, then "  (as made): OUTCOME"
// for OK pressed on the untouched dialog, then one line per field:
// "  FIELD TEXT: " then "accepted", "refused "MESSAGE"" or "refused silently" (still open),
// "closed after "MESSAGE"", "not shown" or "exception WHAT". A line cut short is a crash.
int RunFormWalk(int argc, char **argv, const TFormTable &forms);
