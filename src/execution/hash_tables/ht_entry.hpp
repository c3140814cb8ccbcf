#pragma once

#include <bit>

#include "core/numeric_types.hpp"

namespace orvane {

// One slot of a row hash table: 16 bits of the row's hash (its salt) above the row's 48-bit
// address; 0 marks an empty slot. Rows never move, so a slot stays valid for the table's
// life. Eight-byte slots keep a table of n rows at 8n / load bytes of slots, and the salt
// settles almost every slot whose row has another hash without touching the row.
struct HTEntry64 {
    static constexpr uint64 ADDRESS_BITS = 48;
    static constexpr uint64 ADDRESS_MASK = (uint64(1) << ADDRESS_BITS) - 1;
    // The salt takes hash bits 40..55: above the slot bits of any practical capacity
    // (positions come from a remix, below) and below the top bits that choose partitions.
    static constexpr uint64 SALT_SHIFT = 40;
    static constexpr uint64 SALT_MASK = 0xFFFF;

    static uint64 saltOf(uint64 hash) { return (hash >> SALT_SHIFT) & SALT_MASK; }
    static bool addressFits(const_data_ptr_t row) { return (reinterpret_cast<uint64>(row) & ~ADDRESS_MASK) == 0; }

    HTEntry64() = default;
    HTEntry64(uint64 salt, data_ptr_t row) : bits((salt << ADDRESS_BITS) | reinterpret_cast<uint64>(row)) {}

    bool empty() const { return bits == 0; }
    uint64 salt() const { return bits >> ADDRESS_BITS; }
    data_ptr_t row() const { return reinterpret_cast<data_ptr_t>(bits & ADDRESS_MASK); }

    uint64 bits = 0;
};

static_assert(sizeof(HTEntry64) == 8, "slot arrays are sized by this width");

// Where rows start probing in a table of 2^bits slots. Vector hashes are multiplicative, so
// their low bits depend only on the low bits of the values: keys that are all multiples of a
// power of two would share few low bits. The top bits of a second product mix every hash bit.
struct SlotPosition {
    static constexpr uint64 MIX = 0x9E3779B97F4A7C15ULL;

    // shift = 64 - log2(capacity), from 1 to 64; split in two steps so a one-slot table
    // (shift 64) gives 0 without a 64-bit shift.
    static uint64 shiftFor(uint64 capacity) { return 64 - uint64(std::countr_zero(capacity)); }
    static uint64 home(uint64 hash, uint64 shift) { return ((hash * MIX) >> 1) >> (shift - 1); }
};

} // namespace orvane
