/*
 * Works out text changes for the song editor without touching the editor. TransposeChordProText
 * walks the text line by line, remembers whether it is inside a tab or grid block, and notes a
 * replacement for each chord or key whose name changes. ChordsOverLyricsToChordPro runs the song
 * importer over a piece of text and takes off the heading it adds.
 */
#include "editor/ChordProEdits.h"

#include <cwctype>

#include "chords/ChordNames.h"
#include "import/SongImporter.h"
#include "song/Directives.h"

namespace {

// Both "{key:G}" and "{key G}" end the directive's name after "key".
bool IsNameSeparator(wchar_t c)
{
    return c == L':' || std::iswspace(static_cast<wint_t>(c));
}

std::wstring Lower(std::wstring_view text)
{
    std::wstring lower(text);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return lower;
}

} // namespace

std::vector<TTextReplacement> TransposeChordProText(const std::wstring& text, int halfSteps, std::size_t from,
                                                    std::size_t to)
{
    std::vector<TTextReplacement> changes;
    if (halfSteps == 0)
        return changes;
    to = std::min(to, text.size());
    bool inTab = false;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find(L'\n', lineStart);
        if (lineEnd == std::wstring::npos)
            lineEnd = text.size();
        // Inside a tab or grid block a line starting with "#" is not a comment, so a directive in
        // it still counts.
        const bool comment = !inTab && text[lineStart] == L'#';
        for (std::size_t i = lineStart; !comment && i < lineEnd; ++i) {
            const wchar_t c = text[i];
            if (c == L'[' && !inTab) {
                std::size_t end = i + 1;
                while (end < lineEnd && text[end] != L']' && text[end] != L'}' && text[end] != L'[' &&
                       text[end] != L'{')
                    ++end;
                if (end < lineEnd && (text[end] == L']' || text[end] == L'}')) {
                    const std::wstring_view name(text.data() + i + 1, end - i - 1);
                    // The walk covers the whole text even for a part, since a block opened before
                    // the part decides what is a chord inside it. A chord belongs to the part when
                    // its opening bracket does.
                    if (i >= from && i < to && !name.empty()) {
                        std::wstring moved = Cantabrix::TransposeChordName(name, halfSteps);
                        // Positions refer to the unchanged text, so the replacements have to be
                        // applied from last to first. Names that stay the same give no entry.
                        if (moved != name)
                            changes.push_back({i + 1, name.size(), std::move(moved)});
                    }
                }
                i = end;
            } else if (c == L'{') {
                std::size_t end = i + 1;
                while (end < lineEnd && text[end] != L'}' && text[end] != L']')
                    ++end;
                std::size_t nameStart = i + 1;
                while (nameStart < end && IsNameSeparator(text[nameStart]))
                    ++nameStart;
                std::size_t nameEnd = nameStart;
                while (nameEnd < end && !IsNameSeparator(text[nameEnd]))
                    ++nameEnd;
                // Resolve hands out the constants' own pointers, or null for an unknown name, so
                // comparing addresses is enough below.
                const wchar_t* directive = SongDirective::Resolve(
                    Lower(std::wstring_view(text.data() + nameStart, nameEnd - nameStart)));
                if (directive == SongDirective::kStartOfTab || directive == SongDirective::kStartOfGrid)
                    inTab = true;
                else if (directive == SongDirective::kEndOfTab || directive == SongDirective::kEndOfGrid)
                    inTab = false;
                else if (directive == SongDirective::kKey && i >= from && i < to) {
                    // In "{key: G}" the name ends at 4, the value starts at 6 and the brace is at
                    // 7, so one character is replaced at 6. Without a value, valueStart lies past
                    // end and nothing is noted.
                    std::size_t valueStart = nameEnd + 1;
                    while (valueStart < end && std::iswspace(static_cast<wint_t>(text[valueStart])))
                        ++valueStart;
                    std::size_t valueEnd = end;
                    while (valueEnd > valueStart && std::iswspace(static_cast<wint_t>(text[valueEnd - 1])))
                        --valueEnd;
                    if (valueEnd > valueStart) {
                        const std::wstring_view key(text.data() + valueStart, valueEnd - valueStart);
                        std::wstring moved = Cantabrix::TransposeChordName(key, halfSteps);
                        if (moved != key)
                            changes.push_back({valueStart, key.size(), std::move(moved)});
                    }
                }
                i = end;
            }
        }
        lineStart = lineEnd + 1;
    }
    return changes;
}

std::wstring ChordsOverLyricsToChordPro(const std::wstring& text)
{
    TSongImporter importer;
    if (importer.ImportText(text) == TSongImporter::kNothingImported)
        return {};
    std::wstring output = importer.Output();
    // The importer heads a song without a title; a pasted part needs none.
    const std::wstring heading = L"{title:*0* Imported song from file: }\n";
    // The heading must match what the importer writes to the letter, line break included, or it
    // stays in the text.
    if (output.starts_with(heading))
        output.erase(0, heading.size());
    return output;
}
