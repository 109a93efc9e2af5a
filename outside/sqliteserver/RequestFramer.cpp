// Quote tracking of TRequestFramer: SQL doubles a quote inside a literal ('it''s'), which
// reads as leaving and re-entering the literal, so a toggle per quote character suffices.
#include "outside/sqliteserver/RequestFramer.h"

bool TRequestFramer::Feed(const char *data, size_t length, std::vector<std::string> &requests) {
    for (size_t i = 0; i < length; ++i) {
        char c = data[i];
        if (FQuote) {
            if (c == FQuote)
                FQuote = 0;
        } else if (c == '\'' || c == '"' || c == '`') {
            FQuote = c;
        } else if (c == '[') {
            FQuote = ']';
        } else if (c == ';') {
            requests.push_back(std::move(FPending));
            FPending.clear();
            continue;
        }
        FPending += c;
        if (FPending.size() > MaxRequestBytes)
            return false;
    }
    return true;
}
