// The app's one seeded random generator, in a header of its own so that display-free code can
// take one without the rest of the engine.
#pragma once
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    void seed(std::uint32_t s) { gen_.seed(s); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    std::mt19937& generator() { return gen_; }
private:
    std::mt19937 gen_{5489u};
};

}  // namespace eng
