// Renaming the tags and variables a screen object refers to: one name by its parts, as a whole,
// by a replaced text or by renumbering, every reference of one expression text, and every
// expression text of the object.
#include "web/viewer/model/CData.h"

#include "web/viewer/model/SplitTagName.h"

#include <cstdio>

namespace {

// A missing part reads as empty, which callers treat as nothing to replace. The static string
// keeps the returned reference valid.
const std::string &Part(const std::vector<std::string> &parts, size_t i) {
    static const std::string none;
    return i < parts.size() ? parts[i] : none;
}

void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
    // An empty search text matches at every position, so the loop would not end.
    if (from.empty())
        return;
    // The search resumes after the inserted text, so replacing "a" by "aa" does not find its own
    // result again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The first run of digits becomes the number, zero-padded to the run's width.
void Renumber(std::string &name, int number) {
    // Pump007 with number 12 becomes Pump012; a number wider than the run, such as 1234, gives
    // Pump1234.
    const size_t first = name.find_first_of("0123456789");
    if (first == std::string::npos)
        return;
    size_t last = name.find_first_not_of("0123456789", first);
    if (last == std::string::npos)
        last = name.size();
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(last - first), number);
    name.replace(first, last - first, digits);
}

} // namespace

// Modes 0 and 2 treat the name as a tag, setting single parts or replacing text in it. Modes 1 and
// 3 set or edit a whole name, and from 1000 up the mode carries the new number plus 1000.
int CData::RenameTagName(std::string &name, const std::vector<std::string> &names,
                         const std::vector<std::string> &newParts, int mode) {
    const std::string before = name;
    // The loop goes on after a match, so a later entry is compared with the name as already
    // changed.
    for (const std::string &entry : names) {
        if (mode == 0 || mode == 2) {
            std::string parts[4], suffix;
            const bool split = SplitTagName(name, parts[0], parts[1], parts[2], parts[3], suffix);
            // The entries are compared with the suffix added, so a reference matches whatever its
            // suffix, which is kept.
            if ((mode == 0 && !split) || name != entry + suffix)
                continue;
            if (mode == 2) {
                ReplaceAll(name, Part(newParts, 0), Part(newParts, 1));
                continue;
            }
            // Empty new parts keep the old ones: parts A, B, C, D with only a fourth new part E
            // give A$B.C$E and the suffix.
            for (size_t i = 0; i < 4; ++i)
                if (!Part(newParts, i).empty())
                    parts[i] = Part(newParts, i);
            name = parts[0] + "$" + parts[1] + "." + parts[2] + "$" + parts[3] + suffix;
        } else if (name == entry) {
            if (mode == 1)
                name = Part(newParts, 0);
            else if (mode == 3)
                ReplaceAll(name, Part(newParts, 0), Part(newParts, 1));
            else if (mode >= 1000)
                Renumber(name, mode - 1000);
        }
    }
    // Compared with the starting name, so changes that cancel out count as none.
    return name != before ? 1 : 0;
}

int CData::RenameInExpression(std::string &text, const std::vector<std::string> &names,
                              const std::vector<std::string> &newParts, int mode, std::vector<std::string> *undo) {
    // Tag modes rename only references in square brackets, the other modes only those in braces;
    // the other kind is copied as it stands.
    const bool tags = mode == 0 || mode == 2;
    const char open = tags ? '[' : '{', close = tags ? ']' : '}';
    std::string rebuilt;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        // A string literal holds no references.
        const char stop = c == '"' ? '"' : c == open ? close : '\0';
        const size_t end = stop ? text.find(stop, i + 1) : std::string::npos;
        // An opening sign without its closing one is copied as a plain character, and the scan
        // goes on right behind it.
        if (!stop || end == std::string::npos) {
            rebuilt += c;
            ++i;
            continue;
        }
        if (c == '"') {
            rebuilt.append(text, i, end + 1 - i);
        } else {
            std::string name = text.substr(i + 1, end - i - 1);
            RenameTagName(name, names, newParts, mode);
            rebuilt += open + name + close;
        }
        i = end + 1;
    }
    if (rebuilt == text)
        return 0;
    // The old text is saved only when something changed, and before it is overwritten.
    if (undo)
        undo->push_back(text);
    text = std::move(rebuilt);
    return 1;
}

// The undo list receives old texts in the order of the visits below, without a note of where each
// belongs, so changing this order changes the list.
void CData::RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts,
                                 int mode, std::vector<std::string> *undo) {
    const auto rename = [&](std::string &text) { RenameInExpression(text, names, newParts, mode, undo); };
    // The casts give the different record types one common pointer type for the list; absent
    // records are null and skipped.
    for (RangedExpression *r :
         {static_cast<RangedExpression *>(FMoveY.get()), static_cast<RangedExpression *>(FMoveX.get()),
          static_cast<RangedExpression *>(FScaleX.get()), static_cast<RangedExpression *>(FScaleY.get()),
          static_cast<RangedExpression *>(FRotation.get())})
        if (r) {
            rename(r->FExpression);
            rename(r->FMaximumText);
            rename(r->FMinimumText);
        }
    // Starts at 1, so the condition of entry 0 is never renamed.
    if (FStateList)
        for (size_t i = 1; i < FStateList->FEntries.size(); ++i)
            rename(FStateList->FEntries[i].FCondition);
    if (FMarker)
        rename(FMarker->FExpression);
    if (ActionData *d = FTouchAction.FData.get()) {
        rename(d->FTarget);
        rename(d->FMaximumText);
        rename(d->FMinimumText);
        // An extra not marked as an expression keeps its text, even if it contains brackets.
        if (d->FExtra1IsExpression)
            rename(d->FExtra1);
        if (d->FExtra2IsExpression)
            rename(d->FExtra2);
        rename(d->FEnableCondition);
        for (ActionEntry &e : d->FEntries) {
            rename(e.FText1);
            rename(e.FText2);
        }
    }
    if (IdentityLink *link = FIdentity.FLinkPart.get())
        for (std::string &expression : link->FExpressions)
            rename(expression);
}
