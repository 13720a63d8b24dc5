#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "render/PdfContent.h"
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

// Into `out`, whose room is kept from one call to the next: the room a
// page needs is about its inflated size, so a fresh string per page would
// hold that much for every page.
bool Deflate(std::string_view in, std::string& out)
{
    uLongf size = compressBound(uLong(in.size()));
    if (out.size() < size)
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

// The value, or what it refers to.
bool Resolved(const TFile& file, const TValue* value, TValue& out)
{
    return value && file.Resolve(*value, out);
}

// The advances of a composite font with two-byte codes (what Qt writes for
// every font); false for any other font.
bool ReadFontWidths(const TFile& file, const TValue& fontRef, TPdfFontWidths& widths)
{
    TValue font;
    TValue descendants;
    TValue cidFont;
    if (!Resolved(file, &fontRef, font) || !font.Find("Subtype") || !font.Find("Subtype")->IsName("Type0") ||
        !font.Find("Encoding") || !font.Find("Encoding")->IsName("Identity-H") ||
        !Resolved(file, font.Find("DescendantFonts"), descendants) || descendants.kind != TKind::Array ||
        descendants.items.size() != 1 || !Resolved(file, &descendants.items[0], cidFont) ||
        cidFont.kind != TKind::Dict)
        return false;
    if (const TValue* dw = cidFont.Find("DW")) {
        TValue value;
        long long whole = 0;
        if (!file.Resolve(*dw, value) || !value.Integer(whole))
            return false;
        widths.defaultWidth = double(whole);
    }
    TValue array;
    if (const TValue* w = cidFont.Find("W"))
        if (!file.Resolve(*w, array) || !ReadPdfWidths(array, widths))
            return false;
    return true;
}

// The fonts of a page's resources that runs of text can be written for.
TPdfPageFonts ReadPageFonts(const TFile& file, std::uint32_t resourcesNum)
{
    TPdfPageFonts fonts;
    TValue resources;
    TValue fontDict;
    if (!file.Resolve(TValue::MakeRef(resourcesNum), resources) || resources.kind != TKind::Dict ||
        !Resolved(file, resources.Find("Font"), fontDict) || fontDict.kind != TKind::Dict)
        return fonts;
    for (std::size_t i = 0; i < fontDict.keys.size(); ++i) {
        TPdfFontWidths widths;
        if (ReadFontWidths(file, fontDict.values[i], widths))
            fonts.emplace(fontDict.keys[i], std::move(widths));
    }
    return fonts;
}

} // namespace

bool CompactPdf(std::string& pdf)
{
    struct TStringSink : TPdfSink
    {
        bool Write(std::string_view bytes) override
        {
            out.append(bytes);
            return true;
        }
        std::string out;
    } sink;
    std::size_t written = 0;
    if (!CompactPdf(pdf, sink, written) || sink.out.size() >= pdf.size())
        return false;
    pdf = std::move(sink.out);
    return true;
}

bool CompactPdf(std::string_view pdf, TPdfSink& sink, std::size_t& written)
{
    written = 0;
    // A document whose pages cannot be found is not one to rewrite.
    TFile file;
    // Finding the pages reads every page object: the input can let go of
    // them as they are read, as it does in the passes below.
    file.SetReadHook([&sink] { sink.ObjectRead(); });
    std::vector<std::uint32_t> pages;
    if (!file.Open(pdf) || !file.Pages(pages))
        return false;
    file.SetReadHook(nullptr);
    const TValue& trailer = file.Trailer();
    const std::uint32_t size = file.Size();

    // First pass: what refers to what, one object at a time, with nothing
    // kept but the references (a songbook has a hundred thousand objects).
    // Qt gives every page resources and an annotation list of its own, most
    // of them alike: pages whose lists are the same share one.
    std::vector<bool> isPage(size, false);
    for (const std::uint32_t page : pages)
        if (page < size)
            isPage[page] = true;
    std::map<std::string, std::uint32_t> shared;
    // Page object number -> its Resources and Annots after sharing.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> pageLists;
    // A page's contents -> its resources, where the fonts are.
    std::map<std::uint32_t, std::uint32_t> contentResources;
    std::vector<std::uint32_t> refStart(size + 1, 0);
    std::vector<std::uint32_t> refs;
    TObject object;
    TObject list;
    std::vector<std::uint32_t> found;
    for (std::uint32_t num = 1; num < size; ++num) {
        refStart[num] = std::uint32_t(refs.size());
        if (!file.InUse(num))
            continue;
        if (!file.Load(num, object))
            return false;
        sink.ObjectRead();
        if (isPage[num]) {
            std::pair<std::uint32_t, std::uint32_t> lists{0, 0};
            for (const char* key : {"Resources", "Annots"}) {
                const TValue* ref = object.value.Find(key);
                if (!ref || ref->kind != TKind::Ref || !file.InUse(ref->num) || !file.Load(ref->num, list) ||
                    list.isStream)
                    continue;
                const auto [it, added] = shared.emplace(pdf::Write(list.value), ref->num);
                object.value.Set(key, TValue::MakeRef(it->second));
                (key[0] == 'R' ? lists.first : lists.second) = it->second;
            }
            if (lists.first || lists.second)
                pageLists[num] = lists;
            const TValue* contents = object.value.Find("Contents");
            if (contents && contents->kind == TKind::Ref && lists.first)
                contentResources[contents->num] = lists.first;
        }
        found.clear();
        // A stream's length is written into its dictionary, so the object
        // holding it is no longer needed.
        if (object.isStream)
            object.value.Set("Length", TValue::MakeNumber(0));
        CollectRefs(object.value, found);
        refs.insert(refs.end(), found.begin(), found.end());
    }
    refStart[size] = std::uint32_t(refs.size());

    // What the document still reaches: lengths now written directly and
    // lists now shared drop out.
    std::vector<bool> reached(size, false);
    std::vector<std::uint32_t> pending;
    CollectRefs(trailer, pending);
    while (!pending.empty()) {
        const std::uint32_t num = pending.back();
        pending.pop_back();
        // A reference to an object that does not exist means null, but no
        // writer this code knows produces one.
        if (num >= size || !file.InUse(num))
            return false;
        if (reached[num])
            continue;
        reached[num] = true;
        pending.insert(pending.end(), refs.begin() + refStart[num], refs.begin() + refStart[num + 1]);
    }
    std::vector<std::uint32_t>().swap(refs);
    std::vector<std::uint32_t>().swap(refStart);

    // Second pass: each stream is written as it is read, recompressed where
    // that is safe and pays; the small objects (pages, fonts, bookmarks)
    // gather in object streams of a hundred, numbered after the original
    // objects.
    std::string out;
    std::uint64_t offset = 0;
    const auto put = [&]() {
        offset += out.size();
        written += out.size();
        const bool ok = sink.Write(out);
        out.clear();
        return ok;
    };
    out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<TEntry> entries(size);
    std::uint32_t next = size;
    std::vector<TEntry> extra;
    std::string header;
    std::string body;
    std::string plain;
    std::string tightened;
    std::string packed;
    std::map<std::uint32_t, TPdfPageFonts> pageFonts;
    std::size_t gathered = 0;
    std::vector<std::uint32_t> members;
    const auto flushSmall = [&]() {
        if (gathered == 0)
            return true;
        const std::uint32_t streamNum = next++;
        for (const std::uint32_t member : members)
            entries[member].field2 = streamNum;
        members.clear();
        const std::size_t first = header.size();
        header += body;
        if (!Deflate(header, packed))
            return false;
        TValue dict;
        dict.kind = TKind::Dict;
        dict.Set("Type", TValue::MakeName("ObjStm"));
        dict.Set("N", TValue::MakeNumber(static_cast<long long>(gathered)));
        dict.Set("First", TValue::MakeNumber(static_cast<long long>(first)));
        dict.Set("Filter", TValue::MakeName("FlateDecode"));
        dict.Set("Length", TValue::MakeNumber(static_cast<long long>(packed.size())));
        extra.push_back({1, offset + out.size(), 0});
        out += std::to_string(streamNum) + " 0 obj\n";
        pdf::Write(dict, out);
        out += "\nstream\n";
        out += packed;
        out += "\nendstream\nendobj\n";
        header.clear();
        body.clear();
        gathered = 0;
        return put();
    };
    for (std::uint32_t num = 1; num < size; ++num) {
        if (!reached[num])
            continue;
        if (!file.Load(num, object))
            return false;
        sink.ObjectRead();
        if (!object.isStream) {
            if (const auto lists = pageLists.find(num); lists != pageLists.end()) {
                if (lists->second.first)
                    object.value.Set("Resources", TValue::MakeRef(lists->second.first));
                if (lists->second.second)
                    object.value.Set("Annots", TValue::MakeRef(lists->second.second));
            }
            header += std::to_string(num) + ' ' + std::to_string(body.size()) + ' ';
            pdf::Write(object.value, body);
            body += '\n';
            // Which object stream it lands in is known when that is written.
            entries[num] = {2, 0, gathered};
            members.push_back(num);
            if (++gathered == kObjectsPerStream && !flushSmall())
                return false;
            continue;
        }
        const std::string_view raw = file.Data().substr(object.dataBegin, object.dataEnd - object.dataBegin);
        std::string_view data = raw;
        const TValue* filter = object.value.Find("Filter");
        if (filter && filter->IsName("FlateDecode") && !object.value.Find("DecodeParms") && Inflate(raw, plain)) {
            std::string_view content = plain;
            // A page's drawing is written shorter, with the same marks.
            if (const auto resources = contentResources.find(num); resources != contentResources.end()) {
                auto fonts = pageFonts.find(resources->second);
                if (fonts == pageFonts.end())
                    fonts = pageFonts.emplace(resources->second, ReadPageFonts(file, resources->second)).first;
                if (TightenPageContent(plain, fonts->second, tightened))
                    content = tightened;
            }
            if (Deflate(content, packed) && packed.size() < raw.size())
                data = packed;
        }
        object.value.Set("Length", TValue::MakeNumber(static_cast<long long>(data.size())));
        entries[num] = {1, offset + out.size(), 0};
        out += std::to_string(num) + " 0 obj\n";
        pdf::Write(object.value, out);
        out += "\nstream\n";
        out += data;
        out += "\nendstream\nendobj\n";
        if (!put())
            return false;
    }
    if (!flushSmall())
        return false;

    // The cross-reference stream, which is also the trailer.
    const std::uint32_t xrefNum = next++;
    const std::uint64_t xrefOffset = offset + out.size();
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
    return put();
}
