// What the properties of a comment give its note: the box's text and text layout, whether it
// shows, its name, alternative text, fill and line.
#pragma once

#include <cstdint>

namespace sheet {

// NOTE flag of a comment shown all the time rather than on pointing at its cell.
inline constexpr std::uint16_t NoteShownFlag = 0x0002;

class TCommentProperties;
class TNoteRecord;
struct TRichString;

void ApplyCommentProperties(TNoteRecord &note, const TRichString &text, const TCommentProperties &properties);

} // namespace sheet
