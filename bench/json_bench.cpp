// Parsing and writing JSON text, side by side with RapidJSON, simdjson and nlohmann/json on the same
// bytes: repeated parses in one process ("steady"), the one parse of a fresh process ("cold"), and
// the text form, over documents from 10 KB to 100 MB and a sweep of 1 to 8 MB.

#include "benchmarks.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#ifdef KORVALINE_BENCH_SIMDJSON
#include <simdjson.h>
#endif
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "bench_data.h"
#include "jsondoc.h"

namespace {

constexpr std::size_t KB = 1000;
constexpr std::size_t MB = 1000 * 1000;

// A document of the generator (Bytes), or the many small objects (Bytes 0).
struct TDocument
{
    std::string Name;
    std::size_t Bytes;
};

constexpr std::size_t SmallObjectsBytes = 0;
const TDocument kSmallObjects{"SmallObjects", SmallObjectsBytes};
// The documents that the targets name.
const TDocument kTargetDocuments[] = {
    {"10KB", 10 * KB}, {"100KB", 100 * KB}, {"1MB", 1 * MB}, {"4MB", 4 * MB},
    {"20MB", 20 * MB}, {"100MB", 100 * MB}, kSmallObjects,
};
// The sweep: every size from 1 to 8 MB; a parse must not slow down between its neighbours.
constexpr std::size_t SweepFromMb = 1;
constexpr std::size_t SweepToMb = 8;
constexpr std::size_t ParseBytes = 20 * MB;

// About 20 MB of small objects, the shape of a device document's variables: short names, short
// strings, small integers and booleans.
std::string MakeSmallObjects()
{
    std::string array = "{\"variables\": [";
    for (int i = 0; array.size() < ParseBytes; ++i) {
        const std::string index = std::to_string(i);
        array += (i > 0 ? ",\n\t\t{" : "\n\t\t{");
        array += "\"name\": \"Group " + index +
                 " Level\", \"objectType\": \"analogValue\", \"objectInstance\": " + index +
                 ", \"property\": \"presentValue\", \"readable\": true, \"writable\": true, \"scale\": 1}";
    }
    return array + "\n\t]\n}";
}

const std::string& Document(std::size_t Bytes)
{
    static std::map<std::size_t, std::string> documents;
    auto [at, added] = documents.try_emplace(Bytes);
    if (added) {
        at->second = Bytes == SmallObjectsBytes ? MakeSmallObjects() : GenerateJsonDocument(Bytes);
    }
    return at->second;
}

void SetSize(benchmark::State& State, const std::string& Text)
{
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Text.size()));
    State.counters["MB"] = static_cast<double>(Text.size()) / MB;
}

// Our values stay text, so RapidJSON keeps its numbers as text too: the comparable work.
constexpr unsigned RapidNumbersAsText = rapidjson::kParseNumbersAsStringsFlag;

// RapidJSON with the parse flags Flags: numbers as text (RapidNumbersAsText), or as numbers by
// default (rapidjson::kParseDefaultFlags).
template <unsigned Flags> void ParseRapidJson(benchmark::State& State, const std::string& Text)
{
    for (auto _ : State) {
        rapidjson::Document document;
        document.Parse<Flags>(Text.data(), Text.size());
        if (document.HasParseError()) {
            State.SkipWithError("RapidJSON refused the document");
            break;
        }
        benchmark::DoNotOptimize(document.MemberCount());
    }
    SetSize(State, Text);
}

void ParseJsonDoc(benchmark::State& State, const std::string& Text)
{
    for (auto _ : State) {
        TJsonNode root;
        root.Parse(Text);
        benchmark::DoNotOptimize(root.Count());
    }
    SetSize(State, Text);
}

#ifdef KORVALINE_BENCH_SIMDJSON
// simdjson as it is meant to be used: one parser object, which keeps its buffers between parses.
void ParseSimdjson(benchmark::State& State, const std::string& Text)
{
    const simdjson::padded_string padded(Text);
    simdjson::dom::parser parser;
    for (auto _ : State) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) {
            State.SkipWithError("simdjson refused the document");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    SetSize(State, Text);
}
#endif

void ParseNlohmann(benchmark::State& State)
{
    const std::string& text = Document(ParseBytes);
    for (auto _ : State) {
        const nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document.size());
    }
    SetSize(State, text);
}

// The documents of the cold parses, written once into a folder of this process, removed at its end.
class TColdFiles
{
public:
    TColdFiles() : FFolder(std::filesystem::temp_directory_path() / ("korvaline-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(FFolder);
    }
    ~TColdFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }
    TColdFiles(const TColdFiles&) = delete;
    TColdFiles& operator=(const TColdFiles&) = delete;

    std::string FileOf(std::size_t Bytes)
    {
        const std::filesystem::path path = FFolder / (std::to_string(Bytes) + ".json");
        if (!std::filesystem::exists(path)) {
            const std::string& text = Document(Bytes);
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
                throw std::runtime_error("cannot write " + path.string());
            }
            std::fclose(file);
        }
        return path.string();
    }

private:
    std::filesystem::path FFolder;
};

TColdFiles& ColdFiles()
{
    static TColdFiles files;
    return files;
}

// The CPU time (user and system) of one run of json_parse_once with Library and File, from its
// start to its end; negative when it failed.
double ChildCpuSeconds(const char* Library, const std::string& File)
{
    std::string program = KORVALINE_PARSE_ONCE_PROGRAM;
    std::string library = Library;
    std::string file = File;
    char* arguments[] = {program.data(), library.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    const auto seconds = [](const timeval& Time) {
        return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The one parse of a fresh process, as a program that reads one file and parses it: a pair of
// json_parse_once runs, once only reading the document's file and once reading and parsing it (and
// releasing the tree, and ending), gives the difference of their CPU times. An iteration runs
// Processes pairs and takes the median of their differences: a process's CPU time swings by some
// 50 microseconds with the machine, more than the whole parse of a small document, and a mean
// would follow the few pairs that met a busy moment.
void ParseCold(benchmark::State& State, const char* Library, std::size_t Bytes, int Processes)
{
    const std::string file = ColdFiles().FileOf(Bytes);
    std::vector<double> differences(static_cast<std::size_t>(Processes));
    for (auto _ : State) {
        for (double& difference : differences) {
            const double reading = ChildCpuSeconds("read", file);
            const double parsing = ChildCpuSeconds(Library, file);
            if (reading < 0 || parsing < 0) {
                State.SkipWithError("json_parse_once failed");
                return;
            }
            difference = parsing - reading;
        }
        const auto middle = differences.begin() + static_cast<std::ptrdiff_t>(differences.size() / 2);
        std::nth_element(differences.begin(), middle, differences.end());
        State.SetIterationTime(std::max(*middle, 1e-9));
    }
    SetSize(State, Document(Bytes));
}

// One object of 100,000 members: reading it takes time linear in its members only when a name is
// not looked up by a scan of the members before it.
constexpr int WideMembers = 100000;

const std::string& WideObject()
{
    static const std::string text = [] {
        std::string object = "{";
        for (int i = 0; i < WideMembers; ++i) {
            object += (i > 0 ? ",\"member" : "\"member") + std::to_string(i) + "\":" + std::to_string(i);
        }
        return object + "}";
    }();
    return text;
}

// One tree per library, kept while the benchmarks of one document run: the 100 MB trees take a few
// seconds to build and most of a gigabyte each.
template <class TTree>
TTree& TreeOf(std::size_t Bytes, const std::function<std::unique_ptr<TTree>(const std::string&)>& Build)
{
    static std::size_t bytes = 0;
    static std::unique_ptr<TTree> tree;
    if (bytes != Bytes || !tree) {
        tree.reset();
        tree = Build(Document(Bytes));
        bytes = Bytes;
    }
    return *tree;
}

void SetWritten(benchmark::State& State, std::size_t Written)
{
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Written));
    State.counters["output_MB"] = static_cast<double>(Written) / MB;
}

void TextFormJsonDoc(benchmark::State& State, std::size_t Bytes)
{
    const TJsonNode& root = TreeOf<TJsonNode>(Bytes, [](const std::string& Text) {
        auto node = std::make_unique<TJsonNode>();
        node->Parse(Text);
        return node;
    });
    std::size_t written = 0;
    for (auto _ : State) {
        const std::string text = root.GetValue();
        written = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    SetWritten(State, written);
}

// RapidJSON's own tree of the document, as it parses it by default.
void TextFormRapidJson(benchmark::State& State, std::size_t Bytes)
{
    const rapidjson::Document& document = TreeOf<rapidjson::Document>(Bytes, [](const std::string& Text) {
        auto tree = std::make_unique<rapidjson::Document>();
        tree->Parse(Text.data(), Text.size());
        return tree;
    });
    std::size_t written = 0;
    for (auto _ : State) {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent('\t', 1);
        document.Accept(writer);
        written = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    SetWritten(State, written);
}

void TextFormNlohmann(benchmark::State& State, std::size_t Bytes)
{
    const nlohmann::json& document = TreeOf<nlohmann::json>(
        Bytes, [](const std::string& Text) { return std::make_unique<nlohmann::json>(nlohmann::json::parse(Text)); });
    std::size_t written = 0;
    for (auto _ : State) {
        const std::string text = document.dump(1, '\t');
        written = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    SetWritten(State, written);
}

std::string SweepName(std::size_t Mb)
{
    return std::to_string(Mb) + "MB";
}

// The steady and cold parses of one document by every library.
void RegisterParses(const TDocument& Document)
{
    const std::size_t bytes = Document.Bytes;
    const std::string steady = "Parse/" + Document.Name + "/";
    benchmark::RegisterBenchmark((steady + "JsonDoc").c_str(), [bytes](benchmark::State& State) {
        ParseJsonDoc(State, ::Document(bytes));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((steady + "RapidJSONDefault").c_str(), [bytes](benchmark::State& State) {
        ParseRapidJson<rapidjson::kParseDefaultFlags>(State, ::Document(bytes));
    })->Unit(benchmark::kMillisecond);
#ifdef KORVALINE_BENCH_SIMDJSON
    benchmark::RegisterBenchmark((steady + "simdjson").c_str(), [bytes](benchmark::State& State) {
        ParseSimdjson(State, ::Document(bytes));
    })->Unit(benchmark::kMillisecond);
#endif
    const std::string cold = "Cold/" + Document.Name + "/";
    // Fresh processes per repetition: many for the small documents, whose parse is a small part of
    // a process's time; fewer for the big ones, which take a second each.
    const int processes = bytes == SmallObjectsBytes || bytes > 1 * MB ? 9 : bytes > 100 * KB ? 31 : 101;
    for (const char* library : {"jsondoc", "rapidjson", "simdjson"}) {
#ifndef KORVALINE_BENCH_SIMDJSON
        if (std::string_view(library) == "simdjson") {
            continue;
        }
#endif
        const std::string name = cold + (std::string_view(library) == "jsondoc"     ? "JsonDoc"
                                         : std::string_view(library) == "rapidjson" ? "RapidJSONDefault"
                                                                                    : "simdjson");
        benchmark::RegisterBenchmark(name.c_str(), ParseCold, library, bytes, processes)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

void RegisterJsonBenchmarks(std::vector<TRatioRule>& Rules)
{
    for (const TDocument& document : kTargetDocuments) {
        RegisterParses(document);
        const std::string steady = "Parse/" + document.Name + "/";
        const std::string cold = "Cold/" + document.Name + "/";
        Rules.push_back({"Parse " + document.Name + ", JsonDoc vs RapidJSON (default flags), steady",
                         steady + "JsonDoc", steady + "RapidJSONDefault", TRatioRule::rkSpeed, 1.0});
        Rules.push_back({"Parse " + document.Name + ", JsonDoc vs RapidJSON (default flags), cold", cold + "JsonDoc",
                         cold + "RapidJSONDefault", TRatioRule::rkSpeed, 1.0, true});
    }
    for (std::size_t mb = SweepFromMb; mb <= SweepToMb; ++mb) {
        const std::string size = SweepName(mb);
        if (mb != 1 && mb != 4) { // among the documents of the targets
            RegisterParses({size, mb * MB});
            Rules.push_back({"Parse " + size + ", JsonDoc vs RapidJSON (default flags), steady (no target)",
                             "Parse/" + size + "/JsonDoc", "Parse/" + size + "/RapidJSONDefault",
                             TRatioRule::rkSpeedInfo, 0.0});
            Rules.push_back({"Parse " + size + ", JsonDoc vs RapidJSON (default flags), cold (no target)",
                             "Cold/" + size + "/JsonDoc", "Cold/" + size + "/RapidJSONDefault", TRatioRule::rkSpeedInfo,
                             0.0, true});
        }
    }
    // Between 1 and 8 MB no size may be more than 10 % slower per MB than its neighbours.
    for (std::size_t mb = SweepFromMb + 1; mb < SweepToMb; ++mb) {
        for (const char* group : {"Parse/", "Cold/"}) {
            const std::string prefix = group;
            Rules.push_back({"Parse " + SweepName(mb) + " per MB vs its neighbours, JsonDoc, " +
                                 (prefix == "Parse/" ? "steady" : "cold"),
                             prefix + SweepName(mb) + "/JsonDoc",
                             prefix + SweepName(mb - 1) + "/JsonDoc|" + prefix + SweepName(mb + 1) + "/JsonDoc",
                             TRatioRule::rkSmooth, 0.9, prefix == "Cold/"});
        }
    }

    benchmark::RegisterBenchmark("Parse/20MB/RapidJSON", [](benchmark::State& State) {
        ParseRapidJson<RapidNumbersAsText>(State, Document(ParseBytes));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Parse/20MB/nlohmann", ParseNlohmann)->Unit(benchmark::kMillisecond);
    Rules.push_back({"Parse 20 MB, JsonDoc vs nlohmann/json", "Parse/20MB/JsonDoc", "Parse/20MB/nlohmann",
                     TRatioRule::rkSpeed, 2.0});
    Rules.push_back({"Parse 20 MB, JsonDoc vs RapidJSON (numbers as text)", "Parse/20MB/JsonDoc",
                     "Parse/20MB/RapidJSON", TRatioRule::rkSpeed, 0.75});

    // RapidJSON keeps repeated names as they come and so never looks one up: the ratio shows what
    // the reuse of a name costs, without a target.
    benchmark::RegisterBenchmark("Parse/100kMembers/JsonDoc", [](benchmark::State& State) {
        ParseJsonDoc(State, WideObject());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Parse/100kMembers/RapidJSON", [](benchmark::State& State) {
        ParseRapidJson<rapidjson::kParseDefaultFlags>(State, WideObject());
    })->Unit(benchmark::kMillisecond);
    Rules.push_back({"Parse 100,000 members, JsonDoc time / RapidJSON time (no target)", "Parse/100kMembers/JsonDoc",
                     "Parse/100kMembers/RapidJSON", TRatioRule::rkTimeCostInfo, 0.0});

    for (const TDocument& document : kTargetDocuments) {
        const std::string prefix = "TextForm/" + document.Name + "/";
        benchmark::RegisterBenchmark((prefix + "JsonDoc").c_str(), TextFormJsonDoc, document.Bytes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "RapidJSON").c_str(), TextFormRapidJson, document.Bytes)
            ->Unit(benchmark::kMillisecond);
        Rules.push_back({"Text form " + document.Name + ", JsonDoc vs RapidJSON PrettyWriter", prefix + "JsonDoc",
                         prefix + "RapidJSON", TRatioRule::rkSpeed, 1.5});
        if (document.Bytes == 1 * MB || document.Bytes == 20 * MB) {
            benchmark::RegisterBenchmark((prefix + "nlohmann").c_str(), TextFormNlohmann, document.Bytes)
                ->Unit(benchmark::kMillisecond);
            Rules.push_back({"Text form " + document.Name + ", JsonDoc vs nlohmann/json dump", prefix + "JsonDoc",
                             prefix + "nlohmann", TRatioRule::rkSpeed, 2.0});
        }
    }
}
