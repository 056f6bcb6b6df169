#pragma once
// The summary lines of image_bench: a figure beside LoadImage, measured in the same run.

#include <map>
#include <string>

// One line: the benchmark called name (its CPU time per iteration in milliseconds), beside
// BM_LoadImage's, with their ratio and whether it is within goal times LoadImage. Nothing when
// either was not run.
void PrintBesideLoadImage(const std::map<std::string, double>& milliseconds, const std::string& figure,
                          const char* name, double goal);
