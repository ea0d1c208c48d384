// Parsing and writing JSON text, side by side with RapidJSON and nlohmann/json on the same bytes.

#include "benchmarks.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "bench_data.h"
#include "jsondoc.h"

namespace {

constexpr std::size_t MB = 1000 * 1000;
constexpr std::size_t ParseBytes = 20 * MB;
constexpr std::size_t TextFormSizes[] = {1 * MB, 10 * MB, 100 * MB};

const std::string& Document(std::size_t Bytes)
{
    static std::map<std::size_t, std::string> documents;
    auto [at, added] = documents.try_emplace(Bytes);
    if (added) {
        at->second = GenerateJsonDocument(Bytes);
    }
    return at->second;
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
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Text.size()));
}

void ParseJsonDoc(benchmark::State& State, const std::string& Text)
{
    for (auto _ : State) {
        TJsonNode root;
        root.Parse(Text);
        benchmark::DoNotOptimize(root.Count());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Text.size()));
}

// About 20 MB of small objects, the shape of a device document's variables: short names, short
// strings, small integers and booleans.
const std::string& SmallObjects()
{
    static const std::string text = [] {
        std::string array = "{\"variables\": [";
        for (int i = 0; array.size() < ParseBytes; ++i) {
            const std::string index = std::to_string(i);
            array += (i > 0 ? ",\n\t\t{" : "\n\t\t{");
            array += "\"name\": \"Group " + index +
                     " Level\", \"objectType\": \"analogValue\", \"objectInstance\": " + index +
                     ", \"property\": \"presentValue\", \"readable\": true, \"writable\": true, \"scale\": 1}";
        }
        return array + "\n\t]\n}";
    }();
    return text;
}

void ParseNlohmann(benchmark::State& State)
{
    const std::string& text = Document(ParseBytes);
    for (auto _ : State) {
        const nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document.size());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * text.size()));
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

// One tree per library, kept while the benchmarks of one size run: the 100 MB trees take a few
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
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * written));
    State.counters["output_MB"] = static_cast<double>(written) / MB;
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
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * written));
    State.counters["output_MB"] = static_cast<double>(written) / MB;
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
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * written));
    State.counters["output_MB"] = static_cast<double>(written) / MB;
}

} // namespace

void RegisterJsonBenchmarks(std::vector<TRatioRule>& Rules)
{
    benchmark::RegisterBenchmark("Parse/20MB/JsonDoc", [](benchmark::State& State) {
        ParseJsonDoc(State, Document(ParseBytes));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Parse/20MB/RapidJSON", [](benchmark::State& State) {
        ParseRapidJson<RapidNumbersAsText>(State, Document(ParseBytes));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Parse/20MB/nlohmann", ParseNlohmann)->Unit(benchmark::kMillisecond);
    Rules.push_back({"Parse 20 MB, JsonDoc vs nlohmann/json", "Parse/20MB/JsonDoc", "Parse/20MB/nlohmann",
                     TRatioRule::rkSpeed, 2.0});
    Rules.push_back({"Parse 20 MB, JsonDoc vs RapidJSON (numbers as text)", "Parse/20MB/JsonDoc",
                     "Parse/20MB/RapidJSON", TRatioRule::rkSpeed, 0.75});
    benchmark::RegisterBenchmark("Parse/20MB/RapidJSONDefault", [](benchmark::State& State) {
        ParseRapidJson<rapidjson::kParseDefaultFlags>(State, Document(ParseBytes));
    })->Unit(benchmark::kMillisecond);
    Rules.push_back({"Parse 20 MB, JsonDoc vs RapidJSON (default flags)", "Parse/20MB/JsonDoc",
                     "Parse/20MB/RapidJSONDefault", TRatioRule::rkSpeed, 1.0});
    benchmark::RegisterBenchmark("Parse/SmallObjects/JsonDoc", [](benchmark::State& State) {
        ParseJsonDoc(State, SmallObjects());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Parse/SmallObjects/RapidJSONDefault", [](benchmark::State& State) {
        ParseRapidJson<rapidjson::kParseDefaultFlags>(State, SmallObjects());
    })->Unit(benchmark::kMillisecond);
    Rules.push_back({"Parse 20 MB of small objects, JsonDoc vs RapidJSON (default flags)", "Parse/SmallObjects/JsonDoc",
                     "Parse/SmallObjects/RapidJSONDefault", TRatioRule::rkSpeed, 1.0});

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

    for (const std::size_t bytes : TextFormSizes) {
        const std::string size = std::to_string(bytes / MB) + "MB";
        const std::string prefix = "TextForm/" + size + "/";
        benchmark::RegisterBenchmark((prefix + "JsonDoc").c_str(), TextFormJsonDoc, bytes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "RapidJSON").c_str(), TextFormRapidJson, bytes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "nlohmann").c_str(), TextFormNlohmann, bytes)
            ->Unit(benchmark::kMillisecond);
        Rules.push_back({"Text form " + size + ", JsonDoc vs RapidJSON PrettyWriter", prefix + "JsonDoc",
                         prefix + "RapidJSON", TRatioRule::rkSpeed, 1.5});
        Rules.push_back({"Text form " + size + ", JsonDoc vs nlohmann/json dump", prefix + "JsonDoc",
                         prefix + "nlohmann", TRatioRule::rkSpeed, 2.0});
    }
}
