// Lists of strings that load and save themselves in any of the suite's four file encodings:
// the abstract TWideStrings, the concrete TWideStringList (sorted or not, with change
// notifications), used by the XML document writer and by callers that keep lists of lines.
#pragma once

#include "shared/services/xml/Encoding.h"

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EStringListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "A to Z compared without case", as the lists and the expression cache compare names.
int CompareTextAscii(std::string_view a, std::string_view b);

class TWideStrings {
public:
    virtual ~TWideStrings() = default;
    virtual const char *ClassName() const { return "TWideStrings"; }

    virtual std::string Get(int Index) const = 0;
    virtual int GetCount() const = 0;
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Insert(int Index, const std::string &S) = 0;

    virtual int GetCapacity() const { return GetCount(); }
    virtual void *GetObject(int Index) const;
    virtual std::string GetText() const;
    virtual void Put(int Index, const std::string &S);
    virtual void PutObject(int Index, void *AObject);
    virtual void SetCapacity(int NewCapacity);
    virtual void SetText(std::string_view Text);
    virtual void SetUpdateState(bool Updating);
    virtual int Add(const std::string &S);
    virtual int AddObject(const std::string &S, void *AObject);
    virtual void Exchange(int Index1, int Index2);
    virtual int IndexOf(const std::string &S) const;

    int Count() const { return GetCount(); }
    int Capacity() const { return GetCapacity(); }
    std::string operator[](int Index) const { return Get(Index); }
    void Append(const std::string &S) { Add(S); }
    // Another list of this family; nullptr is refused with the conversion error.
    void AddStrings(const TWideStrings *Strings);
    void AddStrings(const std::vector<std::string> &Strings);
    void Assign(const TWideStrings *Source);
    void Assign(const std::vector<std::string> &Source);
    void AssignTo(std::vector<std::string> &Dest) const;
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    bool Equals(const TWideStrings &Strings) const;
    int IndexOfName(std::string_view Name) const;
    int IndexOfObject(const void *AObject) const;
    void InsertObject(int Index, const std::string &S, void *AObject);
    void Move(int CurIndex, int NewIndex);

    std::string CommaText() const;
    void SetCommaText(std::string_view Value);
    std::string Names(int Index) const;
    std::string Values(std::string_view Name) const;
    void SetValue(std::string_view Name, const std::string &Value);
    std::string Text() const { return GetText(); }

    // The file or stream is read from its current position; its mark, when present, decides.
    virtual void LoadFromFile(const std::string &FileName);
    void LoadFromStream(std::istream &Stream);
    void LoadFromFileEnc(const std::string &FileName, TEncoding Enc);
    void LoadFromStreamEnc(std::istream &Stream, TEncoding Enc);
    virtual void SaveToFile(const std::string &FileName) const;
    void SaveToStream(std::ostream &Stream) const;
    void SaveToFileEnc(const std::string &FileName, TEncoding Enc) const;
    // The mark is written only at stream position 0.
    void SaveToStreamEnc(std::ostream &Stream, TEncoding Enc) const;

protected:
    [[noreturn]] void RaiseConvert(const char *sourceClass) const;

    int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TWideStringList : public TWideStrings {
public:
    using TNotifyEvent = std::function<void(TWideStringList &)>;

    ~TWideStringList() override;
    const char *ClassName() const override { return "TWideStringList"; }

    std::string Get(int Index) const override;
    int GetCount() const override { return static_cast<int>(FList.size()); }
    void Clear() override;
    void Delete(int Index) override;
    void Insert(int Index, const std::string &S) override;
    int GetCapacity() const override { return FCapacity; }
    void *GetObject(int Index) const override;
    void Put(int Index, const std::string &S) override;
    void PutObject(int Index, void *AObject) override;
    void SetCapacity(int NewCapacity) override;
    void SetUpdateState(bool Updating) override;
    int Add(const std::string &S) override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const std::string &S) const override;

    // Binary search of a sorted list; Index is the first equal entry or the insertion position.
    virtual bool Find(const std::string &S, int &Index) const;
    virtual void Sort();
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();

private:
    struct TWideStringItem {
        std::string FString;
        void *FObject = nullptr;
    };

    void CheckIndex(int Index, int Limit) const;
    void InsertItem(int Index, const std::string &S);
    void Grow();
    void QuickSort(int L, int R);

    std::vector<TWideStringItem> FList;
    int FCapacity = 0;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
};
