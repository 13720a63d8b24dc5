#pragma once

#include <cstddef>
#include <vector>

class TSongFileTOC;
class TSongOutput;

// The table of contents of a songbook, written through any visitor. It only
// points at the entries; they belong to the output's list of songs, which
// outlives the table.
class TSongTOCList
{
public:
    void Add(const TSongFileTOC& entry) { mEntries.push_back(&entry); }
    void Clear() { mEntries.clear(); }
    std::size_t Size() const { return mEntries.size(); }

    // Writes the heading ("Table of Contents" of the visitor's snapshot) and
    // one line per entry in songbook order, each with its start page when
    // page numbering is on and the page is known. The visitor tells contents
    // lines from song lines by its writingTableOfContents member, which the
    // caller sets around this call. Returns 1.
    int Output(TSongOutput& output) const;

private:
    std::vector<const TSongFileTOC*> mEntries;
};
