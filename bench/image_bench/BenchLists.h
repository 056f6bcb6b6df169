#pragma once
// The lists the image benchmarks work on, loaded and shuffled the same way by each of them.

#include <cstdint>
#include <vector>

class TDM_QD_20;

// The image bytes loaded into dm as the editor's Open loads them (the views detached meanwhile).
bool LoadBenchList(TDM_QD_20& dm, const std::vector<std::uint8_t>& bytes);

// Every table of dm in another order, as a re-scan or a factory reset leaves it; the same order
// for the same seed. No step of the history.
void ShuffleBenchList(TDM_QD_20& dm, unsigned seed);
