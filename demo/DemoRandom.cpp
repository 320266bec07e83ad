/*
 * Implements the xoshiro256** core, its splitmix64 seeding and the bounded draws built on it. The
 * constructor fills the four state words from successive splitmix64 outputs. forRecord hashes
 * seed, stream, facet and key into a fresh seed, so a record's values do not depend on earlier
 * draws. below, between, percent, permille and pick each consume exactly one next().
 */
#include "DemoRandom.h"

namespace demo {

namespace {

std::uint64_t rotateLeft(std::uint64_t AValue, int ABits) {
    // ABits must lie in 1..63 so that neither shift reaches 64 bits; the callers pass 7 and 45.
    return (AValue << ABits) | (AValue >> (64 - ABits));
}

} // namespace

std::uint64_t splitMix64(std::uint64_t& AState) {
    std::uint64_t z = (AState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

DemoRandom::DemoRandom(std::uint64_t ASeed) {
    std::uint64_t state = ASeed;
    for (std::uint64_t& word : FState)
        word = splitMix64(state);
}

DemoRandom DemoRandom::forRecord(std::uint64_t ASeed, Stream AStream, std::uint64_t AKey,
                                 std::uint32_t AFacet) {
    std::uint64_t mix = ASeed ^ (static_cast<std::uint64_t>(AStream) * 0xD1B54A32D192ED03ull);
    // The facet is XORed in after the stream hash, so facet 0 gives the stream's plain seed.
    const std::uint64_t streamSeed = splitMix64(mix) ^ (std::uint64_t(AFacet) << 40);
    std::uint64_t keyMix = streamSeed ^ (AKey * 0x9E3779B97F4A7C15ull);
    return DemoRandom(splitMix64(keyMix));
}

std::uint64_t DemoRandom::next() {
    const std::uint64_t result = rotateLeft(FState[1] * 5, 7) * 9;
    const std::uint64_t t = FState[1] << 17;
    FState[2] ^= FState[0];
    FState[3] ^= FState[1];
    FState[1] ^= FState[2];
    FState[0] ^= FState[3];
    FState[2] ^= t;
    FState[3] = rotateLeft(FState[3], 45);
    return result;
}

std::uint32_t DemoRandom::below(std::uint32_t ABound) {
    // Multiply-and-shift keeps the result exact and portable; the bias is far below anything
    // a demo could show.
    const std::uint64_t high = next() >> 32;
    // Example: ABound 6 and a high half of 0x80000000 give 6 * 2^31 >> 32 = 3; since high is below
    // 2^32, the result is always below ABound.
    return static_cast<std::uint32_t>((high * ABound) >> 32);
}

int DemoRandom::between(int ALow, int AHigh) {
    return ALow + static_cast<int>(below(static_cast<std::uint32_t>(AHigh - ALow + 1)));
}

bool DemoRandom::percent(int APercent) {
    return static_cast<int>(below(100)) < APercent;
}

bool DemoRandom::permille(int APermille) {
    return static_cast<int>(below(1000)) < APermille;
}

double DemoRandom::unit() {
    // The top 53 bits are scaled by 2^-53, so 1.0 is never reached.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace demo
