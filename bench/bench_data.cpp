/*
 * Builds benchmark input as text in memory and reads the process's own memory use. The JSON side
 * draws words, numbers and list lengths from one seeded generator passed by reference through the
 * append helpers, so each draw shifts what all later ones get; adding, removing or reordering a
 * draw changes the rest of the document. The EDE side uses no generator: names, types and
 * descriptions follow from the line index by remainders. Both sides append to a single string that
 * the caller receives whole. The memory readings are separate and rely on Linux facilities.
 */
#include "bench_data.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A small fixed generator (splitmix64), so that every run measures the same bytes.
class TRandom
{
public:
    explicit TRandom(std::uint64_t Seed) : FState(Seed) {}

    // Only the state carries over between calls; the shifts and multiplications work on the copy
    // z. Unsigned arithmetic wraps, so overflow here is defined and part of the mixing.
    std::uint64_t Next()
    {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to Bound - 1.
    std::size_t Below(std::size_t Bound) { return static_cast<std::size_t>(Next() % Bound); }

private:
    // Advances by a fixed step on each Next, so equal seeds give equal sequences.
    std::uint64_t FState;
};

constexpr std::string_view Words[] = {
    "lighting", "zone", "north",   "corridor", "stair",  "emergency", "dimmer", "ballast", "sensor",
    "presence", "hall", "office",  "meeting",  "floor",  "facade",    "garage", "lobby",   "daylight",
    "scene",    "ramp", "default", "override", "manual", "schedule",  "east",   "west",    "level",
};

// Pieces that a long text mixes in: JSON escapes of every sort and raw UTF-8.
constexpr std::string_view Specials[] = {
    "\\\"", "\\\\", "\\n", "\\t", "\\/", "\\u00e9", "\\u20ac", "\xC3\xA9", "\xE2\x82\xAC", "\\r\\n", "\\b",
};

// Appends Count words separated by single spaces, and nothing for 0. The specials are already JSON
// source text, so they go in verbatim and must not be escaped again.
void AppendWords(std::string& Out, TRandom& Random, std::size_t Count, bool WithSpecials)
{
    for (std::size_t i = 0; i < Count; ++i) {
        if (i > 0) {
            Out.push_back(' ');
        }
        if (WithSpecials && Random.Below(4) == 0) {
            Out.append(Specials[Random.Below(std::size(Specials))]);
        }
        Out.append(Words[Random.Below(std::size(Words))]);
    }
}

// The parameter Words is a count and hides the table of that name inside this function.
void AppendString(std::string& Out, TRandom& Random, std::size_t Words, bool WithSpecials)
{
    Out.push_back('"');
    AppendWords(Out, Random, Words, WithSpecials);
    Out.push_back('"');
}

// Integers, negative decimals and exponents, as exports write them.
void AppendNumber(std::string& Out, TRandom& Random)
{
    // The longest forms, such as -4999.99 or 9.999e-9, take 8 characters, well within the buffer.
    char text[48];
    switch (Random.Below(4)) {
    case 0:
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(Random.Below(1000000)));
        break;
    case 1:
        std::snprintf(text, sizeof text, "-%llu.%02llu", static_cast<unsigned long long>(Random.Below(5000)),
                      static_cast<unsigned long long>(Random.Below(100)));
        break;
    case 2:
        std::snprintf(text, sizeof text, "%llu.%llue-%llu", static_cast<unsigned long long>(Random.Below(10)),
                      static_cast<unsigned long long>(Random.Below(1000)),
                      static_cast<unsigned long long>(Random.Below(9) + 1));
        break;
    default:
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(Random.Below(256)));
        break;
    }
    Out.append(text);
}

void AppendRecord(std::string& Out, TRandom& Random, std::size_t Index)
{
    Out.append("{\"id\": ").append(std::to_string(Index));
    Out.append(", \"name\": ");
    AppendString(Out, Random, 2, false);
    Out.append(", \"description\": ");
    // Every fourth record carries a long text (a few hundred bytes), the others a short one.
    AppendString(Out, Random, Index % 4 == 0 ? 40 + Random.Below(40) : 3 + Random.Below(6), true);
    Out.append(", \"value\": ");
    AppendNumber(Out, Random);
    Out.append(", \"enabled\": ").append(Random.Below(2) == 0 ? "true" : "false");
    Out.append(", \"unit\": null");
    // Multiples of 8 are also multiples of 4, so this extra member appears only in records with a
    // long description.
    if (Index % 8 == 0) {
        Out.append(", \"r\\u00e9f\\u00e9rence\": "); // an escaped member name, decoded by every parser
        AppendString(Out, Random, 1, false);
    }
    Out.append(", \"tags\": [");
    // The count is drawn once, before the loop; 0 leaves an empty array.
    for (std::size_t i = 0, count = Random.Below(4); i < count; ++i) {
        Out.append(i > 0 ? ", " : "");
        AppendString(Out, Random, 1, false);
    }
    Out.append("], \"position\": {\"x\": ");
    AppendNumber(Out, Random);
    Out.append(", \"y\": ");
    AppendNumber(Out, Random);
    Out.append("}, \"history\": [");
    for (std::size_t i = 0, count = 1 + Random.Below(3); i < count; ++i) {
        Out.append(i > 0 ? ", [" : "[");
        AppendNumber(Out, Random);
        Out.append(", ");
        AppendNumber(Out, Random);
        Out.append("]");
    }
    Out.append("], \"meta\": {\"owner\": {\"name\": ");
    AppendString(Out, Random, 2, false);
    Out.append(", \"roles\": [\"operator\", {\"since\": ");
    AppendNumber(Out, Random);
    // Closes, in order, the object with "since", the roles array, owner, meta and the record
    // itself.
    Out.append("}]}}}");
}

// Object names by category prefix, as the gateway names its points.
constexpr std::string_view Categories[] = {"Broadcast", "Device", "Group", "Scene"};
// Kind keywords that the window's defaults (only Level on) do not select.
constexpr std::string_view OtherKinds[] = {"Tc",         "Duration",     "Red",       "Hue",
                                           "Saturation", "Active Scene", "Condition", "Online"};

std::string ObjectName(std::size_t Line, std::string_view Kind)
{
    std::string name(Categories[Line % std::size(Categories)]);
    if (name != "Broadcast") {
        name.append(" ").append(std::to_string(Line / 4 % 64 + 1));
    }
    name.append(" ").append(Kind);
    return name;
}

void AppendObjectLine(std::string& Out, std::size_t Line, bool EverySelected)
{
    std::string name;
    std::string_view type = Line % 2 == 0 ? "2" : "48";
    if (EverySelected || Line % 3 == 0) {
        name = ObjectName(Line, "Level");
    } else if (Line % 3 == 1) {
        name = ObjectName(Line, OtherKinds[Line / 3 % std::size(OtherKinds)]);
    } else if (Line % 6 == 2) {
        name = ObjectName(Line, "Level");
        type = "5"; // a binary value: the type rule rejects it
    } else {
        name = ObjectName(Line, "Korvaline Level"); // the gateway's own status point
    }
    // The second column repeats the instance of the OBJECT_DEVICE line, 12345; change both
    // together.
    Out.append("OBJECT_").append(std::to_string(Line + 1)).append(";12345;").append(name).append(";");
    Out.append(type).append(";").append(std::to_string(Line + 1000)).append(";");
    // Some descriptions are quoted and hold the delimiter.
    if (Line % 5 == 0) {
        Out.append("\"Hall ").append(std::to_string(Line % 40)).append("; north side\"");
    } else {
        Out.append("Hall ").append(std::to_string(Line % 40));
    }
    Out.append(";0;0;100;Y;Y;;;;98;").append(std::to_string(0x4000 + Line)).append("\r\n");
}

} // namespace

std::string GenerateJsonDocument(std::size_t Bytes)
{
    TRandom random(Bytes);
    std::string out;
    out.reserve(Bytes + 4096);
    out.append("{\"source\": \"generated\", \"version\": 3, \"records\": [\n");
    // The size is tested before each record, so the text ends somewhat above Bytes, and a Bytes
    // smaller than the opening text gives an empty records array.
    for (std::size_t index = 0; out.size() < Bytes; ++index) {
        if (index > 0) {
            out.append(",\n");
        }
        AppendRecord(out, random, index);
    }
    out.append("\n]}\n");
    return out;
}

std::string GenerateEdeFile(std::size_t ObjectLines, bool EverySelected)
{
    std::string out;
    out.reserve(ObjectLines * 80 + 1024);
    out.append("PROJECT_NAME;Hall lighting\r\n"
               "VERSION_OF_REFERENCEFILE;1\r\n"
               "TIMESTAMP_OF_LAST_CHANGE;2024-03-05\r\n"
               "AUTHOR_OF_LAST_CHANGE;gateway export\r\n"
               "VERSION_OF_LAYOUT;2.2\r\n"
               "#mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;optional;optional;"
               "optional;optional;optional;optional;optional;optional;optional\r\n"
               "# keyname;device obj.-instance;object-name;object-type;object-instance;description;"
               "present-value-default;min-present-value;max-present-value;settable;supports COV;hi-limit;"
               "low-limit;state-text-reference;unit-code;vendor-specific-address\r\n"
               "OBJECT_DEVICE;12345;Hall gateway;8;12345;Main hall;;;;;;;;;;\r\n");
    for (std::size_t line = 0; line < ObjectLines; ++line) {
        AppendObjectLine(out, line, EverySelected);
    }
    return out;
}

long ResidentKib()
{
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // The first figure is skipped and not counted, so success is 1. A file that can't be
        // opened or parsed yields 0.
        if (std::fscanf(statm, "%*d %ld", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    // statm counts pages: with 4096-byte pages, 250 pages become 1000 KiB.
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}

// Linux gives ru_maxrss in KiB already. The peak never falls during a process's life, so it also
// covers whatever ran earlier in it.
long PeakResidentKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
