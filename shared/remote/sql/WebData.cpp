// Query records and replies of the web server's database service. The reply is walked
// once, bounds-checked, before any row is handed out, so that a broken or hostile reply
// is refused as a whole and never read past its end.
#include "shared/remote/sql/WebData.h"

#include "platform/system/CodePage.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/net/InternetRequest.h"

#include <cstring>

namespace {

// Counted in wire bytes, with the "UTF8::" prefix where it is sent and the closing NUL: a text of
// 65535 bytes still goes out, one of 65536 is refused.
constexpr size_t MaxStatementBytes = 65536;

void PutInt(std::string &out, int32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

// Makes no bounds check, so the caller must know that four bytes follow at. The copy through
// memcpy allows offsets that are not aligned.
int32_t GetInt(const std::string &data, size_t at) {
    int32_t value;
    std::memcpy(&value, data.data() + at, 4);
    return value;
}

// The bytes a field takes after its type byte, or -1 for an undefined type.
long FieldLength(unsigned char type) {
    if (type <= 1)
        return 8;
    if (type == 2)
        return 0;
    // From 16 up the type byte also holds the text length, with one closing byte counted in: 16 is
    // an empty text taking 1 byte, 19 is three characters taking 4, and 255 is the longest with
    // 239 characters in 240 bytes.
    if (type >= 16)
        return type - 15;
    return -1;
}

} // namespace

bool WebSpcDataRequest(const TSiteLocation &site, const std::string &baseUrl, const std::string &path,
                       std::string &data, const void *body, size_t bodyLength, int *status, std::string *why) {
    return HttpExchange(path.empty() ? "VuRIZIRIZ" : path, site, data, body, bodyLength, baseUrl, status, why);
}

std::string BuildQueryRecord(const std::string &wireText, int32_t v1, int32_t v2, int32_t v3, int32_t v4) {
    std::string record;
    // The length counts the closing NUL, and the first word counts the whole record including
    // itself: "select 1" gives length 9 and a first word of 45, nine words of 4 bytes and 9 bytes
    // of text.
    int32_t length = static_cast<int32_t>(wireText.size() + 1);
    PutInt(record, 36 + length);
    PutInt(record, 4);
    PutInt(record, 0);
    PutInt(record, -1);
    PutInt(record, v1);
    PutInt(record, v2);
    PutInt(record, v3);
    PutInt(record, v4);
    PutInt(record, length);
    record += wireText;
    record += '\0';
    return record;
}

std::unique_ptr<TWebPan> WebDBExec(bool utf8, const TSiteLocation &site, const std::string &path,
                                   std::string &errorText, int32_t v1, int32_t v2, int32_t v3, int32_t v4,
                                   const std::string &statement, const std::string &baseUrl) {
    errorText.clear();
    // The same flag goes to Load below, so the texts of the reply are decoded in the encoding the
    // statement was sent in.
    std::string text = utf8 ? "UTF8::" + statement : Utf8ToAnsi(statement);
    if (text.size() + 1 > MaxStatementBytes) {
        errorText = "statement too long (" + std::to_string(text.size() + 1) + " bytes)";
        return nullptr;
    }
    std::string record = BuildQueryRecord(text, v1, v2, v3, v4), data;
    int status = 0;
    std::string why;
    if (!WebSpcDataRequest(site, baseUrl, path, data, record.data(), record.size(), &status, &why)) {
        errorText = "ERROR Status " + std::to_string(status) + " (" + baseUrl + "/" + path + ")";
        if (!why.empty())
            errorText += ": " + why;
        return nullptr;
    }
    auto pan = std::make_unique<TWebPan>();
    if (!pan->Load(std::move(data), utf8, errorText))
        return nullptr;
    return pan;
}

bool TWebPan::Load(std::string data, bool utf8, std::string &error) {
    // The data starts at reply offset 4: the service's flag and read-password digest of the web
    // server's envelope, not read, then C and R.
    if (data.size() < RowsAt) {
        error = "malformed reply: " + std::to_string(data.size()) + " bytes";
        return false;
    }
    int32_t columns = GetInt(data, 8), rows = GetInt(data, 12);
    // The column limit is what keeps FetchNext inside fColInfo, which it fills without a check of
    // its own.
    if (columns < 0 || columns > MaxColumns || rows < 0) {
        error = "malformed reply: " + std::to_string(columns) + " columns, " + std::to_string(rows) + " rows";
        return false;
    }
    // Without columns the walk below has nothing to check and would accept whatever row count the
    // reply claims.
    if (columns == 0 && rows > 0) {
        error = "malformed reply: rows without columns";
        return false;
    }
    size_t at = RowsAt;
    // The product is taken in 64 bits because a large row count times 256 columns does not fit in
    // 32.
    for (int64_t field = 0; field < int64_t(rows) * columns; ++field) {
        // After a field that ends exactly at the end of the data, at equals the size; the test
        // then gives -1 instead of reading a type byte that is not there.
        long length = at < data.size() ? FieldLength(static_cast<unsigned char>(data[at])) : -1;
        if (length < 0 || data.size() - at - 1 < static_cast<size_t>(length)) {
            // The data came without the reply's first 4 bytes, so 4 is added to name the place in
            // the reply itself: a bad first field, at 16 here, is reported as byte 20.
            error = "malformed reply at byte " + std::to_string(at + 4);
            return false;
        }
        at += 1 + static_cast<size_t>(length);
    }
    // Members change only after the walk has passed, so a refused reply leaves an earlier result
    // as it was.
    fpData = std::move(data);
    fbUTF8 = utf8;
    ColCount = columns;
    RowCount = rows;
    fpRec = fpNext = RowsAt;
    fcurRec = 0;
    return true;
}

bool TWebPan::FetchNext() {
    if (fcurRec >= RowCount || fpData.empty())
        return false;
    fpRec = fpNext;
    ++fcurRec;
    // Fields vary in length, so a row is found only by walking the one before it. Each offset
    // noted points past the type byte, and the end of this row becomes the start of the next.
    size_t at = fpRec;
    for (int c = 0; c < ColCount; ++c) {
        auto type = static_cast<unsigned char>(fpData[at]);
        fColInfo[c] = {type, at + 1};
        at += 1 + static_cast<size_t>(FieldLength(type)); // checked by Load
    }
    fpNext = at;
    return true;
}

// nullptr before the first FetchNext and for a column out of range; the readers below treat it
// like a null field, except IsNULL, which answers false. After the last row that row stays
// readable.
const TWebPan::TField *TWebPan::Field(int col) const {
    return fcurRec > 0 && col >= 0 && col < ColCount ? &fColInfo[col] : nullptr;
}

double TWebPan::Double(const TField &f) const {
    double value;
    std::memcpy(&value, fpData.data() + f.Offset, 8);
    return value;
}

std::string TWebPan::Text(const TField &f) const {
    // Type - 16 leaves out the closing byte that FieldLength counts.
    std::string_view raw(fpData.data() + f.Offset, static_cast<size_t>(f.Type - 16));
    return fbUTF8 ? std::string(raw) : AnsiToUtf8(raw);
}

std::string TWebPan::FieldAsString(int col) const {
    const TField *f = Field(col);
    if (!f || f->Type == 2)
        return std::string();
    if (f->Type == 0)
        return FloatToText(Double(*f));
    if (f->Type == 1)
        return DateTimeToText(Double(*f));
    return Text(*f);
}

double TWebPan::FieldAsFloat(int col) const {
    const TField *f = Field(col);
    if (!f || f->Type == 2)
        return 0;
    if (f->Type <= 1)
        return Double(*f);
    double value = 0;
    // A text that is no number raises here, while FieldAsDatetime answers 0 for it.
    if (!TryTextToFloat(Text(*f), value))
        throw EConvertError("'" + Text(*f) + "' is not a valid floating point value");
    return value;
}

TDateTime TWebPan::FieldAsDatetime(int col) const {
    const TField *f = Field(col);
    if (!f || f->Type == 2)
        return 0;
    if (f->Type <= 1)
        return Double(*f);
    double value = 0;
    return TryTextToFloat(Text(*f), value) ? value : 0;
}

bool TWebPan::IsNULL(int col) const {
    const TField *f = Field(col);
    return f && f->Type == 2;
}
