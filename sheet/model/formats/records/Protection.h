// Protection settings of a workbook (encryption scheme and the open password kept for saving
// encrypted again, the password request event), the protection option records, protected ranges,
// and the custom document property record with its writer order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/formats/records/SecretText.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

class IFormatsWorkbook;

enum TEncryptionType : int { etXor = 0, etStandard = 1, etStrong = 2 };
enum TEncryptionAlgorithm : int { eaAES128 = 0, eaAES192 = 1, eaAES256 = 2 };

class TOnPasswordEventArgs : public EventArgs {
public:
    explicit TOnPasswordEventArgs(const IFormatsWorkbook *workbook) : FWorkbook(workbook) {}
    std::u16string ClassName() const override { return u"TOnPasswordEventArgs"; }
    TSecretText Password; // the handler sets it
    const IFormatsWorkbook *Workbook() const { return FWorkbook; }

private:
    const IFormatsWorkbook *FWorkbook;
};

using OnPasswordEventHandler = std::function<void(TOnPasswordEventArgs &)>;

class TProtection : public TZoduVerObject {
public:
    explicit TProtection(const IFormatsWorkbook *workbook) : FWorkbook(workbook) {}
    std::u16string ClassName() const override { return u"TProtection"; }

    int EncryptionType = etStandard;
    int EncryptionAlgorithm = eaAES128;

    std::u16string_view GetOpenPassword() const { return FOpenPassword.View(); }
    void SetOpenPassword(std::u16string_view password) { FOpenPassword.Set(password); }
    void ClearOpenPassword() { FOpenPassword.Clear(); }

    void SetPasswordEvent(OnPasswordEventHandler handler) { FPasswordEvent = std::move(handler); }
    bool HasPasswordEvent() const { return static_cast<bool>(FPasswordEvent); }
    void RaisePasswordEvent(TOnPasswordEventArgs &args) const {
        if (FPasswordEvent)
            FPasswordEvent(args);
    }

    bool HasWorkbookPassword() const;
    bool ReadOnlyRecommended() const;
    bool HasSharedWorkbookPassword() const;
    // The XML workbook writer's combination: 1 workbook password, 2 read-only recommended, 8 shared password.
    int ProtectionFlags() const;
    const IFormatsWorkbook *Workbook() const { return FWorkbook; }

private:
    TSecretText FOpenPassword;
    const IFormatsWorkbook *FWorkbook;
    OnPasswordEventHandler FPasswordEvent;
};

struct TWorkbookProtectionOptions {
    bool WindowsLocked = false;
    bool StructureLocked = false;
    static TWorkbookProtectionOptions None() { return {}; }
    int ToNumber() const { return (WindowsLocked ? 1 : 0) | (StructureLocked ? 256 : 0); }
    static TWorkbookProtectionOptions FromNumber(int n) { return {(n & 1) != 0, (n & 256) != 0}; }
    bool operator==(const TWorkbookProtectionOptions &) const = default;
};

struct TSharedWorkbookProtectionOptions {
    bool SharingWithTrackChanges = false;
    static TSharedWorkbookProtectionOptions None() { return {}; }
    bool operator==(const TSharedWorkbookProtectionOptions &) const = default;
};

struct TSheetProtectionOptions {
    bool Contents = false, Objects = false, Scenarios = false, FormatCells = false, FormatColumns = false,
         FormatRows = false, InsertColumns = false, InsertRows = false, InsertHyperlinks = false, DeleteColumns = false,
         DeleteRows = false, SelectLockedCells = false, Sort = false, AutoFilter = false, PivotTables = false,
         SelectUnlockedCells = false;
    static TSheetProtectionOptions None() { return {}; }
    bool operator==(const TSheetProtectionOptions &) const = default;
};

// The XML attribute each sheet protection flag is read from, in field order; the flag of an
// inverted attribute is its negation (the attribute names what is locked, the flag what is allowed).
struct TSheetProtectionAttribute {
    const char16_t *Name;
    bool Inverted;
};
extern const std::array<TSheetProtectionAttribute, 16> SheetProtectionAttributes;

struct TProtectedRange {
    TSecretText Password; // kept out of equality; cleared when a hash is stored
    std::vector<TXlsCellRange> Ranges;
    std::u16string Name;
    std::u16string PasswordHash;
    std::u16string FurtherText;
    std::u16string SecurityDescriptorText;
    std::vector<std::uint8_t> SecurityDescriptor;
    // The salted hash newer files give in place of the legacy one, kept as read; only the package
    // form holds it.
    std::u16string AlgorithmName, HashValue, SaltValue;
    int SpinCount = 0;

    void Clear() { *this = TProtectedRange(); }
    static TProtectedRange Copy(const TProtectedRange &source) { return source; }
    // Core error 170 for a missing array or a null range.
    void SetRanges(const std::vector<TXlsCellRange> *ranges);
    void SetSecurityDescriptor(const std::vector<std::uint8_t> *bytes) {
        SecurityDescriptor = bytes ? *bytes : std::vector<std::uint8_t>();
    }
    void SetPasswordHash(std::u16string hash) {
        PasswordHash = std::move(hash);
        Password.Clear();
    }
    static bool RangesEqual(const std::vector<TXlsCellRange> &a, const std::vector<TXlsCellRange> &b) { return a == b; }
    static bool Equal(const TProtectedRange &a, const TProtectedRange &b);
    int GetHashCode() const;
};

// The ranges a protected sheet still lets users edit, in the order added, each found by its name
// ignoring case.
class TProtectedRangeList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TProtectedRangeList"; }
    void Clear() { FRanges.clear(); }
    int Count() const { return static_cast<int>(FRanges.size()); }
    // "Index out of bounds" outside 0..Count - 1.
    TProtectedRange Item(int index) const;
    // Core error 170 for an empty name, 173 for one that is not a range name, 172 for a name the
    // list holds; the list is left as it was.
    void Add(const TProtectedRange &range);
    void Delete(int index);
    std::unique_ptr<TProtectedRangeList> Clone() const;
    // A letter first, then letters, digits, spaces, ".", "_", the ideographic space and the
    // katakana middle dot.
    static bool IsValidName(std::u16string_view name);

private:
    // index < 0 when adding, else the entry being replaced.
    void Validate(const TProtectedRange &range, int index) const;
    int IndexOfName(std::u16string_view name) const;
    std::vector<TProtectedRange> FRanges;
};

enum TDocumentPropertyType : int {
    dptText = 0,
    dptNumber = 1,
    dptInteger = 2,
    dptBoolean = 3,
    dptDateTime = 4,
    dptOther = 5
};

struct TDocumentCustomProperty {
    std::u16string Name;
    std::u16string FormatId;
    std::int32_t PropertyId = 0;
    std::u16string LinkTarget;
    std::u16string ValueTypeName;
    int ValueType = dptText;
    std::u16string Value;

    static TDocumentCustomProperty Create(std::u16string name, std::u16string formatId, int propertyId,
                                          std::u16string value, int valueType, std::u16string linkTarget);
    static TDocumentCustomProperty CreateWithTypeName(std::u16string name, std::u16string formatId, int propertyId,
                                                      std::u16string valueTypeName, std::u16string value, int valueType,
                                                      std::u16string linkTarget);
    static TDocumentCustomProperty Empty();
    void Clear() { *this = TDocumentCustomProperty(); }
    bool operator==(const TDocumentCustomProperty &) const = default;
};

// The XML element name of a value type ("lpwstr", "r8", "i4", "bool", "filetime"); empty for others.
std::u16string DocumentPropertyTypeName(int valueType);

// Writer order: property id, then format id (ordinal).
class TDocumentCustomPropertyComparer : public TRefCountObject {
public:
    int Compare(const TDocumentCustomProperty &a, const TDocumentCustomProperty &b) const;
};

class TDocumentProperties : public TZoduVerObject {
public:
    explicit TDocumentProperties(const IFormatsWorkbook *workbook) : FWorkbook(workbook) {}
    bool GetStandardProperty(int propertyId, std::u16string &text) const;

private:
    const IFormatsWorkbook *FWorkbook;
};

inline bool IsSettingOne(std::int32_t setting) {
    return setting == 1;
}

} // namespace sheet
