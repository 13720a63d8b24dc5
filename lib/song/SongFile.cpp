#include "song/SongFile.h"

#include <algorithm>
#include <string>
#include <utility>

#include "chords/ChordMap.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "song/SongBytes.h"
#include "song/SongOutput.h"
#include "song/TextUtil.h"
#include "song/TitleAndKeyDetector.h"

TSongFile::TSongFile(TPath path) : TSongFile(std::move(path), TSingleton<TCXPrefs>::Instance().Snapshot()) {}

TSongFile::TSongFile(TPath path, const TCXPrefValues& prefs) : mPath(std::move(path))
{
    Gather(prefs, nullptr);
}

TSongFile::TSongFile(TPath path, const TCXPrefValues& prefs, TListedRegularFile listed)
    : mPath(std::move(path))
{
    Gather(prefs, &listed);
}

TSongFile::TSongFile(TPath path, std::wstring_view text, const TCXPrefValues& prefs) : mPath(std::move(path))
{
    // As a UTF-8 file with a mark: nothing in the text can be taken for
    // another encoding.
    std::string encoded = "\xEF\xBB\xBF" + EncodeUtf8(text);
    const std::size_t size = encoded.size();
    encoded.append(8, '\0');
    TSongBytes bytes;
    bytes.data = encoded.data();
    bytes.size = size;
    bytes.encoding = TSongEncoding::Utf8;
    bytes.markSize = 3;
    mTextGiven = true;
    Gather(prefs, nullptr, &bytes);
}

TSongFile::TSongFile(const TSongFile& other)
{
    CopyFrom(other);
}

TSongFile& TSongFile::operator=(const TSongFile& other)
{
    if (this != &other) {
        // Clear the set before the map its pointers may lead into goes.
        mUsedChords.clear();
        mSongChords.reset();
        CopyFrom(other);
    }
    return *this;
}

TSongFile::~TSongFile() = default;

void TSongFile::CopyFrom(const TSongFile& other)
{
    mTitle = other.mTitle;
    mSubtitle = other.mSubtitle;
    mArtists = other.mArtists;
    mCopyright = other.mCopyright;
    mPath = other.mPath;
    mOutput = other.mOutput;
    mTransposition = other.mTransposition;
    mCapo = other.mCapo;
    mAutoSpace = other.mAutoSpace;
    mPrintChords = other.mPrintChords;
    mPrintGrids = other.mPrintGrids;
    mPrintUnusedGrids = other.mPrintUnusedGrids;
    mUkulele = other.mUkulele;
    mScrollSpeed = other.mScrollSpeed;
    mLastDirective = nullptr;
    mPlaceholderChord.reset();
    mKeys = other.mKeys;
    mCurrentKey = other.mCurrentKey;
    mUsedChords.clear();
    mDataValues = other.mDataValues ? std::make_unique<std::map<std::wstring, std::wstring>>(*other.mDataValues)
                                    : nullptr;
    mText = other.mText;
    mTextGiven = other.mTextGiven;
    mTextFresh = false;
    mRecall.reset();
    mPlace = 0;
    mHasPlace = false;
    mTextLength = other.mTextLength;
    mHasStrayControls = other.mHasStrayControls;
    mFileStatus = other.mFileStatus;
}

void TSongFile::Gather(const TCXPrefValues& prefs, const TListedRegularFile* listed, TSongBytes* given)
{
    mAutoSpace = prefs.autoSpace;
    mPrintChords = prefs.printChords;
    mPrintGrids = prefs.printGrids;
    mPrintUnusedGrids = prefs.printUnusedGrids;
    mUkulele = prefs.ukuleleMode;

    // The detector lives only for this walk, within the caller's settings.
    TitleAndKeyDetector detector(prefs, TSongOutput::TBorrowedPrefs{});
    mOutput = &detector;
    const bool keep = listed && listed->keepText;
    TSongReadScope scope;
    TSongBytes bytes;
    if (given || ReadFileBytes(prefs.songEncoding == L"UTF-8", bytes, listed)) {
        // The detector sees neither chords nor lines, and without debug
        // output no warning either: most files need not even be decoded. A
        // given text is decoded all the same, to be kept.
        const TBytesWalk walk =
            prefs.debugOutputErrors || given ? TBytesWalk::Undecided : ScanBytes(bytes);
        if (walk == TBytesWalk::Done && keep)
            DecodeText(bytes);
        if (walk == TBytesWalk::Undecided) {
            ForgetGathered();
            detector.title.clear();
            detector.subtitle.clear();
            detector.artists.clear();
            detector.copyright.clear();
            detector.keys.clear();
            if (DecodeText(given ? *given : bytes)) {
                mCurrentKey = -1;
                mPlace = 0;
                mHasPlace = true;
                if (WarnStrayControls() == kOutputContinue)
                    Scan(false, false);
            }
        }
    }
    // The detector dies here; a ContinueOutput before the next Output must
    // not reach it.
    mOutput = nullptr;
    mHasPlace = false;
    mPlace = 0;
    // Every Output starts its own set; a listed song need not keep this one.
    mUsedChords.clear();
    mRecall.reset();
    mPlaceholderChord.reset();

    mTitle = std::move(detector.title);
    mSubtitle = std::move(detector.subtitle);
    mKeys = std::move(detector.keys);
    mArtists = std::move(detector.artists);
    mCopyright = std::move(detector.copyright);
    mTransposition = prefs.transpose;
    if (keep)
        mTextFresh = HasText();
    else
        ReleaseText();
}

// What a walk of the construction gathered, so that it can start again.
void TSongFile::ForgetGathered()
{
    mCapo = 0;
    mLastDirective = nullptr;
    mCurrentKey = -1;
    mUsedChords.clear();
    mSongChords.reset();
    mDataValues.reset();
}

const std::map<std::wstring, std::wstring>& TSongFile::DataValues() const
{
    static const std::map<std::wstring, std::wstring> kNone;
    return mDataValues ? *mDataValues : kNone;
}

const Cantabrix::ChordMap& TSongFile::SongChords() const
{
    static const Cantabrix::ChordMap kNone;
    return mSongChords ? *mSongChords : kNone;
}

int TSongFile::Output(TSongOutput& output)
{
    mUsedChords.clear();
    if (!LoadText(output.Prefs()))
        return kOutputNoText;
    mPlace = 0;
    mHasPlace = true;
    mOutput = &output;
    mCurrentKey = -1;
    mRecall.reset();
    mOpenChorusAt = kNoPlace;
    if (const int result = WarnStrayControls(); result != kOutputContinue)
        return result;
    return Scan(false, false);
}

int TSongFile::ContinueOutput(bool inChorus, bool inTab)
{
    // A copy that was never output has no place and no visitor to resume.
    if (!HasText() || !mOutput || !mHasPlace)
        return kOutputContinue;
    // The text may have been re-read (and become shorter) since the walk stopped.
    mPlace = std::min<std::size_t>(mPlace, mTextLength);
    return Scan(inChorus, inTab);
}

std::optional<std::wstring> TSongFile::DataValue(const std::wstring& key, const TCXPrefValues& prefs) const
{
    if (mDataValues) {
        const auto own = mDataValues->find(SongText::Lower(SongText::Trim(key)));
        if (own != mDataValues->end())
            return own->second;
    }
    const auto shared = prefs.dataValues.find(key);
    if (shared != prefs.dataValues.end())
        return shared->second;
    return std::nullopt;
}

std::optional<std::wstring> TSongFile::DataValue(const std::wstring& key) const
{
    if (mDataValues) {
        const auto own = mDataValues->find(SongText::Lower(SongText::Trim(key)));
        if (own != mDataValues->end())
            return own->second;
    }
    const TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    const auto lock = prefs.Lock();
    const auto shared = prefs.dataValues.find(key);
    if (shared != prefs.dataValues.end())
        return shared->second;
    return std::nullopt;
}

std::optional<std::wstring> TSongFile::FooterFormat(const TCXPrefValues& prefs) const
{
    return DataValue(kKeyFormatFooter, prefs);
}

std::optional<std::wstring> TSongFile::FooterFormat() const
{
    return DataValue(kKeyFormatFooter);
}
