/*
 * Picks a typeface for text in East Asian scripts. needsEastAsianGlyphs scans the code points, and
 * fontFor swaps the base font for the cached East Asian typeface at the same height. On Linux and
 * BSD, fontconfig is asked for a sans-serif font for each of four languages in turn, and the first
 * usable file is loaded from memory; elsewhere there is none and the base font is kept.
 */
#include "FontFallback.h"

#if JUCE_LINUX || JUCE_BSD
 #include <fontconfig/fontconfig.h>
#endif

namespace
{
// Checks fixed code-point ranges; any character outside them, Latin for instance, keeps the base
// font.
bool isEastAsian (juce::juce_wchar c) noexcept
{
    return (c >= 0x2e80 && c <= 0x9fff)       // radicals, CJK punctuation, kana, ideographs
           || (c >= 0xa960 && c <= 0xa97f)    // Hangul Jamo extended
           || (c >= 0xac00 && c <= 0xd7ff)    // Hangul syllables
           || (c >= 0xf900 && c <= 0xfaff)    // compatibility ideographs
           || (c >= 0xfe30 && c <= 0xfe4f)    // compatibility forms
           || (c >= 0xff00 && c <= 0xffef)    // half- and full-width forms
           || (c >= 0x20000 && c <= 0x3ffff); // supplementary ideographs
}

#if JUCE_LINUX || JUCE_BSD
// The font file fontconfig chooses for sans-serif text in the language, when it really covers
// the language.
juce::File fontFileFor (const char* language)
{
    juce::File result;
    // If fontconfig cannot start, an empty File comes back, and it then fails the extension test
    // in the caller.
    if (FcInit() == FcFalse)
        return result;
    auto* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    auto* languages = FcLangSetCreate();
    FcLangSetAdd (languages, reinterpret_cast<const FcChar8*> (language));
    FcPatternAddLangSet (pattern, FC_LANG, languages);
    // Applies the configuration's rules and the default values to the pattern, as FcFontMatch
    // expects before matching.
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    FcResult outcome = FcResultNoMatch;
    if (auto* match = FcFontMatch (nullptr, pattern, &outcome))
    {
        FcLangSet* covered = nullptr;
        FcChar8* file = nullptr;
        // FcFontMatch returns its closest font even when that font lacks the language, so a font
        // is taken only when its own language set fully covers it (FcLangEqual) and it names a
        // file.
        if (FcPatternGetLangSet (match, FC_LANG, 0, &covered) == FcResultMatch
            && FcLangSetHasLang (covered, reinterpret_cast<const FcChar8*> (language)) == FcLangEqual
            && FcPatternGetString (match, FC_FILE, 0, &file) == FcResultMatch)
            result = juce::File (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (file)));
        FcPatternDestroy (match);
    }
    FcLangSetDestroy (languages);
    FcPatternDestroy (pattern);
    return result;
}
#endif

juce::Typeface::Ptr loadEastAsianTypeface()
{
#if JUCE_LINUX || JUCE_BSD
    // Japanese is tried first; the first language that yields a loadable font decides the typeface
    // for all four scripts.
    for (const auto* language : { "ja", "zh-cn", "zh-tw", "ko" })
    {
        const auto file = fontFileFor (language);
        juce::MemoryBlock data;
        // The file is read whole and the typeface is built from its bytes; a missing or unreadable
        // file is skipped.
        if (file.hasFileExtension ("ttf;otf;ttc;otc") && file.loadFileAsData (data) && data.getSize() > 0)
            if (auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()))
                return typeface;
    }
    return nullptr;
#else
    // The system's own text rendering falls back per glyph.
    return nullptr;
#endif
}
} // namespace

bool FontFallback::needsEastAsianGlyphs (const juce::String& text) noexcept
{
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (isEastAsian (t.getAndAdvance()))
            return true;
    return false;
}

juce::Typeface::Ptr FontFallback::eastAsianTypeface()
{
    // Message thread only, like all drawing: loaded once, kept for the life of the process.
    static const juce::Typeface::Ptr typeface = loadEastAsianTypeface();
    return typeface;
}

juce::String FontFallback::eastAsianFamily()
{
    const auto typeface = eastAsianTypeface();
    return typeface != nullptr ? typeface->getName() : juce::String();
}

juce::Font FontFallback::fontFor (const juce::String& text, const juce::Font& base)
{
    if (! needsEastAsianGlyphs (text))
        return base;
    const auto typeface = eastAsianTypeface();
    if (typeface == nullptr)
        return base;
    // Only the base font's height carries over, not its style.
    return juce::Font (typeface).withHeight (base.getHeight());
}
