#pragma once

// The byte scanners of the parser and the text form, sixteen bytes at a time. Each gives a mask of
// the bytes of one block that its caller must look at (bit i for byte i); the callers step over the
// blocks whose mask is 0 and handle the rest as they need. Every scanner has a portable twin beside
// it that gives the same mask byte by byte: it is what compilers without SSE2 build, and what a
// build with KORVALINE_PORTABLE_KERNELS (JSONDOC_PORTABLE_KERNELS) takes everywhere, so that the
// twins are tested as well.

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && !defined(JSONDOC_PORTABLE_KERNELS)
#define JSONDOC_SSE2_KERNELS 1
#include <emmintrin.h>
#endif

namespace kernels {

// The bytes that one mask covers.
inline constexpr std::size_t kBlockSize = 16;

namespace portable {

// A table of the bytes that a scanner stops at.
using TStopTable = std::array<bool, 256>;

template <class TStops> constexpr TStopTable MakeStops(TStops&& Stops)
{
    TStopTable table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = Stops(static_cast<unsigned char>(byte));
    }
    return table;
}

// Inside a string literal: quote, backslash, and the bytes that end a literal in error (zero, LF, CR).
inline constexpr TStopTable kStringStops = MakeStops(
    [](unsigned char Byte) { return Byte == '"' || Byte == '\\' || Byte == 0 || Byte == '\n' || Byte == '\r'; });
// Inside a member name: what makes it other than its literal's bytes (backslash, control bytes,
// bytes from 128 up).
inline constexpr TStopTable kNameStops =
    MakeStops([](unsigned char Byte) { return Byte < 32 || Byte >= 128 || Byte == '\\'; });
// Inside a text to be written as a literal: what is escaped or checked as UTF-8 (control bytes,
// quote, backslash, bytes from 128 up).
inline constexpr TStopTable kLiteralStops =
    MakeStops([](unsigned char Byte) { return Byte < 32 || Byte >= 128 || Byte == '"' || Byte == '\\'; });

inline unsigned Mask(const char* P, const TStopTable& Stops)
{
    unsigned mask = 0;
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        mask |= static_cast<unsigned>(Stops[static_cast<unsigned char>(P[i])]) << i;
    }
    return mask;
}

inline unsigned StringStops(const char* P)
{
    return Mask(P, kStringStops);
}

inline unsigned NameStops(const char* P)
{
    return Mask(P, kNameStops);
}

inline unsigned LiteralStops(const char* P)
{
    return Mask(P, kLiteralStops);
}

} // namespace portable

#ifdef JSONDOC_SSE2_KERNELS
namespace sse2 {

inline __m128i Load(const char* P)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}

inline unsigned MaskOf(__m128i Bytes)
{
    return static_cast<unsigned>(_mm_movemask_epi8(Bytes));
}

inline unsigned StringStops(const char* P)
{
    const __m128i bytes = Load(P);
    const __m128i quoteOrBackslash =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    const __m128i lineEnds =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    return MaskOf(_mm_or_si128(quoteOrBackslash, _mm_or_si128(lineEnds, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()))));
}

inline unsigned NameStops(const char* P)
{
    // A byte below 32 or from 128 up is below 32 as a signed byte.
    const __m128i bytes = Load(P);
    return MaskOf(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
}

inline unsigned LiteralStops(const char* P)
{
    // A byte is 31 or less exactly when the unsigned minimum of it and 31 is itself; a byte from
    // 128 up has its top bit set, which the mask takes as it is.
    const __m128i bytes = Load(P);
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
    const __m128i quoteOrBackslash =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    return MaskOf(_mm_or_si128(bytes, _mm_or_si128(control, quoteOrBackslash)));
}

} // namespace sse2

using sse2::LiteralStops;
using sse2::NameStops;
using sse2::StringStops;
#else
using portable::LiteralStops;
using portable::NameStops;
using portable::StringStops;
#endif

} // namespace kernels
