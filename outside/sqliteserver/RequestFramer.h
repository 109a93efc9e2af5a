// Cuts the byte stream of one client of the remote SQLite server into requests. A request ends
// at a ';' that is outside literals ('...'), quoted identifiers ("...", `...`, [...]) and block
// comments (/* ... */). A ';' inside a line comment (-- ...) ends the request too: clients send
// each request's ';' with no line break after it, so a statement that ends in a line comment
// has its ';' in that comment.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The lexical state of SQL text read byte by byte: which bytes are code and which belong to a
// literal, a quoted identifier or a comment. Doubled quotes ('it''s') read as leaving and
// re-entering the literal, which gives the same answer for every byte that matters.
class TSqlScanner {
public:
    enum TClass { Code, Quoted, Comment };
    // The class of the next byte; a comment's or a literal's opening and closing bytes count as
    // part of it.
    TClass Step(char c);
    bool InLineComment() const { return FState == LineComment; }

private:
    enum TState { InCode, InQuote, LineComment, BlockComment };
    TState FState = InCode;
    char FClose = 0; // the byte that ends the quote being read
    char FPrev = 0;  // the previous byte in code or in a block comment, for the two-byte marks
};

class TRequestFramer {
public:
    static constexpr size_t MaxRequestBytes = 16u * 1024 * 1024;

    // Appends the bytes and moves every complete request (without its ';') to requests.
    // False when a request grew past MaxRequestBytes; the stream cannot be resynchronised then.
    bool Feed(const char *data, size_t length, std::vector<std::string> &requests);

private:
    std::string FPending;
    TSqlScanner FScanner;
};
