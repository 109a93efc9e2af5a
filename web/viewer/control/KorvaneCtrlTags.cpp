// Tag access of the control interface: server and user tags by identifier (their position in
// the table) or by name, the user tag puts with their UserTagChange event, and the event
// definitions of the document.
#include "web/viewer/control/KorvaneCtrl.h"

#include "platform/system/CodePage.h"
#include "web/viewer/model/expr/TagValueTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Resolves a tag to its position in the user or server table, checks that position in one place,
// and reads or writes the entry found there. A failed lookup gives position -1, which the range
// check turns into a null entry, so bad names and ids end as empty results or ignored puts. User
// tags are read from their second value, server tags from the current one. Puts store first and
// fire the UserTagChange event last, so a handler that reads the tag back gets the new value.
constexpr size_t MaxUserText = 255;
constexpr size_t MaxVariantText = 64;

int32_t PositionOf(TagValueTable *table, const std::string &name) {
    if (!table)
        return -1;
    TagValueEntry *entry = table->Find(name);
    if (!entry)
        return -1;
    // Compares addresses to turn the found entry into its position. The stored FIndex would not
    // do, since for server tags it holds the id the server gave.
    for (int32_t i = 0; i < table->Count(); ++i)
        if (&table->At(i) == entry)
            return i;
    return -1;
}

bool IsText(const TagValueEntry &entry) {
    return entry.FValueType == kTextValueType;
}

// The tag a VARIANT names: a position (integers, truncated reals) or a name.
int32_t VariantPosition(TagValueTable *table, const TVariant &tag) {
    switch (tag.Type()) {
    case TVarType::Int16:
    case TVarType::Int32:
    case TVarType::Int64:
        return static_cast<int32_t>(tag.AsInt64());
    case TVarType::Single:
    case TVarType::Double: {
        // 2.9 names position 2. The limit of 2^31 keeps the cast to int32_t defined; NaN, infinity
        // and larger values give -1, which matches no tag.
        double v = std::trunc(tag.AsDouble());
        return std::isfinite(v) && std::fabs(v) < 2147483648.0 ? static_cast<int32_t>(v) : -1;
    }
    case TVarType::Text:
        return PositionOf(table, tag.AsText());
    default:
        return -1;
    }
}
} // namespace

TagValueEntry *CKorvaneCtrl::UserTagAt(int32_t id) const {
    // The pointer leads into the table itself, so it must not be kept past AdoptScreenTables,
    // which replaces the table.
    return FUserTags && id >= 0 && id < FUserTags->Count() ? &FUserTags->At(id) : nullptr;
}

TagValueEntry *CKorvaneCtrl::ServerTagAt(int32_t id) const {
    return FServerTags && id >= 0 && id < FServerTags->Count() ? &FServerTags->At(id) : nullptr;
}

int32_t CKorvaneCtrl::GetUserTagCount() const {
    // -1 says there is no table, 0 that the table is empty.
    return FUserTags ? FUserTags->Count() : -1;
}

int32_t CKorvaneCtrl::GetPLCTagCount() const {
    return FServerTags ? FServerTags->Count() : -1;
}

int32_t CKorvaneCtrl::UserTagToID(const std::string &name) {
    return PositionOf(FUserTags.get(), name);
}

std::string CKorvaneCtrl::UserTagToName(int32_t id) {
    TagValueEntry *entry = UserTagAt(id);
    return entry ? entry->FName : std::string();
}

int32_t CKorvaneCtrl::UserCount(int32_t eventId) {
    // -1 stands for an unknown event, which keeps it apart from an event with no users, which
    // gives 0.
    return eventId >= 0 && eventId < GetEventCount()
               ? static_cast<int32_t>(FEventList[static_cast<size_t>(eventId)].Users.size())
               : -1;
}

std::string CKorvaneCtrl::EventData(int32_t eventId) {
    return eventId >= 0 && eventId < GetEventCount() ? FEventList[static_cast<size_t>(eventId)].Text : std::string();
}

std::string CKorvaneCtrl::UserData(int32_t eventId, int32_t userId) {
    if (eventId < 0 || eventId >= GetEventCount())
        return std::string();
    const std::vector<std::string> &users = FEventList[static_cast<size_t>(eventId)].Users;
    return userId >= 0 && static_cast<size_t>(userId) < users.size() ? users[static_cast<size_t>(userId)]
                                                                     : std::string();
}

int16_t CKorvaneCtrl::PLCTagType(int32_t id) {
    TagValueEntry *entry = ServerTagAt(id);
    return entry ? entry->FValueType : int16_t{-1};
}

int16_t CKorvaneCtrl::UserTagType(int32_t id) {
    TagValueEntry *entry = UserTagAt(id);
    return entry ? entry->FValueType : int16_t{-1};
}

double CKorvaneCtrl::PLCTagNum(int32_t id) {
    TagValueEntry *entry = ServerTagAt(id);
    // 0.0 is also the answer for an unknown id and for a text tag; PLCTagType tells these cases
    // from a real zero.
    return entry && !IsText(*entry) ? entry->FCurrentNumber : 0.0;
}

std::string CKorvaneCtrl::PLCTagText(int32_t id) {
    TagValueEntry *entry = ServerTagAt(id);
    return entry && IsText(*entry) ? entry->FCurrentText : std::string();
}

std::string CKorvaneCtrl::GetUserTagText(int32_t id) {
    TagValueEntry *entry = UserTagAt(id);
    // Reads the second text, the one field that both text puts write; SetUserTagValue leaves the
    // current text alone.
    return entry && IsText(*entry) ? entry->FSecondText : std::string();
}

double CKorvaneCtrl::GetUserTagNum(int32_t id) {
    TagValueEntry *entry = UserTagAt(id);
    return entry && !IsText(*entry) ? entry->FSecondNumber : 0.0;
}

void CKorvaneCtrl::FireUserTagChange(int16_t mode, int32_t id, const TagValueEntry &entry) {
    // The third argument tells the handler which half counts: 1 for text, 0 for a number. The
    // other half is sent as zero or empty, and the length is in bytes.
    if (IsText(entry))
        Fire("UserTagChange", mode, id, int16_t{1}, 0.0, entry.FSecondText,
             static_cast<int16_t>(entry.FSecondText.size()));
    else
        Fire("UserTagChange", mode, id, int16_t{0}, entry.FSecondNumber, std::string(), int16_t{0});
}

void CKorvaneCtrl::SetUserTagNum(int32_t id, double value) {
    // Comes before the checks, so even a put that changes nothing marks the control as modified.
    MarkModified();
    TagValueEntry *entry = UserTagAt(id);
    // Putting the same number again stops here and fires no event, which also ends a handler that
    // puts back the value it was just told. NaN equals nothing, itself included, so it gets
    // through each time.
    if (!entry || IsText(*entry) || entry->FCurrentNumber == value)
        return;
    entry->FCurrentNumber = entry->FSecondNumber = value;
    // Listeners take over the new value before the event goes out.
    if (OnValuesApplied)
        OnValuesApplied();
    FireUserTagChange(0, id, *entry);
}

void CKorvaneCtrl::SetUserTagText(int32_t id, std::string value) {
    MarkModified();
    TagValueEntry *entry = UserTagAt(id);
    // Shortened before the comparison, since the stored text is short as well: otherwise putting
    // the same overlong text twice would count as a change.
    value = Utf8Prefix(value, MaxUserText);
    if (!entry || !IsText(*entry) || entry->FCurrentText == value)
        return;
    entry->FCurrentText = entry->FSecondText = value;
    if (OnValuesApplied)
        OnValuesApplied();
    FireUserTagChange(0, id, *entry);
}

TVariant CKorvaneCtrl::GetUserTagValue(TVariant tag) {
    TagValueEntry *entry = UserTagAt(VariantPosition(FUserTags.get(), tag));
    if (!entry)
        return TVariant();
    return IsText(*entry) ? TVariant(entry->FSecondText) : TVariant(entry->FSecondNumber);
}

// Unlike the two typed puts, this one does not compare with the old value, so it fires the event
// even if nothing changed.
void CKorvaneCtrl::SetUserTagValue(TVariant tag, TVariant value) {
    MarkModified();
    int32_t id = VariantPosition(FUserTags.get(), tag);
    TagValueEntry *entry = UserTagAt(id);
    if (!entry)
        return;
    bool isNumber = value.Type() == TVarType::Int16 || value.Type() == TVarType::Int32 ||
                    value.Type() == TVarType::Int64 || value.Type() == TVarType::Single ||
                    value.Type() == TVarType::Double;
    // A value that is neither number nor text counts as 0, so it sets a number tag to 0 and a text
    // tag to "0".
    double number = isNumber ? value.AsDouble() : 0.0;
    // The limit here is the smaller one, and it applies before the text is turned into a number as
    // well.
    std::string text = value.Type() == TVarType::Text ? Utf8Prefix(value.AsText(), MaxVariantText) : std::string();
    if (IsText(*entry)) {
        if (value.Type() != TVarType::Text) {
            // The whole part of any finite number, even one past an int; no digits for NaN or inf.
            char digits[400] = "";
            // 12.9 gives "12". Adding 0.0 turns a negative zero into a plain one, so -0.4 gives
            // "0" and not "-0". The largest double has 309 digits, which the buffer holds with
            // sign and end mark.
            if (std::isfinite(number))
                std::snprintf(digits, sizeof digits, "%.0f", std::trunc(number) + 0.0);
            text = digits;
        }
        entry->FSecondText = text;
    } else {
        // Text is read up to the first character that does not fit a number: "12.5abc" gives 12.5,
        // and "abc" gives 0.
        entry->FCurrentNumber = entry->FSecondNumber =
            value.Type() == TVarType::Text ? std::atof(text.c_str()) : number;
    }
    // The objects follow with the next animation tick.
    FireUserTagChange(0, id, *entry);
}

TVariant CKorvaneCtrl::GetPLCTagValue(TVariant tag) {
    TagValueEntry *entry = ServerTagAt(VariantPosition(FServerTags.get(), tag));
    // An empty variant marks an unknown tag, where PLCTagNum could only answer 0.0.
    if (!entry)
        return TVariant();
    return IsText(*entry) ? TVariant(entry->FCurrentText) : TVariant(entry->FCurrentNumber);
}

int32_t CKorvaneCtrl::PLCTagToID(const std::string &name) {
    return PositionOf(FServerTags.get(), name);
}

std::string CKorvaneCtrl::PLCTagtoName(int32_t id) {
    TagValueEntry *entry = ServerTagAt(id);
    return entry ? entry->FName : std::string();
}
