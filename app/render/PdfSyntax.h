#pragma once

// Reading the object structure of a PDF file: enough of the syntax to find
// objects through a classic cross-reference table, read their values and
// locate stream data, and to write values back. Values keep the spelling
// they were read with (numbers, names, strings), so a value written back is
// the value read. Anything outside this subset makes the reader fail
// instead of guessing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdf {

// The character classes of the file's syntax, and the step over white space
// and comments, shared by the file reader and the page contents reader.
bool IsSpace(char c);
bool IsDelimiter(char c);
bool IsRegular(char c);
void SkipSpace(std::string_view data, std::size_t& pos);

struct TValue
{
    enum class Kind
    {
        Null,
        Bool,
        Number,
        Name,
        String,
        Array,
        Dict,
        Ref
    };
    Kind kind = Kind::Null;
    // Bool and Number: the token; Name: the token after "/"; String: the
    // whole token with its delimiters.
    std::string text;
    std::vector<TValue> items;
    // A dictionary's keys (without "/") and their values, in file order. Two
    // lists because a pair would need the value type complete here.
    std::vector<std::string> keys;
    std::vector<TValue> values;
    std::uint32_t num = 0;
    std::uint32_t gen = 0;

    static TValue MakeName(std::string name);
    static TValue MakeNumber(long long value);
    static TValue MakeRef(std::uint32_t num);
    static TValue MakeRaw(Kind kind, std::string text);

    bool IsName(std::string_view name) const { return kind == Kind::Name && text == name; }
    // nullptr when this is no dictionary or the key is missing.
    const TValue* Find(std::string_view key) const;
    // Replaces the entry or appends it.
    void Set(std::string_view key, TValue value);
    // A whole number, or false.
    bool Integer(long long& value) const;
};

// The value in PDF syntax.
void Write(const TValue& value, std::string& out);
std::string Write(const TValue& value);

// The value starting at pos (after white space and comments); pos moves past
// it. False for anything that is not a complete value.
bool ParseValue(std::string_view data, std::size_t& pos, TValue& value);

struct TObject
{
    TValue value;
    bool isStream = false;
    // The stream's data within the file.
    std::size_t dataBegin = 0;
    std::size_t dataEnd = 0;
    // The object's bytes within the file, from "N G obj" to after "endobj".
    std::size_t begin = 0;
    std::size_t end = 0;
};

class TFile
{
public:
    // Reads the cross-reference sections (the newest and those of earlier
    // versions it points back to) and the newest trailer. Cross-reference
    // streams and encrypted files are refused.
    bool Open(std::string_view data);

    const TValue& Trailer() const { return mTrailer; }
    // Where the newest cross-reference section starts.
    std::size_t XrefOffset() const { return mXrefOffset; }
    // One past the highest object number in use.
    std::uint32_t Size() const { return std::uint32_t(mOffsets.size()); }
    bool InUse(std::uint32_t num) const;
    bool Load(std::uint32_t num, TObject& object) const;
    // The value a reference points at (or the value itself).
    bool Resolve(const TValue& value, TValue& out) const;
    // The page objects in page order, following the page tree.
    bool Pages(std::vector<std::uint32_t>& pages) const;
    std::string_view Data() const { return mData; }
    // Called after every object loaded (Load, Resolve, Pages): a file mapped
    // from disk can let go of the pages read so far.
    void SetReadHook(std::function<void()> hook) { mReadHook = std::move(hook); }

private:
    bool ReadSection(std::size_t pos, std::vector<bool>& known, TValue& trailer);
    // streams false: a stream there is an error (a stream's length is never
    // itself a stream).
    bool LoadObject(std::uint32_t num, TObject& object, bool streams) const;
    bool CollectPages(const TValue& node, int depth, std::vector<std::uint32_t>& pages,
                      std::vector<bool>& seen) const;

    std::string_view mData;
    std::vector<std::size_t> mOffsets; // 0: free
    TValue mTrailer;
    std::size_t mXrefOffset = 0;
    std::function<void()> mReadHook;
};

} // namespace pdf
