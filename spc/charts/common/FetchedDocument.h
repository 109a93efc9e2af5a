// A document fetched through the hosting page, kept in a private temporary file ("XML..." in
// the temporary folder, followed by CR LF) for the readers that take a path; the file goes with
// the object.
#pragma once

#include <string>

class TFetchedDocument {
public:
    // Raises when the file cannot be made or written.
    explicit TFetchedDocument(const std::string &text);
    ~TFetchedDocument();
    TFetchedDocument(const TFetchedDocument &) = delete;
    TFetchedDocument &operator=(const TFetchedDocument &) = delete;

    const std::string &Path() const { return FPath; }

private:
    std::string FPath;
};
