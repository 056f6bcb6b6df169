#pragma once
// The whole channel database as one JSON object, for scripts and for checking what a load gave.

#include <string>

class TDM_QD_20;

// {"satellites": [...], "transponders": [...], "channels": [...]}: every row in table order,
// every field in declared order (data, lookup and calculated), texts converted to UTF-8.
std::string DatabaseJson(TDM_QD_20& dm);
