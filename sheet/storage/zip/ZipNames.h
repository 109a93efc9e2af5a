// Package part names and zip entry names: part names are absolute ("/xl/workbook.xml"), entry
// names are the same without the leading "/". Also the DOS date and time of the entry records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/DateTime.h"

namespace sheet {

std::u16string ZipPartNameToEntryName(std::u16string_view partName);
std::u16string ZipEntryNameToPartName(std::u16string_view name);
std::u16string GetPartExtension(std::u16string_view name);
// "/xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::u16string GetRelsPartName(std::u16string_view partName);

// Out-of-range fields are clamped (a 30 February becomes the 29th or 28th) rather than refused,
// so one odd time stamp cannot make a whole archive unreadable.
TDateTime DosDateTimeToDateTime(std::uint16_t date, std::uint16_t time);
std::uint16_t DosDate(int year, int month, int day);
std::uint16_t DosTime(int hour, int minute, int second);

} // namespace sheet
