#pragma once
// Optimiser barriers for the workloads. Each step of a workload must do all
// of its stated work, so that the time measured is the processor's: these
// stop the compiler folding a value it could know, hoisting work out of a
// loop or keeping an array element in a register across steps. On GCC and
// Clang they emit no instruction.
#include <type_traits>

namespace bench {

#if defined(__GNUC__) || defined(__clang__)

// Makes v unknown to the optimiser from here on. Integers and pointers stay
// in a register; other types go through memory.
template <class T>
inline void opaque(T& v)
{
    if constexpr (std::is_integral_v<T> || std::is_pointer_v<T>)
        asm volatile("" : "+r"(v));
    else
        asm volatile("" : "+m"(v));
}

// Stores v to its place in memory now and reads it back at its next use.
template <class T>
inline void inMemory(T& v)
{
    asm volatile("" : "+m"(v));
}

#else

// Other compilers: a volatile round trip does the same at the price of a
// store and a load.
template <class T>
inline void opaque(T& v)
{
    volatile T copy = v;
    v = copy;
}

template <class T>
inline void inMemory(T& v)
{
    volatile T* place = &v;
    *place = v;
    v = *place;
}

#endif

} // namespace bench
