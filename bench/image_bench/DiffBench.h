#pragma once
// The list comparison's benchmarks (DiffBench.cpp) and their summary lines.

#include <map>
#include <string>

// Prints the comparison figures beside LoadImage, from each benchmark's CPU time per iteration (ms).
void PrintDiffFigures(const std::map<std::string, double>& milliseconds);
