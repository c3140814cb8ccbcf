#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/hash.hpp"

using namespace orvane;

namespace {

constexpr uint64 M = 0x9e3779b97f4a7c15ULL;

// The string hash written the slow, direct way: every byte is placed into its word one at a
// time, with no shared loading helper.
uint64 referenceStringHash(const std::string& text) {
    uint64 h = (text.size() * M) ^ 0xcbf29ce484222325ULL;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64 word = 0;
        for (int b = 7; b >= 0; b--) {
            word = (word << 8) | static_cast<unsigned char>(text[i + b]);
        }
        h = (h ^ word) * M;
        h ^= h >> 29;
    }
    if (i < text.size()) {
        uint64 word = 0;
        for (size_t b = text.size(); b-- > i;) {
            word = (word << 8) | static_cast<unsigned char>(text[b]);
        }
        h = (h ^ word) * M;
    }
    h = (h ^ (h >> 32)) * M;
    return h ^ (h >> 29);
}

uint64 finalMix(uint64 h) {
    h = (h ^ (h >> 32)) * M;
    return h ^ (h >> 29);
}

} // namespace

TEST(HashTest, IntegerHashes) {
    EXPECT_EQ(Hash<int64>(-1), 0x40a7b892e31b1a47ULL);
    EXPECT_EQ(Hash<uint64>(std::numeric_limits<uint64>::max()), 0x40a7b892e31b1a47ULL);
    EXPECT_EQ(Hash<uint64>(1), HASH_MULTIPLIER);
    EXPECT_EQ(Hash<uint64>(0), 0u);
    // Narrow signed values sign-extend to 32 bits only, then zero-extend.
    const uint64 minusOne32 = 0xffffffffULL * HASH_MULTIPLIER;
    EXPECT_EQ(Hash<int8>(-1), minusOne32);
    EXPECT_EQ(Hash<int16>(-1), minusOne32);
    EXPECT_EQ(Hash<int32>(-1), minusOne32);
    EXPECT_EQ(Hash<uint32>(0xffffffffU), minusOne32);
    EXPECT_EQ(Hash<uint8>(255), 255 * HASH_MULTIPLIER);
    EXPECT_EQ(Hash<uint16>(7), Hash<int64>(7));
}

TEST(HashTest, FloatingHashes) {
    EXPECT_EQ(Hash<double>(0.0), 0u);
    EXPECT_EQ(Hash<double>(-0.0), 0u);
    EXPECT_EQ(Hash<float>(-0.0f), 0u);
    EXPECT_EQ(Hash<float>(1.0f), 0x3f800000u);
    EXPECT_EQ(Hash<double>(1.0), 0x3ff0000000000000ULL);
    EXPECT_EQ(Hash<float>(-1.0f), 0xbf800000u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    uint64 nanBits;
    std::memcpy(&nanBits, &nan, sizeof(nan));
    EXPECT_EQ(Hash<double>(nan), nanBits);
}

TEST(HashTest, StringHashStepBoundaries) {
    const uint64 seed = 0xcbf29ce484222325ULL;
    EXPECT_EQ(Hash("", 0), finalMix(seed));
    // One byte: a single tail step, no shift after it.
    EXPECT_EQ(Hash("a", 1), finalMix(((1 * M) ^ seed ^ 0x61) * M));
    // Exactly 8 bytes: one word step with its shift, no tail step.
    uint64 h = ((8 * M) ^ seed ^ 0x3837363534333231ULL) * M;
    h ^= h >> 29;
    EXPECT_EQ(Hash("12345678", 8), finalMix(h));
    // 9 bytes: one word step, then a tail of one byte.
    h = ((9 * M) ^ seed ^ 0x3837363534333231ULL) * M;
    h ^= h >> 29;
    EXPECT_EQ(Hash("123456789", 9), finalMix((h ^ 0x39) * M));
}

TEST(HashTest, StringFormsAgree) {
    const char* text = "abc";
    char writable[] = "abc";
    EXPECT_EQ(Hash(text, 3), Hash<const char*>(text));
    EXPECT_EQ(Hash(text, 3), Hash<char*>(writable));
    EXPECT_EQ(Hash(text, 3), Hash<std::string>(std::string(text)));
    // Bytes past the length never matter, and a NUL inside a counted string does.
    EXPECT_EQ(Hash("abcdef", 3), Hash(text, 3));
    EXPECT_NE(Hash(std::string("a\0b", 3)), Hash<const char*>("a"));
}

TEST(HashTest, StringHashMatchesReferenceOnRandomTexts) {
    const unsigned seed = 20240611;
    std::mt19937_64 random(seed);
    for (int i = 0; i < 2000; i++) {
        std::string text(random() % 40, '\0');
        for (auto& c : text) {
            c = static_cast<char>(random());
        }
        // Unaligned starts must give the same result as aligned ones.
        std::string shifted = "x" + text;
        ASSERT_EQ(Hash(text.data(), text.size()), referenceStringHash(text)) << "seed " << seed << " case " << i;
        ASSERT_EQ(Hash(shifted.data() + 1, text.size()), referenceStringHash(text)) << "seed " << seed;
    }
}

TEST(HashTest, OneAtATimeReadsSignedBytes) {
    auto reference = [](const std::string& text) {
        uint32 h = 0;
        for (char c : text) {
            h += static_cast<uint32>(static_cast<int32>(static_cast<signed char>(c)));
            h += h << 10;
            h ^= h >> 6;
        }
        h += h << 3;
        h ^= h >> 11;
        h += h << 15;
        return h;
    };
    EXPECT_EQ(JenkinsOneAtATimeHash("", 0), 0u);
    // A single 'a': 97 + (97 << 10) = 99425, then the xor-shift and the final steps.
    uint32 h = 97 + (97u << 10);
    h ^= h >> 6;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    EXPECT_EQ(JenkinsOneAtATimeHash("a", 1), h);
    // 0x80 and above subtract: the result differs from the unsigned-byte variant.
    const std::string high = "\x80\xff";
    EXPECT_EQ(JenkinsOneAtATimeHash(high.data(), high.size()), reference(high));
    uint32 unsignedVariant = 0;
    for (unsigned char c : high) {
        unsignedVariant += c;
        unsignedVariant += unsignedVariant << 10;
        unsignedVariant ^= unsignedVariant >> 6;
    }
    unsignedVariant += unsignedVariant << 3;
    unsignedVariant ^= unsignedVariant >> 11;
    unsignedVariant += unsignedVariant << 15;
    EXPECT_NE(JenkinsOneAtATimeHash(high.data(), high.size()), unsignedVariant);
}
