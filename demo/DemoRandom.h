#pragma once

// The generator's own random numbers: xoshiro256** seeded through splitmix64. Library
// distributions are avoided on purpose, since their output may change between standard
// library versions and the demo script must stay byte-identical for the same options.

#include <cstdint>
#include <span>

namespace demo {

// Independent streams, one per kind of record, so that adding rows to one table never shifts
// the values of another.
enum class Stream : std::uint64_t {
    Patients = 1,
    Photos,
    Visits,
    Sections,
    Appointments,
    Documents,
    Billing,
    Audit,
};

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t ASeed);

    // A generator of its own for one record: the same seed, stream and key always give the
    // same values, whatever was drawn before. AFacet gives the same record further generators
    // that do not disturb the first one (a record's description, then its content).
    static DemoRandom forRecord(std::uint64_t ASeed, Stream AStream, std::uint64_t AKey,
                                std::uint32_t AFacet = 0);

    std::uint64_t next();
    // A whole number in [0, ABound); ABound must be positive.
    std::uint32_t below(std::uint32_t ABound);
    // A whole number in [ALow, AHigh], both included.
    int between(int ALow, int AHigh);
    // True APercent times out of a hundred.
    bool percent(int APercent);
    // True APermille times out of a thousand.
    bool permille(int APermille);
    // A real number in [0, 1).
    double unit();

    template <typename T> const T& pick(std::span<const T> AItems) {
        return AItems[below(static_cast<std::uint32_t>(AItems.size()))];
    }

private:
    std::uint64_t FState[4];
};

std::uint64_t splitMix64(std::uint64_t& AState);

} // namespace demo
