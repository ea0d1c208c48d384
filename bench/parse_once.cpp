// One parse in a process of its own, as a program that reads one file does: the file is read whole,
// then parsed once by the library named and the tree released; "read" only reads it. The benchmark
// takes the CPU time of the whole process and subtracts that of a process that only reads. For a
// look from inside, the process prints the CPU time (user and system, the page faults of the tree's
// fresh memory included) and the wall time of the parse and the release, in seconds; what the
// process gives back at its exit is not in them.
//
// json_parse_once read|jsondoc|rapidjson|simdjson FILE

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <rapidjson/document.h>
#ifdef KORVALINE_BENCH_SIMDJSON
#include <simdjson.h>
#endif

#include "jsondoc.h"

namespace {

double Seconds(clockid_t Clock)
{
    timespec now{};
    clock_gettime(Clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool ReadFile(const char* Path, std::string& Text)
{
    std::ifstream file(Path, std::ios::binary);
    Text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: json_parse_once read|jsondoc|rapidjson|simdjson FILE\n");
        return 2;
    }
    const std::string_view library = argv[1];
    std::string text;
    if (!ReadFile(argv[2], text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
#ifdef KORVALINE_BENCH_SIMDJSON
    // simdjson reads from a padded copy; making it belongs to reading the file.
    const simdjson::padded_string padded =
        library == "simdjson" ? simdjson::padded_string(text) : simdjson::padded_string();
#endif

    if (library == "read") {
        std::printf("0 0\n");
        return text.empty() ? 1 : 0;
    }
    bool parsed = false;
    const double cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wallStart = Seconds(CLOCK_MONOTONIC);
    if (library == "jsondoc") {
        TJsonNode root;
        try {
            root.Parse(text);
            parsed = root.Count() > 0;
        } catch (const EJsonException&) {
        }
    } else if (library == "rapidjson") {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        parsed = !document.HasParseError();
#ifdef KORVALINE_BENCH_SIMDJSON
    } else if (library == "simdjson") {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        parsed = parser.parse(padded).get(root) == simdjson::SUCCESS;
#endif
    } else {
        std::fprintf(stderr, "unknown library %s\n", argv[1]);
        return 2;
    }
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    const double wall = Seconds(CLOCK_MONOTONIC) - wallStart;
    if (!parsed) {
        std::fprintf(stderr, "%s refused %s\n", argv[1], argv[2]);
        return 1;
    }
    std::printf("%.9f %.9f\n", cpu, wall);
    return 0;
}
