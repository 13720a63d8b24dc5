#include "platform/Collate.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

// ICU collators are cloned per thread; the prototype is replaced when the
// locale changes and the generation tells each thread to clone it again.
std::mutex g_mutex;
std::shared_ptr<const icu::Collator> g_prototype;
std::string g_localeName;
bool g_explicitLocale = false;
std::atomic<unsigned> g_generation{1};

std::string LocaleFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

// "de_DE.UTF-8@euro" -> "de_DE"; C and POSIX mean the root collation. ICU's
// own POSIX tailoring would order by code point and make case significant.
std::string IcuLocaleName(std::string name)
{
    const std::size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos)
        name.resize(cut);
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    return name;
}

std::shared_ptr<const icu::Collator> MakeCollator(const std::string& localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = localeName.empty() ? icu::Locale::getRoot() : icu::Locale(localeName.c_str());
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            return nullptr;
    }
    collator->setStrength(icu::Collator::SECONDARY);
    status = U_ZERO_ERROR;
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    return std::shared_ptr<const icu::Collator>(std::move(collator));
}

std::shared_ptr<const icu::Collator> Prototype()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_prototype) {
        if (!g_explicitLocale)
            g_localeName = IcuLocaleName(LocaleFromEnvironment());
        g_prototype = MakeCollator(g_localeName);
    }
    return g_prototype;
}

struct TThreadCollator
{
    unsigned generation = 0;
    std::unique_ptr<icu::Collator> collator;
};

icu::Collator* ThreadCollator()
{
    thread_local TThreadCollator local;
    const unsigned generation = g_generation.load(std::memory_order_acquire);
    if (local.generation != generation || !local.collator) {
        const std::shared_ptr<const icu::Collator> prototype = Prototype();
        local.collator.reset(prototype ? prototype->clone() : nullptr);
        local.generation = generation;
    }
    return local.collator.get();
}

// Full-width and half-width forms become their ordinary counterparts, as
// width-insensitive comparison on Windows treats them.
icu::UnicodeString FoldWidth(std::wstring_view text)
{
    icu::UnicodeString out;
    // ASCII has no width forms: most titles are copied as they are.
    const bool ascii = std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; });
    if (ascii && !text.empty()) {
        if (UChar* units = out.getBuffer(int32_t(text.size()))) {
            std::copy(text.begin(), text.end(), units);
            out.releaseBuffer(int32_t(text.size()));
            return out;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = nullptr;
    for (const wchar_t wc : text) {
        UChar32 c = UChar32(wc);
        if (c < 0 || c > 0x10FFFF)
            c = 0xFFFD;
        // The first character with a wide or narrow form is U+3000 (the
        // ideographic space): letters, accents and punctuation below it
        // are taken as they are.
        if (c < 0x3000) {
            out.append(c);
            continue;
        }
        if (!nfkc)
            nfkc = icu::Normalizer2::getNFKCInstance(status);
        const int type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString mapped;
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkc && nfkc->getDecomposition(c, mapped))
            out += mapped;
        else
            out.append(c);
    }
    return out;
}

} // namespace

int CompareNoCaseNoWidth(std::wstring_view a, std::wstring_view b)
{
    const icu::UnicodeString ua = FoldWidth(a);
    const icu::UnicodeString ub = FoldWidth(b);
    if (icu::Collator* collator = ThreadCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator->compare(ua, ub, status);
        if (U_SUCCESS(status))
            return int(result);
    }
    const int8_t fallback = ua.caseCompare(ub, U_FOLD_CASE_DEFAULT);
    return fallback < 0 ? -1 : (fallback > 0 ? 1 : 0);
}

std::string CollationKeyNoCaseNoWidth(std::wstring_view text)
{
    // Most titles are short ASCII, which has no width forms: they are
    // collated straight from a buffer here, without a string of their own.
    UChar units[256];
    icu::UnicodeString folded;
    if (text.size() <= std::size(units) &&
        std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; })) {
        std::copy(text.begin(), text.end(), units);
        folded.setTo(false, units, int32_t(text.size()));
    } else {
        folded = FoldWidth(text);
    }
    if (icu::Collator* collator = ThreadCollator()) {
        // Keys are built in a buffer that lasts, so that a key is computed
        // once and stored with its exact length.
        thread_local std::string buffer(256, '\0');
        int32_t length =
            collator->getSortKey(folded, reinterpret_cast<uint8_t*>(buffer.data()), int32_t(buffer.size()));
        if (length > int32_t(buffer.size())) {
            buffer.assign(std::size_t(length), '\0');
            length = collator->getSortKey(folded, reinterpret_cast<uint8_t*>(buffer.data()),
                                          int32_t(buffer.size()));
        }
        if (length > 0) {
            std::string key = buffer.substr(0, std::size_t(length) - 1); // without the terminating zero byte
            if (buffer.size() > 4096)
                buffer.assign(256, '\0');
            return key;
        }
    }
    // The fallback comparison orders case-folded code units.
    icu::UnicodeString lower(folded);
    lower.foldCase(U_FOLD_CASE_DEFAULT);
    std::string key;
    key.reserve(std::size_t(lower.length()) * 2);
    for (int32_t i = 0; i < lower.length(); ++i) {
        key.push_back(char(lower.charAt(i) >> 8));
        key.push_back(char(lower.charAt(i) & 0xFF));
    }
    return key;
}

void SetCollationLocale(const char* localeName)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_explicitLocale = localeName && *localeName;
    g_localeName = g_explicitLocale ? IcuLocaleName(localeName) : std::string();
    g_prototype.reset();
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}
