#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "render/PdfFinish.h"
#include "render/PdfSyntax.h"

using pdf::TFile;
using pdf::TObject;
using pdf::TValue;

namespace {

using TKind = TValue::Kind;

// Small objects per object stream: enough to compress well together, few
// enough that a viewer opening one page inflates little.
constexpr std::size_t kObjectsPerStream = 100;

// A page's contents inflate to some ten times their size; more than this is
// no page Qt wrote but a file built to exhaust memory.
constexpr std::size_t kMaxInflated = std::size_t(1) << 28;

bool Inflate(std::string_view in, std::string& out)
{
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        status = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - zs.avail_out);
        if (out.size() > kMaxInflated || (status == Z_BUF_ERROR && zs.avail_in == 0))
            break;
    }
    inflateEnd(&zs);
    // Only a stream that ends where its data ends is understood.
    return status == Z_STREAM_END && zs.avail_in == 0;
}

bool Deflate(std::string_view in, std::string& out)
{
    uLongf size = compressBound(uLong(in.size()));
    out.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  uLong(in.size()), 8) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

void CollectRefs(const TValue& value, std::vector<std::uint32_t>& refs)
{
    if (value.kind == TKind::Ref)
        refs.push_back(value.num);
    for (const TValue& item : value.items)
        CollectRefs(item, refs);
    for (const TValue& item : value.values)
        CollectRefs(item, refs);
}

void PutBytes(std::string& out, std::uint64_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

struct TEntry
{
    // 0 free, 1 at an offset in the file, 2 inside an object stream.
    int type = 0;
    std::uint64_t field2 = 0;
    std::uint64_t field3 = 0;
};

} // namespace

bool CompactPdf(std::string& pdf)
{
    // A document whose pages cannot be found is not one to rewrite.
    TFile file;
    std::vector<std::uint32_t> pages;
    if (!file.Open(pdf) || !file.Pages(pages))
        return false;
    const TValue& trailer = file.Trailer();

    std::vector<TObject> objects(file.Size());
    for (std::uint32_t num = 1; num < file.Size(); ++num)
        if (file.InUse(num) && !file.Load(num, objects[num]))
            return false;

    // Stream data, recompressed where that is safe and pays; each stream's
    // dictionary then states its length itself.
    std::vector<std::string> data(file.Size());
    for (std::uint32_t num = 1; num < file.Size(); ++num) {
        TObject& object = objects[num];
        if (!file.InUse(num) || !object.isStream)
            continue;
        const std::string_view raw = file.Data().substr(object.dataBegin, object.dataEnd - object.dataBegin);
        data[num].assign(raw);
        const TValue* filter = object.value.Find("Filter");
        std::string plain;
        std::string packed;
        if (filter && filter->IsName("FlateDecode") && !object.value.Find("DecodeParms") &&
            Inflate(raw, plain) && Deflate(plain, packed) && packed.size() < raw.size())
            data[num] = std::move(packed);
        object.value.Set("Length", TValue::MakeNumber(static_cast<long long>(data[num].size())));
    }

    // Qt gives every page resources and an annotation list of its own, most
    // of them alike: pages whose lists are the same share one.
    std::map<std::string, std::uint32_t> shared;
    for (const std::uint32_t page : pages) {
        TValue& dict = objects[page].value;
        for (const char* key : {"Resources", "Annots"}) {
            const TValue* ref = dict.Find(key);
            if (!ref || ref->kind != TKind::Ref || !file.InUse(ref->num) || objects[ref->num].isStream)
                continue;
            const auto [it, added] = shared.emplace(pdf::Write(objects[ref->num].value), ref->num);
            if (!added)
                dict.Set(key, TValue::MakeRef(it->second));
        }
    }

    // What the document still reaches: lengths now written directly and
    // lists now shared drop out.
    std::vector<bool> reached(file.Size(), false);
    std::vector<std::uint32_t> pending;
    CollectRefs(trailer, pending);
    while (!pending.empty()) {
        const std::uint32_t num = pending.back();
        pending.pop_back();
        // A reference to an object that does not exist means null, but no
        // writer this code knows produces one.
        if (!file.InUse(num))
            return false;
        if (reached[num])
            continue;
        reached[num] = true;
        CollectRefs(objects[num].value, pending);
    }

    std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    const std::uint32_t size = file.Size();
    std::vector<TEntry> entries(size);
    std::vector<std::uint32_t> small;
    for (std::uint32_t num = 1; num < size; ++num) {
        if (!reached[num])
            continue;
        if (!objects[num].isStream) {
            small.push_back(num);
            continue;
        }
        entries[num] = {1, out.size(), 0};
        out += std::to_string(num) + " 0 obj\n";
        pdf::Write(objects[num].value, out);
        out += "\nstream\n";
        out += data[num];
        out += "\nendstream\nendobj\n";
    }

    // The small objects, a hundred to an object stream, numbered after the
    // original objects.
    std::uint32_t next = size;
    std::vector<TEntry> extra;
    for (std::size_t first = 0; first < small.size(); first += kObjectsPerStream) {
        const std::size_t last = std::min(small.size(), first + kObjectsPerStream);
        const std::uint32_t streamNum = next++;
        std::string header;
        std::string body;
        for (std::size_t i = first; i < last; ++i) {
            header += std::to_string(small[i]) + ' ' + std::to_string(body.size()) + ' ';
            pdf::Write(objects[small[i]].value, body);
            body += '\n';
            entries[small[i]] = {2, streamNum, i - first};
        }
        std::string packed;
        if (!Deflate(header + body, packed))
            return false;
        TValue dict;
        dict.kind = TKind::Dict;
        dict.Set("Type", TValue::MakeName("ObjStm"));
        dict.Set("N", TValue::MakeNumber(static_cast<long long>(last - first)));
        dict.Set("First", TValue::MakeNumber(static_cast<long long>(header.size())));
        dict.Set("Filter", TValue::MakeName("FlateDecode"));
        dict.Set("Length", TValue::MakeNumber(static_cast<long long>(packed.size())));
        extra.push_back({1, out.size(), 0});
        out += std::to_string(streamNum) + " 0 obj\n";
        pdf::Write(dict, out);
        out += "\nstream\n" + packed + "\nendstream\nendobj\n";
    }

    // The cross-reference stream, which is also the trailer.
    const std::uint32_t xrefNum = next++;
    const std::size_t xrefOffset = out.size();
    extra.push_back({1, xrefOffset, 0});
    entries.insert(entries.end(), extra.begin(), extra.end());
    entries[0] = {0, 0, 65535};
    std::string table;
    for (const TEntry& entry : entries) {
        PutBytes(table, std::uint64_t(entry.type), 1);
        PutBytes(table, entry.field2, 4);
        PutBytes(table, entry.field3, 2);
    }
    if (xrefOffset >= (std::uint64_t(1) << 32))
        return false;
    std::string packed;
    if (!Deflate(table, packed))
        return false;
    TValue dict;
    dict.kind = TKind::Dict;
    dict.Set("Type", TValue::MakeName("XRef"));
    dict.Set("Size", TValue::MakeNumber(next));
    TValue widths;
    widths.kind = TKind::Array;
    for (int width : {1, 4, 2})
        widths.items.push_back(TValue::MakeNumber(width));
    dict.Set("W", widths);
    for (const char* key : {"Root", "Info", "ID"})
        if (const TValue* value = trailer.Find(key))
            dict.Set(key, *value);
    dict.Set("Filter", TValue::MakeName("FlateDecode"));
    dict.Set("Length", TValue::MakeNumber(static_cast<long long>(packed.size())));
    out += std::to_string(xrefNum) + " 0 obj\n";
    pdf::Write(dict, out);
    out += "\nstream\n" + packed + "\nendstream\nendobj\n";
    out += "startxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";

    if (out.size() >= pdf.size())
        return false;
    pdf = std::move(out);
    return true;
}
