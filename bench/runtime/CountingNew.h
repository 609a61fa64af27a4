#pragma once
// Heap allocations made by this program so far (global operator new is replaced in CountingNew.cpp).
long long RuntimeBenchAllocations();
