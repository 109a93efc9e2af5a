// Template expansion of the alarm pages.
#include "web/server/gate/AlarmTemplate.h"

#include "platform/system/XmlText.h"

namespace {

// Longer tag names are cut to this length before the lookup; the text still continues after the
// real closing bracket.
constexpr size_t MaxTagBytes = 255;
const std::string RowsTag = "TABLE_ROWS ";
const std::string RowsEnd = "<#TABLE_ROWS>";

} // namespace

// Makes one pass from left to right. Inserted values are not scanned again, so "<#A>" with the
// value "<#B>" yields "<#B>". A tag without a field vanishes, and an unclosed "<#" is copied as it
// stands.
std::string ExpandTemplate(const std::string &text, const TAlarmFields &fields, const TAlarmRowProducer &rows) {
    std::string out;
    size_t at = 0;
    for (;;) {
        size_t open = text.find("<#", at);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            return out;
        }
        size_t close = text.find('>', open + 2);
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            return out;
        }
        out.append(text, at, open - at);
        std::string tag = text.substr(open + 2, std::min(close - open - 2, MaxTagBytes));
        at = close + 1;
        if (tag.compare(0, RowsTag.size(), RowsTag) != 0) {
            if (auto field = fields.find(tag); field != fields.end())
                out += field->second;
            continue;
        }
        size_t end = text.find(RowsEnd, at);
        if (end == std::string::npos)
            return text;
        std::string block = text.substr(at, end - at);
        // Without a producer the whole block is dropped.
        if (rows) {
            TAlarmFields row;
            for (int n = 0;; ++n) {
                row.clear();
                if (!rows(n, row))
                    break;
                // A row sees only its own fields, so a page-wide tag inside the block expands to
                // nothing. The null producer means blocks do not nest.
                out += ExpandTemplate(block, row, nullptr);
            }
        }
        at = end + RowsEnd.size();
    }
}

std::string EscapeHtml(const std::string &text) {
    return XmlEscaped(text, true);
}
