// The finishing steps read whatever bytes the PDF writer left, and must
// never crash on them nor damage them: a file they refuse comes back
// unchanged, a file labelled keeps every original byte, opens again with
// the same pages and carries the outline asked for, and a file compacted
// comes out smaller in the compact form.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/PdfFinish.h"
#include "render/PdfSyntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string original(reinterpret_cast<const char*>(data), size);
    pdf::TFile before;
    std::vector<std::uint32_t> pages;
    const bool readable = before.Open(original) && before.Pages(pages);

    TPdfLabels labels;
    labels.title = L"Caf\u00e9 (live) \\ \U0001F3B8";
    labels.author = L"A (B)";
    labels.subject = L"Songbook of 2 songs";
    labels.bookmarks = {{L"One", 1}, {L"Two\n(2)", 2}, {L"Nowhere", 0}};

    std::string compact = original;
    if (CompactPdf(compact)) {
        if (!readable || compact.size() >= original.size() || compact.rfind("%PDF-1.5\n", 0) != 0)
            std::abort();
    } else if (compact != original) {
        std::abort();
    }

    std::string labelled = original;
    if (!AddPdfLabels(labelled, labels)) {
        if (labelled != original)
            std::abort();
        return 0;
    }
    if (!readable || labelled.compare(0, original.size(), original) != 0)
        std::abort();
    pdf::TFile after;
    std::vector<std::uint32_t> pagesAfter;
    if (!after.Open(labelled) || !after.Pages(pagesAfter) || pagesAfter != pages)
        std::abort();
    pdf::TValue catalog;
    if (!after.Resolve(*after.Trailer().Find("Root"), catalog))
        std::abort();
    const pdf::TValue* outlines = catalog.Find("Outlines");
    if ((outlines != nullptr) != !pages.empty())
        std::abort();
    return 0;
}
