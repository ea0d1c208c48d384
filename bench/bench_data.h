#pragma once

// Inputs of the benchmarks: generated JSON documents and EDE exports, the same bytes on every run
// and every machine; and the process's memory, for the benchmarks that measure it.

#include <cstddef>
#include <string>

// A JSON document of about Bytes bytes: an object holding an array of records with short and long
// strings (escapes, raw UTF-8), integers, decimals and exponents, booleans, nulls and members
// nested to five levels.
std::string GenerateJsonDocument(std::size_t Bytes);

// An EDE export as a lighting gateway writes it: header lines, one device line, then ObjectLines
// object lines of every category and several property kinds. With EverySelected the window's
// defaults select every object line; otherwise they select one line in three.
std::string GenerateEdeFile(std::size_t ObjectLines, bool EverySelected);

// The process's resident size now, and its peak so far, in KiB.
long ResidentKib();
long PeakResidentKib();
