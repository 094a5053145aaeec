#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define SOLVARK_FLOAT4_SSE 1
#include <emmintrin.h>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#else
#define SOLVARK_FLOAT4_SSE 0
#endif

#if defined(__GNUC__)
#define SOLVARK_ALWAYS_INLINE inline __attribute__ ((always_inline))
#elif defined(_MSC_VER)
#define SOLVARK_ALWAYS_INLINE __forceinline
#else
#define SOLVARK_ALWAYS_INLINE inline
#endif

namespace solvark
{
/** Four single-precision lanes; the FET stage keeps left and right in lanes 0 and 1.
    SSE on x86, plain arrays elsewhere (same arithmetic, exact reciprocal square root). */
struct Float4
{
#if SOLVARK_FLOAT4_SSE
    __m128 v;

    Float4() noexcept : v (_mm_setzero_ps()) {}
    Float4 (__m128 x) noexcept : v (x) {}
    Float4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    Float4 (float a, float b, float c, float d) noexcept : v (_mm_setr_ps (a, b, c, d)) {}

    float lane (int i) const noexcept
    {
        alignas (16) float out[4];
        _mm_store_ps (out, v);
        return out[i];
    }
    float lane0() const noexcept { return _mm_cvtss_f32 (v); }
    float lane1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return _mm_add_ps (a.v, b.v); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return _mm_sub_ps (a.v, b.v); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return _mm_mul_ps (a.v, b.v); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return _mm_div_ps (a.v, b.v); }
    friend Float4 min (Float4 a, Float4 b) noexcept { return _mm_min_ps (a.v, b.v); }
    friend Float4 max (Float4 a, Float4 b) noexcept { return _mm_max_ps (a.v, b.v); }
    friend Float4 abs (Float4 a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v); }
    friend Float4 sqrt (Float4 a) noexcept { return _mm_sqrt_ps (a.v); }

    /** Hardware estimate refined by one Newton step. */
    friend Float4 rsqrt (Float4 a) noexcept
    {
        const __m128 y = _mm_rsqrt_ps (a.v);
        const __m128 t = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (0.5f), a.v), _mm_mul_ps (y, y));
        return _mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.5f), t), y);
    }

    /** Lane masks: all bits set where the comparison holds. */
    friend Float4 lessThan (Float4 a, Float4 b) noexcept { return _mm_cmplt_ps (a.v, b.v); }
    friend Float4 select (Float4 mask, Float4 ifTrue, Float4 ifFalse) noexcept
    {
#if defined(__SSE4_1__)
        return _mm_blendv_ps (ifFalse.v, ifTrue.v, mask.v);
#else
        return _mm_or_ps (_mm_and_ps (mask.v, ifTrue.v), _mm_andnot_ps (mask.v, ifFalse.v));
#endif
    }
    /** Bit i set when lane i of the mask is set. */
    friend int laneBits (Float4 mask) noexcept { return _mm_movemask_ps (mask.v); }
    friend Float4 lessEqual (Float4 a, Float4 b) noexcept { return _mm_cmple_ps (a.v, b.v); }
    friend Float4 equal (Float4 a, Float4 b) noexcept { return _mm_cmpeq_ps (a.v, b.v); }
    friend Float4 operator& (Float4 a, Float4 b) noexcept { return _mm_and_ps (a.v, b.v); }
    friend Float4 operator| (Float4 a, Float4 b) noexcept { return _mm_or_ps (a.v, b.v); }
    /** ~a & b */
    friend Float4 andNot (Float4 a, Float4 b) noexcept { return _mm_andnot_ps (a.v, b.v); }
    /** Lanes (1, 0, 3, 2). */
    friend Float4 swapPairs (Float4 a) noexcept { return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (2, 3, 0, 1)); }
    /** Lanes (a0, a1, b0, b1). */
    friend Float4 lowHalves (Float4 a, Float4 b) noexcept { return _mm_movelh_ps (a.v, b.v); }
    /** Lanes (a2, a3, a2, a3). */
    friend Float4 highHalves (Float4 a) noexcept { return _mm_movehl_ps (a.v, a.v); }

    /** floor for |x| below 2^31. */
    friend Float4 floorOf (Float4 x) noexcept
    {
#if defined(__SSE4_1__)
        return _mm_floor_ps (x.v);
#else
        const __m128 t = _mm_cvtepi32_ps (_mm_cvttps_epi32 (x.v));
        return _mm_sub_ps (t, _mm_and_ps (_mm_cmpgt_ps (t, x.v), _mm_set1_ps (1.0f)));
#endif
    }
    /** 2^a for integral a in -126..127. */
    friend Float4 powerOfTwo (Float4 a) noexcept
    {
        return _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (a.v), _mm_set1_epi32 (127)), 23));
    }
    /** Unbiased binary exponent of a normal number. */
    friend Float4 exponentOf (Float4 x) noexcept
    {
        const __m128i bits = _mm_and_si128 (_mm_srli_epi32 (_mm_castps_si128 (x.v), 23), _mm_set1_epi32 (0xff));
        return _mm_cvtepi32_ps (_mm_sub_epi32 (bits, _mm_set1_epi32 (127)));
    }
    /** Mantissa scaled into [1, 2). */
    friend Float4 mantissaOf (Float4 x) noexcept
    {
        const __m128i bits = _mm_and_si128 (_mm_castps_si128 (x.v), _mm_set1_epi32 (0x007fffff));
        return _mm_castsi128_ps (_mm_or_si128 (bits, _mm_set1_epi32 (0x3f800000)));
    }
#else
    float v[4];

    Float4() noexcept : v{0.0f, 0.0f, 0.0f, 0.0f} {}
    Float4 (float x) noexcept : v{x, x, x, x} {}
    Float4 (float a, float b, float c, float d) noexcept : v{a, b, c, d} {}

    float lane (int i) const noexcept { return v[i]; }
    float lane0() const noexcept { return v[0]; }
    float lane1() const noexcept { return v[1]; }

    template <typename Fn>
    static Float4 map (Float4 a, Float4 b, Fn fn) noexcept
    {
        return {fn (a.v[0], b.v[0]), fn (a.v[1], b.v[1]), fn (a.v[2], b.v[2]), fn (a.v[3], b.v[3])};
    }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x + y; });
    }
    friend Float4 operator- (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x - y; });
    }
    friend Float4 operator* (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x * y; });
    }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x / y; });
    }
    friend Float4 min (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return y < x ? y : x; });
    }
    friend Float4 max (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return y > x ? y : x; });
    }
    friend Float4 abs (Float4 a) noexcept
    {
        return map (a, a, [] (float x, float) { return std::fabs (x); });
    }
    friend Float4 sqrt (Float4 a) noexcept
    {
        return map (a, a, [] (float x, float) { return std::sqrt (x); });
    }
    friend Float4 rsqrt (Float4 a) noexcept
    {
        return map (a, a, [] (float x, float) { return 1.0f / std::sqrt (x); });
    }

    static float maskValue (bool b) noexcept
    {
        const std::uint32_t bits = b ? 0xffffffffu : 0u;
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }
    static bool isSet (float f) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof (f));
        return bits != 0;
    }
    friend Float4 lessThan (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return maskValue (x < y); });
    }
    friend Float4 select (Float4 mask, Float4 ifTrue, Float4 ifFalse) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = isSet (mask.v[i]) ? ifTrue.v[i] : ifFalse.v[i];
        return r;
    }
    friend int laneBits (Float4 mask) noexcept
    {
        int bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= isSet (mask.v[i]) ? (1 << i) : 0;
        return bits;
    }
    friend Float4 lessEqual (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return maskValue (x <= y); });
    }
    friend Float4 equal (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return maskValue (x <= y && y <= x); });
    }
    template <typename Fn>
    static Float4 bitwise (Float4 a, Float4 b, Fn fn) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
        {
            std::uint32_t x, y;
            std::memcpy (&x, &a.v[i], sizeof (x));
            std::memcpy (&y, &b.v[i], sizeof (y));
            const std::uint32_t z = fn (x, y);
            std::memcpy (&r.v[i], &z, sizeof (z));
        }
        return r;
    }
    friend Float4 operator& (Float4 a, Float4 b) noexcept
    {
        return bitwise (a, b, [] (std::uint32_t x, std::uint32_t y) { return x & y; });
    }
    friend Float4 operator| (Float4 a, Float4 b) noexcept
    {
        return bitwise (a, b, [] (std::uint32_t x, std::uint32_t y) { return x | y; });
    }
    friend Float4 andNot (Float4 a, Float4 b) noexcept
    {
        return bitwise (a, b, [] (std::uint32_t x, std::uint32_t y) { return ~x & y; });
    }
    friend Float4 swapPairs (Float4 a) noexcept { return {a.v[1], a.v[0], a.v[3], a.v[2]}; }
    friend Float4 lowHalves (Float4 a, Float4 b) noexcept { return {a.v[0], a.v[1], b.v[0], b.v[1]}; }
    friend Float4 highHalves (Float4 a) noexcept { return {a.v[2], a.v[3], a.v[2], a.v[3]}; }
    friend Float4 floorOf (Float4 x) noexcept
    {
        return map (x, x, [] (float a, float) { return std::floor (a); });
    }
    friend Float4 powerOfTwo (Float4 a) noexcept
    {
        return map (a, a, [] (float x, float) { return std::ldexp (1.0f, static_cast<int> (x)); });
    }
    friend Float4 exponentOf (Float4 x) noexcept
    {
        return map (x, x,
                    [] (float a, float)
                    {
                        std::uint32_t bits;
                        std::memcpy (&bits, &a, sizeof (bits));
                        return static_cast<float> (static_cast<int> ((bits >> 23) & 0xffu) - 127);
                    });
    }
    friend Float4 mantissaOf (Float4 x) noexcept
    {
        return map (x, x,
                    [] (float a, float)
                    {
                        std::uint32_t bits;
                        std::memcpy (&bits, &a, sizeof (bits));
                        bits = (bits & 0x007fffffu) | 0x3f800000u;
                        float m;
                        std::memcpy (&m, &bits, sizeof (m));
                        return m;
                    });
    }
#endif
};
} // namespace solvark
