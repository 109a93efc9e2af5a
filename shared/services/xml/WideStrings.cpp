// The wide string lists: text, comma text, name=value access, encoded files and streams, and the
// sorted list with its binary search and change notifications.
#include "shared/services/xml/WideStrings.h"

#include "platform/system/DateTime.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <utility>

namespace {

const char *const SListIndexError = "リストのインデックスが範囲を超えています (%d)";
const char *const SSortedListError = "ソートされる文字列リストに対しては許されない動作です";
const char *const SDuplicateString = "文字列リストは重複を許しません";

[[noreturn]] void ListError(const char *message, int index) {
    std::string text = message;
    size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(index));
    throw EStringListError(text);
}

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool NeedsQuotes(std::string_view s) {
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 1 && u <= 32) || c == '"' || c == ',')
            return true;
    }
    return false;
}

std::string QuoteString(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        out.push_back(c);
        if (c == '"')
            out.push_back('"');
    }
    out.push_back('"');
    return out;
}

bool IsBlank(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

} // namespace

int CompareTextAscii(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(FoldAscii(a[i]));
        unsigned char y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// ---- TWideStrings ----

void *TWideStrings::GetObject(int) const {
    return nullptr;
}
void TWideStrings::PutObject(int, void *) {}
void TWideStrings::SetCapacity(int) {}
void TWideStrings::SetUpdateState(bool) {}

std::string TWideStrings::GetText() const {
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        out += Get(i);
        out += "\r\n";
    }
    return out;
}

void TWideStrings::SetText(std::string_view Text) {
    BeginUpdate();
    try {
        Clear();
        size_t pos = 0;
        while (pos < Text.size()) {
            size_t end = Text.find_first_of("\r\n", pos);
            if (end == std::string_view::npos) {
                Add(std::string(Text.substr(pos)));
                break;
            }
            Add(std::string(Text.substr(pos, end - pos)));
            pos = end + ((Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n') ? 2 : 1);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TWideStrings::Put(int Index, const std::string &S) {
    void *object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

int TWideStrings::Add(const std::string &S) {
    int index = Count();
    Insert(index, S);
    return index;
}

int TWideStrings::AddObject(const std::string &S, void *AObject) {
    int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TWideStrings::RaiseConvert(const char *sourceClass) const {
    throw EConvertError(std::string(sourceClass) + " を " + ClassName() + " に代入することはできません");
}

void TWideStrings::AddStrings(const TWideStrings *Strings) {
    if (!Strings)
        RaiseConvert("nil");
    BeginUpdate();
    try {
        // Copied first: the source may be this list.
        std::vector<std::pair<std::string, void *>> items;
        for (int i = 0; i < Strings->Count(); ++i)
            items.emplace_back(Strings->Get(i), Strings->GetObject(i));
        for (auto &item : items)
            AddObject(item.first, item.second);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TWideStrings::AddStrings(const std::vector<std::string> &Strings) {
    BeginUpdate();
    try {
        for (const std::string &s : Strings)
            AddObject(s, nullptr);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TWideStrings::Assign(const TWideStrings *Source) {
    if (!Source)
        RaiseConvert("nil");
    if (Source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        AddStrings(Source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TWideStrings::Assign(const std::vector<std::string> &Source) {
    BeginUpdate();
    try {
        Clear();
        AddStrings(Source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TWideStrings::AssignTo(std::vector<std::string> &Dest) const {
    Dest.clear();
    for (int i = 0; i < Count(); ++i)
        Dest.push_back(Get(i));
}

void TWideStrings::BeginUpdate() {
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TWideStrings::EndUpdate() {
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

bool TWideStrings::Equals(const TWideStrings &Strings) const {
    if (Count() != Strings.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != Strings.Get(i))
            return false;
    return true;
}

void TWideStrings::Exchange(int Index1, int Index2) {
    BeginUpdate();
    try {
        std::string s1 = Get(Index1);
        void *o1 = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, s1);
        PutObject(Index2, o1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TWideStrings::IndexOf(const std::string &S) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareTextAscii(Get(i), S) == 0)
            return i;
    return -1;
}

int TWideStrings::IndexOfName(std::string_view Name) const {
    for (int i = 0; i < Count(); ++i) {
        std::string s = Get(i);
        size_t eq = s.find('=');
        if (eq != std::string::npos && CompareTextAscii(std::string_view(s).substr(0, eq), Name) == 0)
            return i;
    }
    return -1;
}

int TWideStrings::IndexOfObject(const void *AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

void TWideStrings::InsertObject(int Index, const std::string &S, void *AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TWideStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex)
        return;
    BeginUpdate();
    try {
        std::string s = Get(CurIndex);
        void *object = GetObject(CurIndex);
        Delete(CurIndex);
        InsertObject(NewIndex, s, object);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TWideStrings::CommaText() const {
    if (Count() == 1 && Get(0).empty())
        return "\"\"";
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            out.push_back(',');
        std::string s = Get(i);
        out += NeedsQuotes(s) ? QuoteString(s) : s;
    }
    return out;
}

void TWideStrings::SetCommaText(std::string_view Value) {
    BeginUpdate();
    try {
        Clear();
        size_t p = 0;
        const size_t n = Value.size();
        auto at = [&](size_t i) { return i < n ? Value[i] : '\0'; };
        while (p < n && IsBlank(Value[p]))
            ++p;
        while (p < n && Value[p] != '\0') {
            std::string item;
            if (Value[p] == '"') {
                ++p;
                while (p < n) {
                    if (Value[p] == '"') {
                        if (at(p + 1) == '"') {
                            item.push_back('"');
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    item.push_back(Value[p++]);
                }
            } else {
                size_t start = p;
                while (p<n &&static_cast<unsigned char>(Value[p])> ' ' && Value[p] != ',')
                    ++p;
                item.assign(Value.substr(start, p - start));
            }
            Add(item);
            while (p < n && IsBlank(Value[p]))
                ++p;
            if (at(p) == ',') {
                do
                    ++p;
                while (p < n && IsBlank(Value[p]));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TWideStrings::Names(int Index) const {
    std::string s = Get(Index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TWideStrings::Values(std::string_view Name) const {
    int i = IndexOfName(Name);
    if (i < 0)
        return {};
    std::string s = Get(i);
    return s.substr(s.find('=') + 1);
}

void TWideStrings::SetValue(std::string_view Name, const std::string &Value) {
    int i = IndexOfName(Name);
    if (!Value.empty()) {
        std::string line = std::string(Name) + "=" + Value;
        if (i < 0)
            Add(line);
        else
            Put(i, line);
    } else if (i >= 0) {
        Delete(i);
    }
}

void TWideStrings::LoadFromFile(const std::string &FileName) {
    std::string bytes = ReadFileBytes(FileName);
    TEncoding enc = enShiftJIS;
    if (bytes.size() >= 3) {
        if (bytes.starts_with(ByteOrderMark(enUTF16)))
            enc = enUTF16;
        else if (bytes.starts_with(ByteOrderMark(enUTF16BE)))
            enc = enUTF16BE;
        else if (bytes.starts_with(ByteOrderMark(enUTF8)))
            enc = enUTF8;
    }
    std::string_view body = bytes;
    if (body.starts_with(ByteOrderMark(enc)))
        body.remove_prefix(ByteOrderMark(enc).size());
    BeginUpdate();
    try {
        SetText(DecodeText(body, enc));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TWideStrings::LoadFromStream(std::istream &Stream) {
    std::streampos start = Stream.tellg();
    char head[3];
    TEncoding enc = enShiftJIS;
    if (Stream.read(head, 3) && Stream.gcount() == 3) {
        std::string_view h(head, 3);
        if (h.starts_with(ByteOrderMark(enUTF16)))
            enc = enUTF16;
        else if (h.starts_with(ByteOrderMark(enUTF16BE)))
            enc = enUTF16BE;
        else if (h == ByteOrderMark(enUTF8))
            enc = enUTF8;
    }
    Stream.clear();
    Stream.seekg(start);
    LoadFromStreamEnc(Stream, enc);
}

void TWideStrings::LoadFromFileEnc(const std::string &FileName, TEncoding Enc) {
    std::string bytes = ReadFileBytes(FileName);
    std::string_view body = bytes;
    if (body.starts_with(ByteOrderMark(Enc)))
        body.remove_prefix(ByteOrderMark(Enc).size());
    BeginUpdate();
    try {
        SetText(DecodeText(body, Enc));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TWideStrings::LoadFromStreamEnc(std::istream &Stream, TEncoding Enc) {
    std::string bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
    if (Stream.bad())
        throw std::ios_base::failure("stream read failed");
    std::string_view body = bytes;
    if (body.starts_with(ByteOrderMark(Enc)))
        body.remove_prefix(ByteOrderMark(Enc).size());
    BeginUpdate();
    try {
        SetText(DecodeText(body, Enc));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TWideStrings::SaveToFile(const std::string &FileName) const {
    SaveToFileEnc(FileName, enUTF16);
}

void TWideStrings::SaveToStream(std::ostream &Stream) const {
    SaveToStreamEnc(Stream, enUTF16);
}

void TWideStrings::SaveToFileEnc(const std::string &FileName, TEncoding Enc) const {
    WriteFileBytes(FileName, std::string(ByteOrderMark(Enc)) + EncodeText(GetText(), Enc));
}

void TWideStrings::SaveToStreamEnc(std::ostream &Stream, TEncoding Enc) const {
    if (Stream.tellp() == std::streampos(0))
        Stream << ByteOrderMark(Enc);
    Stream << EncodeText(GetText(), Enc);
    if (!Stream)
        throw std::ios_base::failure("stream write failed");
}

// ---- TWideStringList ----

TWideStringList::~TWideStringList() {
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TWideStringList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index > Limit)
        ListError(SListIndexError, Index);
}

std::string TWideStringList::Get(int Index) const {
    CheckIndex(Index, Count() - 1);
    return FList[Index].FString;
}

void *TWideStringList::GetObject(int Index) const {
    CheckIndex(Index, Count() - 1);
    return FList[Index].FObject;
}

void TWideStringList::Changed() {
    if (FUpdateCount == 0 && OnChange)
        OnChange(*this);
}

void TWideStringList::Changing() {
    if (FUpdateCount == 0 && OnChanging)
        OnChanging(*this);
}

void TWideStringList::SetUpdateState(bool Updating) {
    if (Updating)
        Changing();
    else
        Changed();
}

void TWideStringList::Clear() {
    if (FList.empty())
        return;
    Changing();
    FList.clear();
    FList.shrink_to_fit();
    FCapacity = 0;
    Changed();
}

void TWideStringList::Delete(int Index) {
    CheckIndex(Index, Count() - 1);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TWideStringList::Grow() {
    int delta = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
    SetCapacity(FCapacity + delta);
}

void TWideStringList::SetCapacity(int NewCapacity) {
    if (NewCapacity < Count())
        ListError(SListIndexError, NewCapacity);
    FList.reserve(static_cast<size_t>(NewCapacity));
    FCapacity = NewCapacity;
}

void TWideStringList::InsertItem(int Index, const std::string &S) {
    Changing();
    if (Count() == FCapacity)
        Grow();
    FList.insert(FList.begin() + Index, TWideStringItem{S, nullptr});
    Changed();
}

void TWideStringList::Insert(int Index, const std::string &S) {
    if (FSorted)
        ListError(SSortedListError, 0);
    CheckIndex(Index, Count());
    InsertItem(Index, S);
}

int TWideStringList::Add(const std::string &S) {
    int index;
    if (!FSorted) {
        index = Count();
    } else if (Find(S, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            ListError(SDuplicateString, 0);
    }
    InsertItem(index, S);
    return index;
}

void TWideStringList::Put(int Index, const std::string &S) {
    if (FSorted)
        ListError(SSortedListError, 0);
    CheckIndex(Index, Count() - 1);
    Changing();
    FList[Index].FString = S;
    Changed();
}

void TWideStringList::PutObject(int Index, void *AObject) {
    CheckIndex(Index, Count() - 1);
    Changing();
    FList[Index].FObject = AObject;
    Changed();
}

void TWideStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, Count() - 1);
    CheckIndex(Index2, Count() - 1);
    Changing();
    std::swap(FList[Index1], FList[Index2]);
    Changed();
}

bool TWideStringList::Find(const std::string &S, int &Index) const {
    bool result = false;
    int l = 0, h = Count() - 1;
    while (l <= h) {
        int i = (l + h) / 2;
        int c = CompareTextAscii(FList[i].FString, S);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                result = true;
                if (FDuplicates != dupAccept)
                    l = i;
            }
        }
    }
    Index = l;
    return result;
}

int TWideStringList::IndexOf(const std::string &S) const {
    if (!FSorted)
        return TWideStrings::IndexOf(S);
    int index;
    return Find(S, index) ? index : -1;
}

void TWideStringList::QuickSort(int L, int R) {
    // The same partitions as the classic scheme; the smaller side recurses so that hostile
    // orders cannot exhaust the stack.
    while (L < R) {
        int i = L, j = R, p = (L + R) / 2;
        do {
            while (CompareTextAscii(FList[i].FString, FList[p].FString) < 0)
                ++i;
            while (CompareTextAscii(FList[j].FString, FList[p].FString) > 0)
                --j;
            if (i <= j) {
                std::swap(FList[i], FList[j]);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - L < R - i) {
            if (L < j)
                QuickSort(L, j);
            L = i;
        } else {
            if (i < R)
                QuickSort(i, R);
            R = j;
        }
    }
}

void TWideStringList::Sort() {
    if (FSorted || Count() < 2)
        return;
    Changing();
    QuickSort(0, Count() - 1);
    Changed();
}

void TWideStringList::SetSorted(bool Value) {
    if (Value == FSorted)
        return;
    if (Value)
        Sort();
    FSorted = Value;
}
