/*
 * Parses PDF values from a byte view by recursive descent, and finds objects by number through the
 * cross-reference table. The parsing functions share one convention: they take a position, move it
 * past what they read, and return false on anything unexpected. TFile::Open must succeed first; it
 * fills the offset table and the trailer that Load, Resolve and Pages work from. TFile keeps only
 * a view, so the file's bytes must outlive it, while the values it hands out are copies.
 */
#include "render/PdfSyntax.h"

#include <algorithm>
#include <charconv>

namespace pdf {

bool IsSpace(char c)
{
    // The null byte counts as white space in PDF.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

bool IsRegular(char c)
{
    return !IsSpace(c) && !IsDelimiter(c);
}

void SkipSpace(std::string_view data, std::size_t& pos)
{
    while (pos < data.size()) {
        if (IsSpace(data[pos])) {
            ++pos;
        } else if (data[pos] == '%') {
            // The line end that closes the comment is left for the outer loop, which takes it as
            // white space.
            while (pos < data.size() && data[pos] != '\n' && data[pos] != '\r')
                ++pos;
        } else {
            break;
        }
    }
}

namespace {

// Nesting deeper than this is no file a PDF writer produced.
constexpr int kMaxDepth = 64;

// Empty at a delimiter or at the end of the data. Callers that need a word or number reject that
// through their own checks.
std::string_view Token(std::string_view data, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < data.size() && IsRegular(data[pos]))
        ++pos;
    return data.substr(start, pos - start);
}

// Accepts "5.", ".5" and "-3"; refuses a lone sign or point, a second point as in "1.2.3", and
// exponents.
bool IsNumber(std::string_view token)
{
    if (token.empty())
        return false;
    std::size_t i = (token[0] == '+' || token[0] == '-') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < token.size(); ++i) {
        if (token[i] >= '0' && token[i] <= '9')
            digits = true;
        else if (token[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

bool ParseUnsigned(std::string_view token, std::uint64_t& value)
{
    // At most 18 digits, so the sum of two such values cannot overflow 64 bits; ReadSection adds
    // start and count on that ground. Leading zeros are fine, and a sign makes the parse fail.
    if (token.empty() || token.size() > 18)
        return false;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc() && end == token.data() + token.size();
}

bool ParseAt(std::string_view data, std::size_t& pos, TValue& value, int depth);

// Parentheses may nest without escapes, so the string ends where the count returns to zero. The
// text is kept raw, with its escapes and outer parentheses.
bool ParseLiteralString(std::string_view data, std::size_t& pos, TValue& value)
{
    const std::size_t start = pos++;
    int nesting = 1;
    while (pos < data.size()) {
        const char c = data[pos++];
        if (c == '\\') {
            if (pos >= data.size())
                return false;
            // The byte after a backslash is stepped over unseen, so in "(a\)b)" the first closing
            // parenthesis does not end the string. The digits of an octal escape need no special
            // care, as they never affect nesting.
            ++pos;
        } else if (c == '(') {
            ++nesting;
        } else if (c == ')' && --nesting == 0) {
            value.kind = TValue::Kind::String;
            value.text.assign(data.substr(start, pos - start));
            return true;
        }
    }
    return false;
}

// White space between the digits is allowed and kept; any other character fails the parse.
bool ParseHexString(std::string_view data, std::size_t& pos, TValue& value)
{
    const std::size_t start = pos++;
    while (pos < data.size()) {
        const char c = data[pos++];
        if (c == '>') {
            value.kind = TValue::Kind::String;
            value.text.assign(data.substr(start, pos - start));
            return true;
        }
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && !IsSpace(c))
            return false;
    }
    return false;
}

bool ParseAt(std::string_view data, std::size_t& pos, TValue& value, int depth)
{
    // Bounds the recursion, so deeply nested arrays or dictionaries fail before they can exhaust
    // the stack.
    if (depth > kMaxDepth)
        return false;
    SkipSpace(data, pos);
    if (pos >= data.size())
        return false;
    value = TValue();
    const char c = data[pos];
    if (c == '/') {
        ++pos;
        value.kind = TValue::Kind::Name;
        value.text.assign(Token(data, pos));
        return true;
    }
    if (c == '(')
        return ParseLiteralString(data, pos, value);
    if (c == '<') {
        // Two characters decide: "<<" opens a dictionary, a single "<" a hexadecimal string.
        if (pos + 1 < data.size() && data[pos + 1] == '<') {
            pos += 2;
            value.kind = TValue::Kind::Dict;
            for (;;) {
                SkipSpace(data, pos);
                if (pos + 1 < data.size() && data[pos] == '>' && data[pos + 1] == '>') {
                    pos += 2;
                    return true;
                }
                // Also catches a dictionary that the end of the data cuts off.
                if (pos >= data.size() || data[pos] != '/')
                    return false;
                ++pos;
                std::string key(Token(data, pos));
                TValue item;
                if (!ParseAt(data, pos, item, depth + 1))
                    return false;
                // Key and value are added together, only once the value has parsed, so both lists
                // keep the same length. A repeated key is kept twice, and Find returns the first.
                value.keys.push_back(std::move(key));
                value.values.push_back(std::move(item));
            }
        }
        return ParseHexString(data, pos, value);
    }
    if (c == '[') {
        ++pos;
        value.kind = TValue::Kind::Array;
        for (;;) {
            SkipSpace(data, pos);
            if (pos < data.size() && data[pos] == ']') {
                ++pos;
                return true;
            }
            TValue item;
            // At the end of the data this fails, which is what ends the loop for an array without
            // its closing bracket.
            if (!ParseAt(data, pos, item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
        }
    }
    // A stray delimiter such as ")" gives an empty token, which the number check below refuses.
    const std::string_view token = Token(data, pos);
    if (token == "true" || token == "false") {
        value.kind = TValue::Kind::Bool;
        value.text.assign(token);
        return true;
    }
    // The value was reset to Null above, so nothing is left to set.
    if (token == "null")
        return true;
    if (!IsNumber(token))
        return false;
    value.kind = TValue::Kind::Number;
    value.text.assign(token);
    // "num gen R" is a reference.
    std::uint64_t num = 0;
    // A signed, fractional or too large number cannot be an object number, so it stays a plain
    // number.
    if (!ParseUnsigned(token, num) || num > 0x7fffffff)
        return true;
    // The look ahead uses its own position. In "[12 0 5]" no R follows, so 12 is returned as a
    // number and parsing resumes right after it, at 0.
    std::size_t look = pos;
    SkipSpace(data, look);
    std::uint64_t gen = 0;
    if (!ParseUnsigned(Token(data, look), gen) || gen > 65535)
        return true;
    SkipSpace(data, look);
    // The R must end its token: "12 0 R]" is a reference, while "12 0 RG" leaves 12 a number.
    if (look < data.size() && data[look] == 'R' && (look + 1 == data.size() || !IsRegular(data[look + 1]))) {
        value.kind = TValue::Kind::Ref;
        value.text.clear();
        value.num = std::uint32_t(num);
        value.gen = std::uint32_t(gen);
        pos = look + 1;
    }
    return true;
}

// On a mismatch the position moves past white space but not past the word, so a caller can test
// for one optional keyword and then another.
bool Keyword(std::string_view data, std::size_t& pos, std::string_view word)
{
    SkipSpace(data, pos);
    std::size_t look = pos;
    if (Token(data, look) != word)
        return false;
    pos = look;
    return true;
}

} // namespace

TValue TValue::MakeName(std::string name)
{
    return MakeRaw(Kind::Name, std::move(name));
}

TValue TValue::MakeNumber(long long value)
{
    return MakeRaw(Kind::Number, std::to_string(value));
}

// The generation stays 0, the only one that TFile accepts for an object in use.
TValue TValue::MakeRef(std::uint32_t num)
{
    TValue value;
    value.kind = Kind::Ref;
    value.num = num;
    return value;
}

// The text must already be in file syntax, a string with its delimiters and escapes, since Write
// puts it out unchanged.
TValue TValue::MakeRaw(Kind kind, std::string text)
{
    TValue value;
    value.kind = kind;
    value.text = std::move(text);
    return value;
}

// The pointer leads into this dictionary's own list, so a later Set that appends an entry may
// invalidate it.
const TValue* TValue::Find(std::string_view key) const
{
    if (kind != Kind::Dict)
        return nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return &values[i];
    return nullptr;
}

// Does not change the kind. A new value must be made a Dict by the caller, or Find and Write will
// ignore its entries.
void TValue::Set(std::string_view key, TValue value)
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) {
            values[i] = std::move(value);
            return;
        }
    keys.emplace_back(key);
    values.push_back(std::move(value));
}

bool TValue::Integer(long long& value) const
{
    if (kind != Kind::Number || text.empty())
        return false;
    // from_chars takes a minus sign but no plus, so a plus is stepped over.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // The whole token must be used up, so "1.5" fails. The output may hold the 1 by then, so it
    // counts only when the result is true.
    return error == std::errc() && end == text.data() + text.size();
}

// Appends to out, so nested values and whole objects build up in one string.
void Write(const TValue& value, std::string& out)
{
    switch (value.kind) {
    case TValue::Kind::Null:
        out += "null";
        break;
    case TValue::Kind::Bool:
    case TValue::Kind::Number:
    case TValue::Kind::String:
        out += value.text;
        break;
    case TValue::Kind::Name:
        out += '/';
        out += value.text;
        break;
    case TValue::Kind::Ref:
        out += std::to_string(value.num);
        out += ' ';
        out += std::to_string(value.gen);
        out += " R";
        break;
    case TValue::Kind::Array:
        out += '[';
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i)
                out += ' ';
            Write(value.items[i], out);
        }
        out += ']';
        break;
    case TValue::Kind::Dict:
        out += "<<";
        for (std::size_t i = 0; i < value.keys.size(); ++i) {
            out += '/';
            out += value.keys[i];
            out += ' ';
            Write(value.values[i], out);
            out += '\n';
        }
        out += ">>";
        break;
    }
}

std::string Write(const TValue& value)
{
    std::string out;
    Write(value, out);
    return out;
}

bool ParseValue(std::string_view data, std::size_t& pos, TValue& value)
{
    return ParseAt(data, pos, value, 0);
}

bool TFile::Open(std::string_view data)
{
    // State from an earlier file is cleared, so the same object can be opened again.
    mData = data;
    mOffsets.clear();
    mTrailer = TValue();
    if (data.substr(0, 7) != "%PDF-1.")
        return false;
    // The last startxref must begin within the final 1024 bytes. In a file of 5000 bytes that
    // means at 3976 or later.
    const std::size_t tail = data.size() > 1024 ? data.size() - 1024 : 0;
    const std::size_t at = data.rfind("startxref");
    if (at == std::string_view::npos || at < tail)
        return false;
    std::size_t pos = at + 9;
    SkipSpace(data, pos);
    std::uint64_t xref = 0;
    if (!ParseUnsigned(Token(data, pos), xref) || xref >= data.size())
        return false;
    mXrefOffset = std::size_t(xref);
    // The newest section first; an update's entries hide older ones.
    std::vector<bool> known;
    // Each section may be read once and at most 64 in all, so a chain of Prev entries that loops
    // back ends in failure, not in an endless loop.
    std::vector<std::size_t> visited;
    for (std::size_t section = mXrefOffset;;) {
        if (visited.size() >= 64 || std::find(visited.begin(), visited.end(), section) != visited.end())
            return false;
        visited.push_back(section);
        TValue trailer;
        if (!ReadSection(section, known, trailer))
            return false;
        // Objects listed only in a cross-reference stream would be missed, and encrypted strings
        // and streams could not be read, so both refuse the file.
        if (trailer.Find("XRefStm") || trailer.Find("Encrypt"))
            return false;
        // Older trailers serve only to find the next Prev.
        if (visited.size() == 1)
            mTrailer = trailer;
        const TValue* prev = trailer.Find("Prev");
        if (!prev)
            break;
        long long offset = 0;
        if (!prev->Integer(offset) || offset <= 0 || std::size_t(offset) >= data.size())
            return false;
        section = std::size_t(offset);
    }
    // This check is what lets Pages follow Root without testing for null.
    const TValue* root = mTrailer.Find("Root");
    return root && root->kind == TValue::Kind::Ref && InUse(root->num);
}

// Reads one table and its trailer. The known flags are shared over all sections, so the first one
// to mention an object decides, and that is the newest.
bool TFile::ReadSection(std::size_t pos, std::vector<bool>& known, TValue& trailer)
{
    const std::string_view data = mData;
    if (!Keyword(data, pos, "xref"))
        return false;
    for (;;) {
        SkipSpace(data, pos);
        std::size_t look = pos;
        const std::string_view first = Token(data, look);
        if (first == "trailer") {
            pos = look;
            break;
        }
        std::uint64_t start = 0;
        std::uint64_t count = 0;
        if (!ParseUnsigned(first, start))
            return false;
        SkipSpace(data, look);
        if (!ParseUnsigned(Token(data, look), count))
            return false;
        pos = look;
        // Each entry takes 20 bytes, so the count is bounded by the file.
        if (count > data.size() / 20 || start + count > data.size() / 20 + 1)
            return false;
        // Both lists grow together and do not shrink. A subsection "7 2" makes room for numbers up
        // to 8; those not mentioned stay 0, which is free.
        if (mOffsets.size() < start + count) {
            mOffsets.resize(std::size_t(start + count), 0);
            known.resize(mOffsets.size(), false);
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint64_t offset = 0;
            std::uint64_t gen = 0;
            SkipSpace(data, pos);
            if (!ParseUnsigned(Token(data, pos), offset))
                return false;
            SkipSpace(data, pos);
            if (!ParseUnsigned(Token(data, pos), gen))
                return false;
            SkipSpace(data, pos);
            const std::string_view type = Token(data, pos);
            const auto num = std::size_t(start + i);
            if (type == "n") {
                // Objects are found by their offset; one that claims the
                // file's start or lies beyond its end cannot be read.
                if (offset == 0 || offset >= data.size() || gen != 0)
                    return false;
                if (!known[num])
                    mOffsets[num] = std::size_t(offset);
            } else if (type != "f") {
                return false;
            }
            // Free entries are marked as well, so an object deleted in an update is not brought
            // back by its older entry.
            known[num] = true;
        }
    }
    return ParseValue(data, pos, trailer) && trailer.kind == TValue::Kind::Dict;
}

bool TFile::InUse(std::uint32_t num) const
{
    // The range test comes first, so any number taken from a reference can be asked about.
    return num < mOffsets.size() && mOffsets[num] != 0;
}

bool TFile::Load(std::uint32_t num, TObject& object) const
{
    const bool loaded = LoadObject(num, object, true);
    // Runs on failure too, and once per call: a length object read along the way does not trigger
    // it again.
    if (mReadHook)
        mReadHook();
    return loaded;
}

bool TFile::LoadObject(std::uint32_t num, TObject& object, bool streams) const
{
    if (!InUse(num))
        return false;
    std::size_t pos = mOffsets[num];
    object = TObject();
    object.begin = pos;
    std::uint64_t n = 0;
    std::uint64_t gen = 0;
    SkipSpace(mData, pos);
    // The number written at the offset must be the one asked for, which catches a table whose
    // offsets have shifted.
    if (!ParseUnsigned(Token(mData, pos), n) || n != num)
        return false;
    SkipSpace(mData, pos);
    if (!ParseUnsigned(Token(mData, pos), gen) || gen != 0)
        return false;
    if (!Keyword(mData, pos, "obj") || !ParseValue(mData, pos, object.value))
        return false;
    if (Keyword(mData, pos, "stream")) {
        if (!streams || object.value.kind != TValue::Kind::Dict)
            return false;
        // A line feed, or a carriage return with a line feed, must follow the keyword. SkipSpace
        // would be wrong here, as the data itself may begin with bytes that look like white space.
        if (pos < mData.size() && mData[pos] == '\r')
            ++pos;
        if (pos >= mData.size() || mData[pos] != '\n')
            return false;
        ++pos;
        const TValue* length = object.value.Find("Length");
        TValue resolved;
        long long size = -1;
        if (!length)
            return false;
        if (length->kind == TValue::Kind::Ref) {
            // The length may live in an object of its own, but not in a
            // stream or another reference.
            TObject lengthObject;
            // With streams refused, this goes one level deep at most. A Length that points back at
            // its own stream fails here and cannot recurse without end.
            if (!LoadObject(length->num, lengthObject, false))
                return false;
            resolved = lengthObject.value;
        } else {
            resolved = *length;
        }
        // The size is compared with what remains, not added to the position first, so a huge value
        // cannot overflow.
        if (!resolved.Integer(size) || size < 0 || std::size_t(size) > mData.size() - pos)
            return false;
        object.isStream = true;
        object.dataBegin = pos;
        object.dataEnd = pos + std::size_t(size);
        pos = object.dataEnd;
        // Confirms the length: unless only white space or comments lie between the data's end and
        // this keyword, the object is refused.
        if (!Keyword(mData, pos, "endstream"))
            return false;
    }
    if (!Keyword(mData, pos, "endobj"))
        return false;
    object.end = pos;
    return true;
}

// Follows a single reference. If the object found is itself a reference, that is what the caller
// gets, so callers check the kind. Streams are refused, as their data would be lost.
bool TFile::Resolve(const TValue& value, TValue& out) const
{
    if (value.kind != TValue::Kind::Ref) {
        out = value;
        return true;
    }
    TObject object;
    if (!Load(value.num, object) || object.isStream)
        return false;
    out = std::move(object.value);
    return true;
}

// Needs a successful Open. On failure the list may already hold some pages and should not be used.
bool TFile::Pages(std::vector<std::uint32_t>& pages) const
{
    pages.clear();
    TValue catalog;
    if (!Resolve(*mTrailer.Find("Root"), catalog) || catalog.kind != TValue::Kind::Dict)
        return false;
    const TValue* root = catalog.Find("Pages");
    if (!root || root->kind != TValue::Kind::Ref)
        return false;
    std::vector<bool> seen(mOffsets.size(), false);
    return CollectPages(*root, 0, pages, seen);
}

// Walks the tree depth first and takes the kids in order, which yields the page order. One bad
// node fails the whole walk, so page numbers cannot shift because a page was silently dropped.
bool TFile::CollectPages(const TValue& node, int depth, std::vector<std::uint32_t>& pages,
                         std::vector<bool>& seen) const
{
    // InUse must come before the seen test, because it keeps the index within the list. A node met
    // twice is refused, which stops cycles and also a page listed two times.
    if (depth > kMaxDepth || node.kind != TValue::Kind::Ref || !InUse(node.num) || seen[node.num])
        return false;
    seen[node.num] = true;
    TValue dict;
    if (!Resolve(node, dict) || dict.kind != TValue::Kind::Dict)
        return false;
    const TValue* type = dict.Find("Type");
    if (type && type->IsName("Page")) {
        pages.push_back(node.num);
        return true;
    }
    if (!type || !type->IsName("Pages"))
        return false;
    const TValue* kids = dict.Find("Kids");
    if (!kids || kids->kind != TValue::Kind::Array)
        return false;
    for (const TValue& kid : kids->items)
        if (!CollectPages(kid, depth + 1, pages, seen))
            return false;
    return true;
}

} // namespace pdf
