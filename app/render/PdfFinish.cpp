/*
 * Builds an incremental update for a PDF, that is, text to append to it. PdfLabelsUpdate opens the
 * file, gathers every new or replaced object in one map keyed by object number, and writes that
 * map out with a cross-reference section and trailer. Its steps share that map and the counter for
 * unused numbers, so a replaced object keeps its number and a new one takes the next. Output
 * begins after the last check that can fail, so a false return leaves the update empty.
 */
#include "render/PdfFinish.h"

#include <cstdio>
#include <map>

#include "render/PdfSyntax.h"

using pdf::TFile;
using pdf::TObject;
using pdf::TValue;

namespace {

using TKind = TValue::Kind;

// A subset font's name starts with six capital letters and "+".
bool IsSubsetName(const std::string& name)
{
    // Eight characters is the least that leaves a name after the tag, as in "ABCDEF+X". Callers
    // rely on this when they cut off the first seven.
    if (name.size() < 8 || name[6] != '+')
        return false;
    for (std::size_t i = 0; i < 6; ++i)
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

// The tagged name from the font's descriptor when the font's own name is
// the same name without the tag; empty otherwise.
std::string TaggedName(const TFile& file, const TValue& font)
{
    const TValue* base = font.Find("BaseFont");
    const TValue* descriptorRef = font.Find("FontDescriptor");
    TValue descriptor;
    if (!base || base->kind != TKind::Name || !descriptorRef || !file.Resolve(*descriptorRef, descriptor))
        return {};
    const TValue* name = descriptor.Find("FontName");
    if (!name || name->kind != TKind::Name || !IsSubsetName(name->text) || name->text.substr(7) != base->text)
        return {};
    return name->text;
}

// Font dictionaries whose names get their subset tag, as new versions.
void TagSubsetFonts(const TFile& file, std::map<std::uint32_t, TValue>& changed)
{
    // Object 0 heads the free list, so the loop starts at 1. Streams are skipped because
    // ObjectText writes a value alone and would lose their data.
    for (std::uint32_t num = 1; num < file.Size(); ++num) {
        TObject object;
        if (!file.InUse(num) || !file.Load(num, object) || object.isStream)
            continue;
        TValue& font = object.value;
        const TValue* type = font.Find("Type");
        if (!type || !type->IsName("Font"))
            continue;
        std::string tagged = TaggedName(file, font);
        const TValue* subtype = font.Find("Subtype");
        const TValue* descendants = font.Find("DescendantFonts");
        // Everything here is read from the file and not from the changed map, so it does not
        // matter whether the descendant got its own tag earlier in the loop.
        if (tagged.empty() && subtype && subtype->IsName("Type0") && descendants) {
            // A composite font is named after its one descendant.
            TValue list;
            TValue descendant;
            const TValue* base = font.Find("BaseFont");
            if (file.Resolve(*descendants, list) && list.kind == TKind::Array && list.items.size() == 1 &&
                file.Resolve(list.items[0], descendant) && base && base->kind == TKind::Name) {
                std::string name = TaggedName(file, descendant);
                if (!name.empty() && name.substr(7) == base->text)
                    tagged = std::move(name);
            }
        }
        if (tagged.empty())
            continue;
        font.Set("BaseFont", TValue::MakeName(tagged));
        // Filed under its old number, the new version replaces the font for every reference to it.
        changed[num] = std::move(font);
    }
}

// The generation is 0 for replaced objects too, because the reader refuses files with any other
// generation in use.
std::string ObjectText(std::uint32_t num, const TValue& value)
{
    std::string out = std::to_string(num) + " 0 obj\n";
    pdf::Write(value, out);
    out += "\nendobj\n";
    return out;
}

// The place a bookmark opens: the top left corner of the page at the
// viewer's zoom, or the whole page when the page's size is not at hand.
TValue Destination(const TFile& file, std::uint32_t page)
{
    TValue dest;
    dest.kind = TKind::Array;
    dest.items.push_back(TValue::MakeRef(page));
    TValue dict;
    const TValue* box = nullptr;
    if (file.Resolve(TValue::MakeRef(page), dict))
        box = dict.Find("MediaBox");
    // Only the page's own MediaBox counts; one inherited from the page tree, or with references
    // for numbers, leads to Fit. A box of [0 0 595 842] gives left 0 and top 842.
    if (box && box->kind == TKind::Array && box->items.size() == 4 && box->items[0].kind == TKind::Number &&
        box->items[3].kind == TKind::Number) {
        dest.items.push_back(TValue::MakeName("XYZ"));
        dest.items.push_back(box->items[0]);
        dest.items.push_back(box->items[3]);
        // A default value is null, which in the zoom place means keep the current zoom.
        dest.items.push_back(TValue());
    } else {
        dest.items.push_back(TValue::MakeName("Fit"));
    }
    return dest;
}

} // namespace

std::string PdfTextString(const std::wstring& text)
{
    // Empty text stays ASCII and comes out as "()".
    bool ascii = true;
    for (wchar_t c : text)
        if (c < 0x20 || c > 0x7e)
            ascii = false;
    std::string out;
    if (ascii) {
        out += '(';
        for (wchar_t c : text) {
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += char(c);
        }
        out += ')';
        return out;
    }
    out = "<FEFF";
    char hex[8];
    const auto unit = [&](unsigned value) {
        // The mask keeps the result to four digits, which fit the buffer with their terminator.
        std::snprintf(hex, sizeof hex, "%04X", value & 0xffff);
        out += hex;
    };
    for (wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        // Surrogate codes and values past the Unicode range stand for no character, so the
        // replacement character takes their place.
        if ((c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
            c = 0xfffd;
        if (c >= 0x10000) {
            // Characters above 0xFFFF need a surrogate pair. U+1F600 becomes 0xF600 after the
            // subtraction; its upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
            c -= 0x10000;
            unit(0xd800 + (c >> 10));
            unit(0xdc00 + (c & 0x3ff));
        } else {
            unit(c);
        }
    }
    out += '>';
    return out;
}

bool AddPdfLabels(std::string& pdf, const TPdfLabels& labels)
{
    // The update gets a string of its own because the reader holds a view of pdf, which would
    // dangle if pdf grew during the work.
    std::string update;
    if (!PdfLabelsUpdate(pdf, labels, update))
        return false;
    pdf += update;
    return true;
}

bool PdfLabelsUpdate(std::string_view pdf, const TPdfLabels& labels, std::string& update, TPdfSink* reading)
{
    update.clear();
    TFile file;
    if (reading)
        file.SetReadHook([reading] { reading->ObjectRead(); });
    std::vector<std::uint32_t> pages;
    if (!file.Open(pdf) || !file.Pages(pages))
        return false;
    const TValue& trailer = file.Trailer();
    // New numbers start above both the table read and the trailer's Size, so they clash with
    // neither. With a table of 12 entries and a Size of 15, the first new object is 15.
    std::uint32_t next = file.Size();
    long long size = 0;
    if (const TValue* value = trailer.Find("Size");
        value && value->Integer(size) && size > next && size < 0x7fffffff)
        next = std::uint32_t(size);

    // The map's ascending order is what lets the cross-reference section below find runs of
    // consecutive numbers.
    std::map<std::uint32_t, TValue> changed;

    // Document information.
    TValue info;
    info.kind = TKind::Dict;
    std::uint32_t infoNum = 0;
    if (const TValue* ref = trailer.Find("Info")) {
        // The existing dictionary is loaded first so that entries without a new label survive. It
        // must be a reference, since its number is reused for the new version.
        if (ref->kind != TKind::Ref || !file.Resolve(*ref, info) || info.kind != TKind::Dict)
            return false;
        infoNum = ref->num;
    } else {
        infoNum = next++;
    }
    const auto text = [](const std::wstring& value) {
        return TValue::MakeRaw(TKind::String, PdfTextString(value));
    };
    if (!labels.title.empty())
        info.Set("Title", text(labels.title));
    if (!labels.author.empty())
        info.Set("Author", text(labels.author));
    if (!labels.subject.empty())
        info.Set("Subject", text(labels.subject));
    changed[infoNum] = std::move(info);

    TagSubsetFonts(file, changed);

    // The outline: a flat list, one item per bookmark whose page exists.
    std::vector<const TPdfBookmark*> marks;
    for (const TPdfBookmark& mark : labels.bookmarks)
        if (mark.page >= 1 && std::size_t(mark.page) <= pages.size())
            marks.push_back(&mark);
    if (!marks.empty()) {
        // The root and its items take one block of numbers. If next is 20 and there are three
        // marks, the root is 20, the items are 21 to 23, and next ends at 24.
        const std::uint32_t rootNum = next++;
        const std::uint32_t first = next;
        next += std::uint32_t(marks.size());
        TValue root;
        root.kind = TKind::Dict;
        root.Set("Type", TValue::MakeName("Outlines"));
        root.Set("First", TValue::MakeRef(first));
        root.Set("Last", TValue::MakeRef(next - 1));
        // A positive count marks the outline as open; with a flat list it is simply the number of
        // items.
        root.Set("Count", TValue::MakeNumber(static_cast<long long>(marks.size())));
        changed[rootNum] = std::move(root);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            std::wstring title = marks[i]->title;
            // A bookmark is one line.
            for (wchar_t& c : title)
                if (c < 0x20)
                    c = L' ';
            TValue item;
            item.kind = TKind::Dict;
            item.Set("Title", text(title));
            item.Set("Parent", TValue::MakeRef(rootNum));
            const auto num = std::uint32_t(first + i);
            // The first item has no Prev and the last no Next, which is how a viewer finds the
            // ends of the list.
            if (i > 0)
                item.Set("Prev", TValue::MakeRef(num - 1));
            if (i + 1 < marks.size())
                item.Set("Next", TValue::MakeRef(num + 1));
            item.Set("Dest", Destination(file, pages[std::size_t(marks[i]->page - 1)]));
            changed[num] = std::move(item);
        }
        // Open succeeds only when Root is a reference to an object in use, so the pointer is not
        // null here.
        const TValue* catalogRef = trailer.Find("Root");
        TValue catalog;
        if (!file.Resolve(*catalogRef, catalog) || catalog.kind != TKind::Dict)
            return false;
        catalog.Set("Outlines", TValue::MakeRef(rootNum));
        // Many songs: open with the list of them in view.
        if (marks.size() > 1 && !catalog.Find("PageMode"))
            catalog.Set("PageMode", TValue::MakeName("UseOutlines"));
        // The catalogue keeps its number, so the Root entry copied into the new trailer stays
        // right.
        changed[catalogRef->num] = std::move(catalog);
    }

    // The update: the changed and new objects, their cross-reference
    // section, and a trailer that points back at the original section.
    if (!pdf.empty() && pdf.back() != '\n')
        update += '\n';
    std::map<std::uint32_t, std::size_t> offsets;
    for (const auto& [num, value] : changed) {
        // Offsets are counted from the start of the whole file, hence the size of the original is
        // added.
        offsets[num] = pdf.size() + update.size();
        update += ObjectText(num, value);
    }
    const std::size_t xref = pdf.size() + update.size();
    update += "xref\n";
    // Each run of consecutive numbers becomes one subsection. Objects 3, 7 and 8 give the headings
    // "3 1" and "7 2".
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto end = it;
        std::uint32_t count = 0;
        while (end != offsets.end() && end->first == it->first + count) {
            ++end;
            ++count;
        }
        update += std::to_string(it->first) + ' ' + std::to_string(count) + '\n';
        for (; it != end; ++it) {
            char entry[24];
            // An entry must be exactly 20 bytes: ten digits, a space, five digits, a space, the
            // letter, a space and a line feed.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", it->second);
            update += entry;
        }
    }
    // Copying the old trailer carries over Root and whatever else it holds. Prev is replaced, so
    // it names the section that was newest until now.
    TValue newTrailer = trailer;
    newTrailer.Set("Size", TValue::MakeNumber(next));
    newTrailer.Set("Info", TValue::MakeRef(infoNum));
    newTrailer.Set("Prev", TValue::MakeNumber(static_cast<long long>(file.XrefOffset())));
    update += "trailer\n";
    pdf::Write(newTrailer, update);
    update += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return true;
}
