/*
 * Turns the output of one generator into ranges, odds and picks; each draw advances it, so a seed
 * repeats a run only if the calls keep their order.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>

/// Random choices that depend on the seed alone.
class CDice
{
public:
    explicit CDice(uint32_t seed) : m_generator(seed) {}

    /// Both ends included.
    int Between(int low, int high) { return low + static_cast<int>(m_generator() % (high - low + 1)); }
    float Uniform(float low, float high)
    {
        // Picks one of 2^20 + 1 even steps, so both ends can come up.
        return low + (high - low) * static_cast<float>(Between(0, 1 << 20)) / (1 << 20);
    }
    bool OneIn(int chances) { return Between(1, chances) == 1; }

    template <typename TRange>
    auto& From(TRange& range)
    {
        // An empty range would make Between divide by zero.
        return std::begin(range)[Between(0, static_cast<int>(std::size(range)) - 1)];
    }

    template <typename T>
    T Of(std::initializer_list<T> choices)
    {
        return From(choices);
    }

private:
    std::mt19937 m_generator;
};
