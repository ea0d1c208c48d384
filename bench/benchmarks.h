#pragma once

// Each file of benchmarks registers its own, with the ratio rules that set them against their peers.

#include <vector>

#include "ratio_report.h"

void RegisterJsonBenchmarks(std::vector<TRatioRule>& Rules);
void RegisterConversionBenchmarks(std::vector<TRatioRule>& Rules);
