#include "import/SongImporter.h"

#include "import/ImportLines.h"
#include "import/SourceText.h"
#include "platform/Codepage.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "prefs/CXPrefs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <exception>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;

// The text as the converter takes it: up to its first NUL, without a
// byte-order mark, and ended by a line break. Empty when nothing is left.
void PrepareSource(std::wstring& text)
{
    if (!text.empty() && text.front() == L'\0') {
        // Loading keeps a text that starts with NUL whole; its NULs must not
        // reach the output, where they would end the song.
        std::erase(text, L'\0');
    } else if (const std::size_t nul = text.find(L'\0'); nul != std::wstring::npos) {
        text.resize(nul);
    }
    // The mark is no part of the song; left in place it would spoil the test
    // of the first line and end up in the middle of the output.
    if (!text.empty() && text.front() == kByteOrderMark)
        text.erase(0, 1);
    if (!text.empty() && text.back() != L'\r' && text.back() != L'\n')
        text += L"\r\n";
}

} // namespace

TSongImporter::TSongImporter() = default;

TSongImporter::TSongImporter(const TImportThresholds& thresholds) : thresholds(thresholds) {}

TSongImporter::TSongImporter(const TCXPrefValues& prefs)
    : thresholds(TImportThresholds::FromPrefs(prefs)), songEncoding(prefs.songEncoding)
{
}

TSongImporter::~TSongImporter() = default;

int32_t TSongImporter::ImportFile(const TPath& path)
{
    mHeldChords.clear();
    mOutput.clear();
    mDoubtfulLines.clear();
    try {
        if (path.Text().empty()) {
            Fail(TImportFailure::kEmptyPath);
            return kNothingImported;
        }
        TFileStatus status;
        if (!StatFile(path.NativeText(), status)) {
            Fail(TImportFailure::kUnreadable, ErrorText(errno));
            return kNothingImported;
        }
        if (!status.isRegular) {
            Fail(TImportFailure::kUnreadable, status.isDirectory ? ErrorText(EISDIR) : "not a regular file");
            return kNothingImported;
        }
        std::string bytes;
        if (status.size > 0 && !ReadWholeFile(path, bytes)) {
            const int error = errno;
            Fail(TImportFailure::kUnreadable, error ? ErrorText(error) : std::string());
            return kNothingImported;
        }
        const std::wstring* name = path.FileName();
        std::wstring text = DecodeSongEncoding(bytes, songEncoding);
        // Nothing but NULs and a mark is an empty source, not a binary one.
        const bool onlyNuls = text.find_first_not_of(std::wstring_view(L"\0\uFEFF", 2)) == std::wstring::npos;
        if (!onlyNuls && LooksLikeBinary(text)) {
            Fail(TImportFailure::kNotText);
            return kNothingImported;
        }
        return Import(text, name ? std::wstring_view(*name) : std::wstring_view());
    } catch (const std::exception& e) {
        mOutput.clear();
        Fail(TImportFailure::kError, e.what());
    } catch (...) {
        mOutput.clear();
        Fail(TImportFailure::kError);
    }
    return kNothingImported;
}

int32_t TSongImporter::ImportText(std::wstring_view text, std::wstring_view sourceName)
{
    mHeldChords.clear();
    mOutput.clear();
    mDoubtfulLines.clear();
    try {
        std::wstring copy(text);
        return Import(copy, sourceName);
    } catch (const std::exception& e) {
        mOutput.clear();
        Fail(TImportFailure::kError, e.what());
    } catch (...) {
        mOutput.clear();
        Fail(TImportFailure::kError);
    }
    return kNothingImported;
}

int32_t TSongImporter::Import(std::wstring& text, std::wstring_view sourceName)
{
    PrepareSource(text);
    if (text.empty()) {
        Fail(TImportFailure::kNoText);
        return kNothingImported;
    }
    mFailure = TImportFailure::kNone;
    mFailureDetail.clear();
    if (!SongTextHasTitle(text))
        WriteHeading(sourceName);
    if (commentBefore)
        WriteComment();
    const int32_t result = Convert(text);
    if (!commentBefore)
        WriteComment();
    return result;
}

void TSongImporter::WriteHeading(std::wstring_view sourceName)
{
    mOutput += L"{title:";
    if (title.empty()) {
        mOutput += L"*0* Imported song from file: ";
        mOutput += sourceName;
    } else {
        mOutput += title;
    }
    mOutput += L"}\n";
    const std::pair<const wchar_t*, const std::wstring*> lines[] = {
        {L"subtitle", &subtitle}, {L"key", &key}, {L"artist", &artist}, {L"copyright", &copyright}};
    for (const auto& [name, value] : lines) {
        if (value->empty())
            continue;
        mOutput += L'{';
        mOutput += name;
        mOutput += L": ";
        mOutput += *value;
        mOutput += L"}\n";
    }
}

void TSongImporter::WriteComment()
{
    if (comment.empty())
        return;
    mOutput += L"{comment: ";
    mOutput += comment;
    mOutput += L"}\n";
}

int32_t TSongImporter::Convert(std::wstring_view text)
{
    int32_t result = kImported;
    bool inTab = false;
    std::wstring lyric;
    std::size_t lineNumber = 0;
    auto flushHeld = [&] {
        if (!mHeldChords.empty()) {
            MergeChordLine(mHeldChords, std::nullopt, mOutput);
            mHeldChords.clear();
        }
    };
    auto closeTab = [&] {
        if (inTab) {
            mOutput += L"{end_of_tab}\n";
            inTab = false;
        }
    };
    // The section a label opened: it ends at the first blank line after its
    // lines, at the next label, or with the song.
    const wchar_t* sectionEnd = nullptr;
    bool sectionHasLines = false;
    auto closeSection = [&] {
        if (sectionEnd) {
            mOutput += sectionEnd;
            sectionEnd = nullptr;
        }
    };
    auto countDoubtful = [&](int kind) {
        if (kind == 2) {
            result = kImportedCheck;
            mDoubtfulLines.push_back(lineNumber);
        }
    };

    std::size_t start = 0;
    while (start < text.size()) {
        // CR LF, a lone LF and a lone CR each end a line, as in song files.
        std::size_t stop = text.find_first_of(L"\r\n", start);
        if (stop == std::wstring_view::npos)
            stop = text.size();
        const std::wstring_view line = TrimLineEnd(text.substr(start, stop - start));
        start = stop;
        if (start < text.size() && text[start] == L'\r')
            ++start;
        if (start < text.size() && text[start] == L'\n' && (start == stop || text[stop] == L'\r'))
            ++start;
        ++lineNumber;

        if (line.empty()) {
            flushHeld();
            if (sectionHasLines) {
                closeTab();
                closeSection();
            }
            mOutput += L'\n';
            continue;
        }
        if (const std::optional<TSectionLabel> label = SectionLabel(line, thresholds.rhythmNotes)) {
            flushHeld();
            closeTab();
            closeSection();
            static constexpr const wchar_t* kStart[] = {L"{start_of_verse: ", L"{start_of_chorus: ",
                                                        L"{start_of_bridge: ", L"{comment: "};
            static constexpr const wchar_t* kEnd[] = {L"{end_of_verse}\n", L"{end_of_chorus}\n",
                                                      L"{end_of_bridge}\n", nullptr};
            const auto kind = static_cast<std::size_t>(label->kind);
            mOutput += kStart[kind];
            mOutput += label->label;
            mOutput += L"}\n";
            sectionEnd = kEnd[kind];
            sectionHasLines = false;
            continue;
        }
        sectionHasLines = sectionEnd != nullptr;
        if (IsTablatureLine(line, thresholds)) {
            // A chord line waiting for its lyric stays held across the tab.
            if (!inTab) {
                mOutput += L"{start_of_tab}\n";
                inTab = true;
            }
            mOutput += line;
            mOutput += L'\n';
            continue;
        }
        closeTab();
        int labelledKind = 0;
        if (const std::size_t labelLength =
                ChordLineLabelLength(line, thresholds.rhythmNotes, labelledKind)) {
            // "Intro: G D Em C": the label stays as text and each chord
            // follows it; no lyric goes under them.
            flushHeld();
            countDoubtful(labelledKind);
            mOutput += line.substr(0, labelLength);
            const std::wstring_view chords = line.substr(labelLength);
            for (std::size_t i = 0; i < chords.size();) {
                while (i < chords.size() && std::iswspace(static_cast<wint_t>(chords[i])))
                    ++i;
                const std::size_t start = i;
                while (i < chords.size() && !std::iswspace(static_cast<wint_t>(chords[i])))
                    ++i;
                if (i > start) {
                    mOutput += L" [";
                    mOutput += chords.substr(start, i - start);
                    mOutput += L']';
                }
            }
            mOutput += L'\n';
            continue;
        }
        if (const int kind = ChordLineKind(line, thresholds.rhythmNotes)) {
            if (!mHeldChords.empty())
                flushHeld();
            else
                countDoubtful(kind);
            mHeldChords.assign(line);
            continue;
        }
        // Square brackets in lyrics would read as chords.
        lyric.assign(line);
        for (wchar_t& c : lyric) {
            if (c == L'[')
                c = L'(';
            else if (c == L']')
                c = L')';
        }
        if (!mHeldChords.empty()) {
            MergeChordLine(mHeldChords, lyric, mOutput);
            mHeldChords.clear();
        } else {
            mOutput += lyric;
            mOutput += L'\n';
        }
    }
    // An open tab block is closed, so that a {comment} after the song does
    // not land inside it.
    closeTab();
    flushHeld();
    closeSection();
    return result;
}

void TSongImporter::Fail(TImportFailure failure, std::string detail)
{
    mOutput.clear();
    mFailure = failure;
    mFailureDetail = std::move(detail);
}

std::wstring TSongImporter::FailureText() const
{
    std::wstring text;
    switch (mFailure) {
    case TImportFailure::kNone:
        return text;
    case TImportFailure::kEmptyPath:
        text = L"no file name was given";
        break;
    case TImportFailure::kUnreadable:
        text = L"the file cannot be read";
        break;
    case TImportFailure::kNoText:
        text = L"the file holds no text";
        break;
    case TImportFailure::kNotText:
        text = L"the file is not a text file";
        break;
    case TImportFailure::kError:
        text = L"the conversion failed";
        break;
    }
    if (!mFailureDetail.empty())
        text += L": " + DecodeUtf8(mFailureDetail);
    return text;
}

namespace {

// Writes the whole output to the file; true only when every byte got there.
bool WriteOutputTo(const std::string& utf8Path, std::wstring_view output)
{
    TTextWriter writer;
    // The caller tells the user why a save failed: errno carries the reason
    // past the writer's clean-up.
    if (!writer.Open(utf8Path, TTextEncoding::Utf8Bom, TLineEnds::CrLf)) {
        if (writer.Error() != 0)
            errno = writer.Error();
        return false;
    }
    writer.Write(output);
    const bool ok = writer.Close();
    if (!ok && writer.Error() != 0)
        errno = writer.Error();
    return ok;
}

} // namespace

bool TSongImporter::WriteFile(const TPath& path) const
{
    try {
        return WriteOutputTo(path.NativeText(), mOutput);
    } catch (...) {
        return false;
    }
}
