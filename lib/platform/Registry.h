#pragma once

// The per-user settings store that stands in for the Windows registry: a tree
// of keys holding typed values, persisted in one text file.
//
// Names of keys and values compare without regard to case (simple Unicode
// case folding), as on Windows, and keep the case they were created with.
// Enumeration order is stable, and the same as on Windows:
//   values  - in the order they were first set (setting a value again keeps
//             its place; deleting and setting it again moves it to the end);
//   subkeys - sorted by their case-folded names.
//
// Value data are the bytes Windows would hold: REG_SZ is UTF-16LE text with
// its terminating zero unit, REG_DWORD four little-endian bytes, and any
// other type keeps its bytes and its type number unchanged.
//
// The hive is an in-memory tree. Load() reads the settings file, Save() writes
// the whole tree back (nothing is merged with what another process wrote in
// between: the last Save wins, as a whole; Update() instead reads, changes and
// writes under one lock). Both take an advisory lock on
// "<file>.lock" so that processes never see each other's half-written state,
// and Save replaces the file atomically (temporary file in the same folder,
// fsync, rename), so a crash leaves either the old or the new file. A file
// that cannot be read as settings loads as an empty tree; before such a file
// is replaced, a copy is kept beside it as "<file>.damaged-YYYYMMDD-HHMMSS".
//
// A TRegHive is not thread-safe; its owner serialises access (the settings
// store holds its own lock around Load and Save).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Value types, numbered as on Windows.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

// Below the hive's root (which plays HKEY_CURRENT_USER).
inline constexpr std::wstring_view kProductKeyPath = L"Software\\Quillfen\\Cantabrix";

struct TRegValue
{
    std::wstring name;
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
};

// REG_SZ data for a text: UTF-16LE units and one terminating zero unit.
std::vector<std::uint8_t> RegStringBytes(std::wstring_view text);
// The text of REG_SZ data: the units up to the first zero unit (or the end;
// an odd last byte is ignored), surrogate pairs joined.
std::wstring RegStringFromBytes(std::span<const std::uint8_t> data);

class TRegKey
{
public:
    explicit TRegKey(std::wstring name = {});
    TRegKey(const TRegKey& other); // deep copy
    TRegKey& operator=(const TRegKey& other);
    TRegKey(TRegKey&&) noexcept = default;
    TRegKey& operator=(TRegKey&&) noexcept = default;
    ~TRegKey();

    const std::wstring& Name() const { return mName; }

    // Keys below this one, by a relative path of names separated by "\".
    // Empty pieces are skipped, so "" and "\" name this key itself.
    TRegKey* OpenKey(std::wstring_view path);
    const TRegKey* OpenKey(std::wstring_view path) const;
    // Opens the key, creating every missing key on the way (RegCreateKeyExW).
    TRegKey& CreateKey(std::wstring_view path);
    // Deletes the key with all its subkeys and values; false when it does not
    // exist or the path names this key itself.
    bool DeleteKey(std::wstring_view path);
    std::size_t SubKeyCount() const { return mSubKeys.size(); }
    // The index-th subkey in enumeration order, nullptr past the end (RegEnumKeyExW).
    const TRegKey* SubKey(std::size_t index) const;
    TRegKey* SubKey(std::size_t index);

    // Values of this key.
    const TRegValue* QueryValue(std::wstring_view name) const; // nullptr when absent
    void SetValue(std::wstring_view name, std::uint32_t type, std::span<const std::uint8_t> data);
    bool DeleteValue(std::wstring_view name); // false when absent
    std::size_t ValueCount() const { return mValues.size(); }
    // The index-th value in enumeration order, nullptr past the end (RegEnumValueW).
    const TRegValue* Value(std::size_t index) const;

    // Typed access.
    void SetString(std::wstring_view name, std::wstring_view text);             // REG_SZ
    void SetDword(std::wstring_view name, std::uint32_t value);                 // REG_DWORD
    void SetBinary(std::wstring_view name, std::span<const std::uint8_t> data); // REG_BINARY
    // REG_SZ or REG_EXPAND_SZ values only.
    bool QueryString(std::wstring_view name, std::wstring& text) const;
    // Any type whose data are exactly four bytes (a 4-byte read buffer on
    // Windows accepts nothing longer).
    bool QueryDword(std::wstring_view name, std::uint32_t& value) const;
    // The bytes of a value of any type.
    bool QueryBinary(std::wstring_view name, std::vector<std::uint8_t>& data) const;

    bool operator==(const TRegKey& other) const; // same names, values (in order) and subkeys

private:
    std::vector<TRegValue>::iterator FindValue(std::wstring_view name);
    std::vector<TRegValue>::const_iterator FindValue(std::wstring_view name) const;
    TRegKey* FindChild(std::wstring_view name) const;

    std::wstring mName;
    std::vector<TRegValue> mValues;
    std::vector<std::unique_ptr<TRegKey>> mSubKeys; // sorted by folded name
};

class TRegHive
{
public:
    TRegHive() = default;

    // The root key (HKEY_CURRENT_USER); the program's settings lie under kProductKeyPath.
    TRegKey& Root() { return mRoot; }
    const TRegKey& Root() const { return mRoot; }
    void Clear() { mRoot = TRegKey(); }

    // ConfigFolder()/Quillfen/Cantabrix/settings.reg, as UTF-8.
    static std::string DefaultFile();

    // Replaces the tree with the file's contents. A missing file gives an
    // empty tree and true; a file that cannot be read or understood gives an
    // empty tree and false.
    bool Load(const std::string& utf8File = DefaultFile());
    // Writes the whole tree, creating the folders on the way. False when the
    // file could not be written; the previous file is then unchanged.
    bool Save(const std::string& utf8File = DefaultFile()) const;
    // Load, change and Save as one step under the exclusive lock, so that a
    // change made by another process in between is not overwritten. The hive
    // holds the result afterwards. False when the file could not be written.
    bool Update(const std::function<void(TRegKey& root)>& change,
                const std::string& utf8File = DefaultFile());

    // The file's text form, and reading it back (false and an empty tree on
    // any error). Exposed for tests and the fuzz target.
    std::string Serialize() const;
    bool Parse(std::string_view text);

private:
    bool ReadUnderLock(const std::string& utf8File);
    bool WriteUnderLock(const std::string& utf8File) const;

    TRegKey mRoot;
};

// Tests only: called by Save after the temporary file is complete and synced,
// just before it replaces the settings file (a test can end the process there
// to play a crash). nullptr turns it off.
void SetRegistrySaveHookForTesting(void (*hook)());
