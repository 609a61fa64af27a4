#pragma once
// Heap allocations made by this program so far (global operator new is replaced in
// CountingAllocator.cpp, its own file so that the compiler does not see through the pairing).
long long AllocationCount();
