#pragma once

// Inputs of the benchmarks: generated JSON documents and EDE exports, the same bytes on every run
// and every machine, and the settings that the window starts with.

#include <cstddef>
#include <string>

#include "conversion.h"

// A JSON document of about Bytes bytes: an object holding an array of records with short and long
// strings (escapes, raw UTF-8), integers, decimals and exponents, booleans, nulls and members
// nested to five levels.
std::string GenerateJsonDocument(std::size_t Bytes);

// An EDE export as a lighting gateway writes it: header lines, one device line, then ObjectLines
// object lines of every category and several property kinds. With EverySelected the window's
// defaults select every object line; otherwise they select one line in three.
std::string GenerateEdeFile(std::size_t ObjectLines, bool EverySelected);

// The settings of a run with the window's defaults for InputPath.
ConversionSettings WindowDefaults(const std::string& InputPath);

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::string& Path);
// Creates or replaces a file with Bytes; throws std::runtime_error on failure.
void WriteWholeFile(const std::string& Path, const std::string& Bytes);
