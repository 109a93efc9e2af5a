#include "mail/common/MailAddress.h"

std::string ExtractAddress(const std::string &line) {
    std::string text = line;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (!text.empty() && text.back() == '>') {
        size_t open = text.rfind('<');
        if (open != std::string::npos)
            return text.substr(open + 1, text.size() - open - 2);
    }
    const size_t from = text.find_first_not_of(" \t");
    return from == std::string::npos ? std::string() : text.substr(from);
}
