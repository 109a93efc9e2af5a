// Data requests through the suite's web server: the generic binary request to one of its
// paths, the database query record, and TWebPan, the typed result set of a query reply.
#pragma once

#include "shared/services/net/UrlUtil.h"

#include <cstdint>
#include <memory>
#include <string>

// POSTs the body to the path ("VuRIZIRIZ" when empty) of the web server named by baseUrl,
// or else of the hosting page. The reply comes back without its first 4 bytes; why (when given)
// receives the cause of a false answer.
bool WebSpcDataRequest(const TSiteLocation &site, const std::string &baseUrl, const std::string &path,
                       std::string &data, const void *body, size_t bodyLength, int *status = nullptr,
                       std::string *why = nullptr);

// One result set of a query reply: C columns, R rows of typed fields.
class TWebPan {
public:
    static constexpr int MaxColumns = 256;
    // Where the rows start in the data the exchange hands out: flag, digest, C and R before them.
    static constexpr size_t RowsAt = 16;

    // Checks the whole reply first: false, with the reason in error, when it is malformed
    // (undefined field types, more than 256 columns, lengths past the data).
    bool Load(std::string data, bool utf8, std::string &error);

    int32_t ColCount = 0;
    int32_t RowCount = 0;

    bool FetchNext();
    bool Eof() const { return fcurRec >= RowCount; }
    std::string FieldAsString(int col) const;
    double FieldAsFloat(int col) const;
    TDateTime FieldAsDatetime(int col) const;
    bool IsNULL(int col) const;

private:
    struct TField {
        int Type = 2;
        size_t Offset = 0;
    };
    const TField *Field(int col) const;
    double Double(const TField &f) const;
    std::string Text(const TField &f) const;

    std::string fpData;
    size_t fpRec = 0;
    size_t fpNext = 0;
    int32_t fcurRec = 0;
    TField fColInfo[MaxColumns];
    bool fbUTF8 = false;
};

// Builds the query record of the statement and sends it to the path. nullptr when no data
// came back; errorText then says why ("ERROR Status %d (%s)", an unreachable server, a
// malformed reply or a statement too long).
std::unique_ptr<TWebPan> WebDBExec(bool utf8, const TSiteLocation &site, const std::string &path,
                                   std::string &errorText, int32_t v1, int32_t v2, int32_t v3, int32_t v4,
                                   const std::string &statement, const std::string &baseUrl);

// The query record of a statement (text already in the wire encoding).
std::string BuildQueryRecord(const std::string &wireText, int32_t v1, int32_t v2, int32_t v3, int32_t v4);
