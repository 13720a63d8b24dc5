// The settings store's tree of keys and typed values, held in memory.

#include "platform/Registry.h"

#include "platform/Codepage.h"
#include "platform/WinTypes.h"

#include <algorithm>

#include <unicode/uchar.h>

namespace {

// Names compare by simple case folding, code point by code point, so the
// result does not depend on the process locale.
wchar_t FoldedChar(wchar_t c)
{
    // The unsigned form also covers a negative wchar_t: it becomes a number above 0x10FFFF and is
    // returned unchanged below, since ICU's folding is defined for code points only.
    const std::uint32_t u = std::uint32_t(c);
    if (u < 0x80)
        return u >= 'A' && u <= 'Z' ? wchar_t(u + 32) : c;
    return u <= 0x10FFFF ? wchar_t(u_foldCase(UChar32(u), U_FOLD_CASE_DEFAULT)) : c;
}

// The sort key for subkeys. It folds with the same function as SameName, so two names have equal
// keys exactly when SameName accepts them.
std::wstring Folded(std::wstring_view name)
{
    std::wstring out;
    out.reserve(name.size());
    for (const wchar_t c : name)
        out.push_back(FoldedChar(c));
    return out;
}

bool SameName(std::wstring_view a, std::wstring_view b)
{
    // Simple folding turns one code point into exactly one, so names of different lengths can
    // never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldedChar(a[i]) != FoldedChar(b[i]))
            return false;
    }
    return true;
}

// Pieces of a key path; empty pieces (doubled or outer separators) are skipped.
std::vector<std::wstring_view> PathPieces(std::wstring_view path)
{
    // The pieces are views into the path, so the caller's text must outlive them. For "A\\B" with
    // a doubled separator, the ranges are 0-1, an empty one at 2 that is dropped, and 3-4; pos
    // then becomes 5 and ends the loop.
    std::vector<std::wstring_view> pieces;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find(L'\\', pos);
        if (end == std::wstring_view::npos)
            end = path.size();
        if (end > pos)
            pieces.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return pieces;
}

} // namespace

std::vector<std::uint8_t> RegStringBytes(std::wstring_view text)
{
    const std::u16string units = ToUtf16(text);
    std::vector<std::uint8_t> data;
    data.reserve(units.size() * 2 + 2);
    for (const char16_t u : units) {
        // Low byte first: U+20AC is stored as AC 20.
        data.push_back(std::uint8_t(u & 0xFF));
        data.push_back(std::uint8_t(u >> 8));
    }
    // Added for an empty text too, which therefore gives two bytes and not none.
    data.push_back(0);
    data.push_back(0);
    return data;
}

std::wstring RegStringFromBytes(std::span<const std::uint8_t> data)
{
    std::u16string units;
    // Needs a full pair at each step: five bytes are read at 0 and 2, and the fifth is left alone.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const char16_t u = char16_t(data[i] | (data[i + 1] << 8));
        if (u == 0)
            break;
        units.push_back(u);
    }
    return FromUtf16(units);
}

// ---------------------------------------------------------------------------
// TRegKey

TRegKey::TRegKey(std::wstring name) : mName(std::move(name)) {}

TRegKey::TRegKey(const TRegKey& other) : mName(other.mName), mValues(other.mValues)
{
    // The children are held by unique_ptr, so each is cloned recursively. Their order is taken
    // over as it stands and needs no new sort.
    mSubKeys.reserve(other.mSubKeys.size());
    for (const auto& child : other.mSubKeys)
        mSubKeys.push_back(std::make_unique<TRegKey>(*child));
}

TRegKey& TRegKey::operator=(const TRegKey& other)
{
    if (this != &other) {
        // The copy is complete before this key changes, so the source may be a key below this one,
        // and an exception while copying leaves this key as it was. The name is replaced along
        // with the contents.
        TRegKey copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TRegKey::~TRegKey() = default;

TRegKey* TRegKey::FindChild(std::wstring_view name) const
{
    // A linear search by folded equality; the sorted order matters only for insertion and
    // enumeration.
    for (const auto& child : mSubKeys) {
        if (SameName(child->mName, name))
            return child.get();
    }
    return nullptr;
}

TRegKey* TRegKey::OpenKey(std::wstring_view path)
{
    TRegKey* key = this;
    for (const std::wstring_view piece : PathPieces(path)) {
        key = key->FindChild(piece);
        if (!key)
            return nullptr;
    }
    return key;
}

const TRegKey* TRegKey::OpenKey(std::wstring_view path) const
{
    // The cast is sound because the other overload only walks the tree and changes nothing.
    return const_cast<TRegKey*>(this)->OpenKey(path);
}

TRegKey& TRegKey::CreateKey(std::wstring_view path)
{
    TRegKey* key = this;
    for (const std::wstring_view piece : PathPieces(path)) {
        if (TRegKey* child = key->FindChild(piece)) {
            key = child;
            continue;
        }
        // FindChild has just ruled out an equal name, so inserting at the lower bound keeps the
        // list sorted and free of duplicates. With "alpha" present, "Zeta" folds to "zeta" and
        // goes after it; unfolded, the capital would sort first.
        const std::wstring folded = Folded(piece);
        auto& siblings = key->mSubKeys;
        const auto at = std::lower_bound(
            siblings.begin(), siblings.end(), folded,
            [](const std::unique_ptr<TRegKey>& k, const std::wstring& f) { return Folded(k->mName) < f; });
        // Insertion moves the owning pointers, not the keys, so TRegKey pointers obtained earlier
        // stay valid.
        key = siblings.insert(at, std::make_unique<TRegKey>(std::wstring(piece)))->get();
    }
    return *key;
}

bool TRegKey::DeleteKey(std::wstring_view path)
{
    std::vector<std::wstring_view> pieces = PathPieces(path);
    // A key has no link to its parent and so cannot remove itself.
    if (pieces.empty())
        return false;
    const std::wstring_view last = pieces.back();
    // The remaining pieces lead to the parent, whose list owns the key to be erased.
    pieces.pop_back();
    TRegKey* parent = this;
    for (const std::wstring_view piece : pieces) {
        parent = parent->FindChild(piece);
        if (!parent)
            return false;
    }
    auto& siblings = parent->mSubKeys;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const std::unique_ptr<TRegKey>& k) { return SameName(k->mName, last); });
    if (it == siblings.end())
        return false;
    // Destroys the whole subtree, so pointers to any key or value in it become invalid. Later
    // siblings move down one index, which matters to a caller deleting while enumerating.
    siblings.erase(it);
    return true;
}

const TRegKey* TRegKey::SubKey(std::size_t index) const
{
    return index < mSubKeys.size() ? mSubKeys[index].get() : nullptr;
}

TRegKey* TRegKey::SubKey(std::size_t index)
{
    return index < mSubKeys.size() ? mSubKeys[index].get() : nullptr;
}

std::vector<TRegValue>::iterator TRegKey::FindValue(std::wstring_view name)
{
    return std::find_if(mValues.begin(), mValues.end(),
                        [&](const TRegValue& v) { return SameName(v.name, name); });
}

std::vector<TRegValue>::const_iterator TRegKey::FindValue(std::wstring_view name) const
{
    return std::find_if(mValues.begin(), mValues.end(),
                        [&](const TRegValue& v) { return SameName(v.name, name); });
}

// The result points into the value list: adding or deleting a value of this key can invalidate it.
const TRegValue* TRegKey::QueryValue(std::wstring_view name) const
{
    const auto it = FindValue(name);
    return it == mValues.end() ? nullptr : &*it;
}

// The data must not be a view of this same value's bytes, because the vector is assigned from that
// range.
void TRegKey::SetValue(std::wstring_view name, std::uint32_t type, std::span<const std::uint8_t> data)
{
    auto it = FindValue(name);
    if (it == mValues.end()) {
        mValues.push_back(TRegValue{std::wstring(name), type, {}});
        // push_back may have moved the list, so the iterator is taken afresh.
        it = mValues.end() - 1;
    }
    // The stored name is not touched, so setting "VOLUME" over "Volume" keeps the first spelling.
    it->type = type;
    it->data.assign(data.begin(), data.end());
}

bool TRegKey::DeleteValue(std::wstring_view name)
{
    const auto it = FindValue(name);
    if (it == mValues.end())
        return false;
    mValues.erase(it);
    return true;
}

const TRegValue* TRegKey::Value(std::size_t index) const
{
    return index < mValues.size() ? &mValues[index] : nullptr;
}

void TRegKey::SetString(std::wstring_view name, std::wstring_view text)
{
    SetValue(name, REG_SZ, RegStringBytes(text));
}

void TRegKey::SetDword(std::wstring_view name, std::uint32_t value)
{
    SetValue(name, REG_DWORD, DwordToBytes(value));
}

void TRegKey::SetBinary(std::wstring_view name, std::span<const std::uint8_t> data)
{
    SetValue(name, REG_BINARY, data);
}

bool TRegKey::QueryString(std::wstring_view name, std::wstring& text) const
{
    const TRegValue* value = QueryValue(name);
    // On failure the caller's text is left unchanged, so a default put there beforehand survives.
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
        return false;
    text = RegStringFromBytes(value->data);
    return true;
}

bool TRegKey::QueryDword(std::wstring_view name, std::uint32_t& result) const
{
    const TRegValue* value = QueryValue(name);
    // Only the size decides: a REG_BINARY value of four bytes is read as a number too.
    if (!value || value->data.size() != 4)
        return false;
    result = DwordFromBytes(value->data.data());
    return true;
}

bool TRegKey::QueryBinary(std::wstring_view name, std::vector<std::uint8_t>& data) const
{
    const TRegValue* value = QueryValue(name);
    // A value with no data still gives true and an empty vector; false means only that it is
    // absent.
    if (!value)
        return false;
    data = value->data;
    return true;
}

bool TRegKey::operator==(const TRegKey& other) const
{
    // Names are compared exactly here, unlike in lookups: "Sound" and "sound" open the same key
    // but make two trees unequal.
    if (mName != other.mName || mSubKeys.size() != other.mSubKeys.size() ||
        mValues.size() != other.mValues.size())
        return false;
    for (std::size_t i = 0; i < mValues.size(); ++i) {
        const TRegValue& a = mValues[i];
        const TRegValue& b = other.mValues[i];
        if (a.name != b.name || a.type != b.type || a.data != b.data)
            return false;
    }
    // Pairing by index works because subkeys are sorted, so the order in which differently named
    // keys were created does not matter. For values it does.
    for (std::size_t i = 0; i < mSubKeys.size(); ++i) {
        if (!(*mSubKeys[i] == *other.mSubKeys[i]))
            return false;
    }
    return true;
}
