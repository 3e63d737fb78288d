#pragma once
// The x87 unit's control word (x86 only): its precision and rounding fields,
// read and written.

namespace platform::x87 {

constexpr unsigned short PrecisionMask = 0x0300; // precision control, bits 8-9
constexpr unsigned short Precision53 = 0x0200;   // 53-bit significand, as a double
constexpr unsigned short Precision64 = 0x0300;   // 64-bit significand
constexpr unsigned short RoundingMask = 0x0C00;  // rounding control, bits 10-11 (00 = nearest)

inline unsigned short control()
{
    unsigned short word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void setControl(unsigned short word)
{
    asm volatile("fldcw %0" : : "m"(word));
}

} // namespace platform::x87
