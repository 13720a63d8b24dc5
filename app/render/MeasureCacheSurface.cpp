#include "render/MeasureCacheSurface.h"

TMeasureCacheSurface::TMeasureCacheSurface(TDrawingSurface& inner, std::size_t maxEntries)
    : mInner(inner), mMaxEntries(maxEntries)
{
    SelectFont(inner.CurrentFont());
}

TFontHandle TMeasureCacheSurface::SelectFont(TFontHandle font)
{
    std::string record;
    if (font)
        record.assign(reinterpret_cast<const char*>(&font->LogFont()), sizeof(LOGFONTW));
    const auto [number, added] = mFontNumbers.emplace(record, wchar_t(mFontNumbers.size() + 1));
    mKey.assign(1, number->second);
    return mInner.SelectFont(std::move(font));
}

int TMeasureCacheSurface::TextExtent(std::wstring_view text)
{
    if (text.empty())
        return mInner.TextExtent(text);
    mKey.resize(1);
    mKey.append(text);
    if (const auto found = mWidths.find(mKey); found != mWidths.end()) {
        ++mHits;
        return found->second;
    }
    ++mMisses;
    const int width = mInner.TextExtent(text);
    if (mWidths.size() >= mMaxEntries)
        mWidths.clear();
    mWidths.emplace(mKey, width);
    return width;
}
