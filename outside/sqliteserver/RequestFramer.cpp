/*
 * Splits incoming bytes at semicolons, asking the scanner for the class of each byte in turn. The
 * scanner's state and the unfinished request outlive a Feed call, so a request, or a two-byte
 * comment mark, may be split between two reads.
 */
#include "outside/sqliteserver/RequestFramer.h"

TSqlScanner::TClass TSqlScanner::Step(char c) {
    switch (FState) {
    case InQuote:
        if (c == FClose)
            FState = InCode;
        return Quoted;
    case LineComment:
        if (c == '\n') {
            FState = InCode;
            FPrev = 0;
        }
        return Comment;
    case BlockComment:
        if (FPrev == '*' && c == '/') {
            FState = InCode;
            FPrev = 0;
        } else {
            FPrev = c;
        }
        return Comment;
    case InCode:
        break;
    }
    char prev = FPrev;
    // An opening quote stays here while the quote is read, so in -'x'- the second dash does not
    // start a comment.
    FPrev = c;
    switch (c) {
    case '\'':
    case '"':
    case '`':
        FState = InQuote;
        FClose = c;
        return Quoted;
    case '[':
        FState = InQuote;
        FClose = ']';
        return Quoted;
    case '-':
        if (prev == '-') {
            FState = LineComment;
            FPrev = 0;
            return Comment;
        }
        return Code;
    case '*':
        if (prev == '/') {
            FState = BlockComment;
            // Forgetting this star keeps a slash right after it from closing the comment.
            FPrev = 0;
            return Comment;
        }
        return Code;
    default:
        return Code;
    }
}

bool TRequestFramer::Feed(const char *data, size_t length, std::vector<std::string> &requests) {
    for (size_t i = 0; i < length; ++i) {
        char c = data[i];
        bool inLineComment = FScanner.InLineComment();
        if (FScanner.Step(c) == TSqlScanner::Code || inLineComment) {
            if (c == ';') {
                requests.push_back(std::move(FPending));
                FPending.clear();
                // The next request starts in code even when this one ended inside a line comment.
                FScanner = TSqlScanner();
                continue;
            }
        }
        FPending += c;
        if (FPending.size() > MaxRequestBytes)
            return false;
    }
    return true;
}
