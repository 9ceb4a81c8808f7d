#pragma once
// Finding where a run of plain characters ends, for the writers that look at every character
// of texts of a hundred megabytes before copying or escaping them. Plain is printable ASCII
// (U+0020..U+007E) other than up to two characters the caller names; eight characters are
// looked at a time where the processor can. Whatever is not plain is for the caller to look
// at one by one: a run only says where the easy part ends.
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextScan {

// No character to stop at besides the ones outside printable ASCII.
constexpr char16_t kNone = 0;

inline const char16_t* PlainRun(const char16_t* from, const char16_t* end, char16_t stop1 = kNone,
                                char16_t stop2 = kNone)
{
#if defined(__SSE2__)
    const __m128i belowSpace = _mm_set1_epi16(0x1F);
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i first = _mm_set1_epi16(static_cast<short>(stop1));
    const __m128i second = _mm_set1_epi16(static_cast<short>(stop2));
    for (; end - from >= 8; from += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        // Compared as signed numbers: characters from U+8000 up are below the space.
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(v, belowSpace), _mm_cmplt_epi16(v, del));
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi16(v, first), _mm_cmpeq_epi16(v, second));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(stop, printable)));
        if (mask != 0xFFFF)
            return from + __builtin_ctz(~mask) / 2;
    }
#endif
    while (from != end && *from >= 0x20 && *from < 0x7F && *from != stop1 && *from != stop2)
        ++from;
    return from;
}

} // namespace TextScan
