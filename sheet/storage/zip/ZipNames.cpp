// Part-name helpers and DOS time stamps.
#include "sheet/storage/zip/ZipNames.h"

#include <algorithm>

namespace sheet {

// Converts between part names and entry names by handling the leading slash, and packs or unpacks
// DOS time stamps with plain arithmetic on their bit fields.
std::u16string ZipPartNameToEntryName(std::u16string_view partName) {
    if (!partName.empty() && partName[0] == u'/')
        partName.remove_prefix(1);
    return std::u16string(partName);
}

std::u16string ZipEntryNameToPartName(std::u16string_view name) {
    if (!name.empty() && name[0] == u'/')
        return std::u16string(name);
    return u"/" + std::u16string(name);
}

std::u16string GetPartExtension(std::u16string_view name) {
    std::size_t dot = name.rfind(u'.');
    // A name without a dot is returned whole.
    return std::u16string(dot == std::u16string_view::npos ? name : name.substr(dot + 1));
}

std::u16string GetRelsPartName(std::u16string_view partName) {
    std::u16string entry = ZipPartNameToEntryName(partName);
    std::size_t slash = entry.rfind(u'/');
    std::size_t fileStart = slash == std::u16string::npos ? 0 : slash + 1;
    return entry.substr(0, fileStart) + u"_rels/" + entry.substr(fileStart) + u".rels";
}

TDateTime DosDateTimeToDateTime(std::uint16_t date, std::uint16_t time) {
    int year = 1980 + date / 512;
    int month = (date / 32) % 16;
    month = month == 0 ? 1 : std::min(month, 12);
    // For 30 February 2024 the date is 44 * 512 + 2 * 32 + 30 = 22622; the day is cut to 29.
    int day = std::clamp(date % 32, 1, DaysInMonth(year, month));
    // 0xC000 is 24 * 2048, the first value whose hour field exceeds 23.
    int hour = time >= 0xC000 ? 23 : time / 2048;
    int minute = std::min((time / 32) % 64, 59);
    int second = std::min(2 * (time % 32), 59);
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second);
}

std::uint16_t DosDate(int year, int month, int day) {
    // The seven year bits hold 1980 to 2107.
    return static_cast<std::uint16_t>(day + 32 * month + 512 * (year - 1980));
}

std::uint16_t DosTime(int hour, int minute, int second) {
    // Seconds are stored in steps of two, so 59 reads back as 58.
    return static_cast<std::uint16_t>(second / 2 + 32 * minute + 2048 * hour);
}

} // namespace sheet
