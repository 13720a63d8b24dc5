#include "song/TitleAndKeyDetector.h"

namespace {
// Assigning a null pointer to a std::wstring is undefined, so null is stored as empty text.
const wchar_t* OrEmpty(const wchar_t* text)
{
    return text ? text : L"";
}
} // namespace

int TitleAndKeyDetector::Title(const wchar_t* text)
{
    title = OrEmpty(text);
    return kOutputContinue;
}

int TitleAndKeyDetector::Subtitle(const wchar_t* text)
{
    subtitle = OrEmpty(text);
    return kOutputContinue;
}

int TitleAndKeyDetector::Key(const Cantabrix::TChordDef& key)
{
    keys.push_back(key);
    return kOutputContinue;
}

int TitleAndKeyDetector::Artist(const wchar_t* text)
{
    artists.emplace_back(OrEmpty(text));
    return kOutputContinue;
}

int TitleAndKeyDetector::Copyright(const wchar_t* text)
{
    copyright = OrEmpty(text);
    return kOutputContinue;
}
