// The SPC data service ("VuRIZIRIZ") and the data-row service ("KvDATA000") of KvHttpGate: one
// binary request record with the client's statements and a time range, whose kind selects
// how the rows are condensed, and one reply envelope for both that differs only in its flag word.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <cstdint>
#include <string>

class TWebServer;

enum TDataRequestKind : int32_t {
    dkKeySums = 0,
    dkKeyPairSums = 1,
    dkTimeGroups = 2,
    dkKeyPairs = 3,
    dkRowSet = 4,
};

struct TDataRequest {
    int32_t Kind = 0;
    double To = 0;
    double From = 0;
    // The statement text up to its NUL.
    std::string Text;
    // Statements may also be UPDATEs that set constants: granted on the data-row service only,
    // once every statement was checked and the write right held.
    bool Updates = false;
};

// Decodes a request body; false with a reason for a body whose lengths do not fit it.
bool TryParseDataRequest(const std::string &body, TDataRequest &request, std::string &error);

// Size, flag, read-password digest and the data part; false when it would not fit its size field.
bool TryEncodeDataEnvelope(int32_t flag, int32_t readDigest, const std::string &data, std::string &envelope);

// Entry of the router once the body is complete: flag 1 for "KvDATA000", 0 for "VuRIZIRIZ".
void HandleDataRequest(TWebServer &server, const TWebConnectionRef &connection, int flag);

// Runs the producer of the kind and sends the envelope, or closes the connection without a reply
// when the producer fails or the kind has none.
void RunDataRequest(TWebServer &server, const TWebConnectionRef &connection, const TDataRequest &request);
