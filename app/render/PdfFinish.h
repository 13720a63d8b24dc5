#pragma once

// Finishing touches on a PDF file that Qt's PDF writer produced, done on the
// bytes after the writer has finished: what the writer cannot express
// (author, subject, bookmarks) and what it writes wastefully. No Qt here, so
// the code is tested and fuzzed without a display.
//
// Every step either understands the file completely or leaves it exactly as
// it was: a file written by another PDF producer, or damaged, is never
// corrupted, only left unfinished.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One bookmark: the text shown and the page it opens, counted from 1 over
// the pages in the file.
struct TPdfBookmark
{
    std::wstring title;
    int page = 0;
};

// The document information and the outline. Empty texts leave what the
// file has.
struct TPdfLabels
{
    std::wstring title;
    std::wstring author;
    std::wstring subject;
    std::vector<TPdfBookmark> bookmarks;
};

// Appends the labels as an incremental update (new document information,
// a new catalogue with the outline, a cross-reference section pointing back
// at the original one), so the bytes the writer produced stay untouched.
// Font names that leave out the subset tag their descriptors carry get it,
// so that viewers see the fonts are subsets. Returns false, with pdf
// unchanged, when the file is not one this code understands.
bool AddPdfLabels(std::string& pdf, const TPdfLabels& labels);
// The same update alone, for a file that is not held in memory: appending
// `update` to the file labels it. False (update empty) where AddPdfLabels
// would leave the file as it is. `reading`, when given, hears of every object
// read (TPdfSink::ObjectRead), so that an input mapped from a file can let go
// of the pages read: finding the pages and fonts reads every object.
class TPdfSink;
bool PdfLabelsUpdate(std::string_view pdf, const TPdfLabels& labels, std::string& update,
                     TPdfSink* reading = nullptr);

// A PDF text string for the text: a literal string where the text is
// printable ASCII (parentheses and backslashes escaped), otherwise UTF-16BE
// with its byte-order mark, written in hexadecimal.
std::string PdfTextString(const std::wstring& text);

// Rewrites the file smaller with the same pages: every object that the
// document still reaches, the page contents compressed harder, stream
// lengths in their dictionaries instead of objects of their own, one copy
// of page resources and annotation lists that pages have alike, and the
// small objects (pages, fonts, bookmarks) packed into compressed object
// streams with a cross-reference stream (PDF 1.5). Returns false, with pdf
// unchanged, when the file is not one this code understands or the result
// would not be smaller.
bool CompactPdf(std::string& pdf);

// Receives the compacted file piece by piece, in order.
class TPdfSink
{
public:
    virtual ~TPdfSink() = default;
    // False stops the compaction (a failed write).
    virtual bool Write(std::string_view bytes) = 0;
    // Called after each object read from the input: an input mapped from a
    // file can let go of the pages read so far, so that they are not all
    // held at once.
    virtual void ObjectRead() {}
};

// CompactPdf for a file that is not held in memory: the new file goes to
// `sink` as it is made, and only the small objects of one object stream,
// the cross-reference entries and one page's contents are held at a time.
// `written` counts the bytes sent. False when the file is not one this code
// understands (nothing was sent then) or a write failed; whether the result
// is smaller is for the caller to compare.
bool CompactPdf(std::string_view pdf, TPdfSink& sink, std::size_t& written);
