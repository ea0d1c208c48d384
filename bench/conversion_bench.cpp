// The conversion run on generated EDE exports of 200,000 object lines, against the floor of the same
// file I/O, and the peak memory of a run in a process of its own.

#include "benchmarks.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "bench_data.h"
#include "conversion_support.h"

namespace {

constexpr double MB = 1000 * 1000;
constexpr std::size_t ObjectLines = 200000;

class TMeasuringView : public ConversionView
{
public:
    void ShowOutputPath(const std::string& Path) override { OutputPath = Path; }
    void ShowDeviceMac(const std::string&) override {}
    void AppendDocument(const std::string& Text) override { DocumentBytes = Text.size(); }

    std::string OutputPath;
    std::size_t DocumentBytes = 0;
};

struct TEdeCase
{
    std::string Name;
    bool EverySelected;
    // Filled on first use.
    std::string InputPath{};
    std::size_t InputBytes = 0;
    std::string Document{}; // the output document of one run, for the floor to write
    std::string FloorPath{};
    std::string OutputPath{}; // the document of the latest run
};

TEdeCase Cases[] = {{"ThirdSelected", false}, {"AllSelected", true}};

TEdeCase& Prepared(TEdeCase& Case)
{
    static const testsupport::TempFolder scratch;
    if (!Case.InputPath.empty()) {
        return Case;
    }
    const std::filesystem::path folder = scratch.Path() / Case.Name;
    std::filesystem::create_directories(folder);
    Case.InputPath = (folder / "export.csv").string();
    const std::string ede = GenerateEdeFile(ObjectLines, Case.EverySelected);
    testsupport::WriteBytes(Case.InputPath, ede);
    Case.InputBytes = ede.size();

    TMeasuringView view;
    RunConversion(testsupport::WindowDefaults(Case.InputPath), view);
    Case.Document = testsupport::ReadBytes(view.OutputPath);
    Case.OutputPath = view.OutputPath;
    Case.FloorPath = (folder / "floor.JSON").string();
    return Case;
}

void SetSizeCounters(benchmark::State& State, const TEdeCase& Case)
{
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Case.InputBytes));
    State.counters["input_MB"] = static_cast<double>(Case.InputBytes) / MB;
    State.counters["output_MB"] = static_cast<double>(Case.Document.size()) / MB;
}

// Each iteration writes over the file of the one before, as a second run within the same minute
// does: the run renames its new document over it, the floor truncates and rewrites it.
void Conversion(benchmark::State& State, TEdeCase* Case)
{
    const TEdeCase& prepared = Prepared(*Case);
    const ConversionSettings settings = testsupport::WindowDefaults(prepared.InputPath);
    for (auto _ : State) {
        TMeasuringView view;
        RunConversion(settings, view);
        benchmark::DoNotOptimize(view.DocumentBytes);
    }
    SetSizeCounters(State, prepared);
}

[[noreturn]] void ThrowSystemError(const std::string& What)
{
    throw std::system_error(errno, std::generic_category(), What);
}

// Creates or truncates Path, writes Bytes and hands them to the disk, then the folder's entry, as
// the run's save does (fsync of the file, then of its folder).
void WriteSynced(const std::string& Path, std::string_view Bytes)
{
    const int file = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) {
        ThrowSystemError("open " + Path);
    }
    while (!Bytes.empty()) {
        const ssize_t written = ::write(file, Bytes.data(), Bytes.size());
        if (written < 0) {
            ::close(file);
            ThrowSystemError("write " + Path);
        }
        Bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(file) != 0) {
        ::close(file);
        ThrowSystemError("fsync " + Path);
    }
    ::close(file);
    const int folder = ::open(std::filesystem::path(Path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

// What any conversion must do at least: read the input whole and write a document of the same size
// beside it, synced to the disk as the run's save is.
void Floor(benchmark::State& State, TEdeCase* Case)
{
    const TEdeCase& prepared = Prepared(*Case);
    for (auto _ : State) {
        const std::string input = testsupport::ReadBytes(prepared.InputPath);
        benchmark::DoNotOptimize(input.data());
        WriteSynced(prepared.FloorPath, prepared.Document);
    }
    SetSizeCounters(State, prepared);
}

// The floor without the two fsync calls, to show what handing the document to the disk costs.
void FloorWithoutSync(benchmark::State& State, TEdeCase* Case)
{
    const TEdeCase& prepared = Prepared(*Case);
    for (auto _ : State) {
        const std::string input = testsupport::ReadBytes(prepared.InputPath);
        benchmark::DoNotOptimize(input.data());
        testsupport::WriteBytes(prepared.FloorPath, prepared.Document);
    }
    SetSizeCounters(State, prepared);
}

// The same two where every iteration writes a file that does not exist yet (its predecessor is
// removed untimed), as the first run of a minute does. The file system then drops no old 20 to
// 60 MB on the way, which leaves the floor little more than copying into the page cache.
void RemoveUntimed(benchmark::State& State, const std::string& Path)
{
    State.PauseTiming();
    std::error_code ignored;
    std::filesystem::remove(Path, ignored);
    State.ResumeTiming();
}

void ConversionNewFile(benchmark::State& State, TEdeCase* Case)
{
    TEdeCase& prepared = Prepared(*Case);
    const ConversionSettings settings = testsupport::WindowDefaults(prepared.InputPath);
    for (auto _ : State) {
        RemoveUntimed(State, prepared.OutputPath);
        TMeasuringView view;
        RunConversion(settings, view);
        benchmark::DoNotOptimize(view.DocumentBytes);
        prepared.OutputPath = view.OutputPath; // the minute may have turned
    }
    SetSizeCounters(State, prepared);
}

void FloorNewFile(benchmark::State& State, TEdeCase* Case)
{
    const TEdeCase& prepared = Prepared(*Case);
    for (auto _ : State) {
        RemoveUntimed(State, prepared.FloorPath);
        const std::string input = testsupport::ReadBytes(prepared.InputPath);
        benchmark::DoNotOptimize(input.data());
        WriteSynced(prepared.FloorPath, prepared.Document);
    }
    SetSizeCounters(State, prepared);
}

struct PipeCloser
{
    void operator()(std::FILE* Pipe) const { ::pclose(Pipe); }
};

// Runs the conversion in a process of its own, which reports its peak resident size.
void PeakMemory(benchmark::State& State, TEdeCase* Case)
{
    const TEdeCase& prepared = Prepared(*Case);
    const std::string command = std::string("'") + KORVALINE_PEAK_PROGRAM + "' '" + prepared.InputPath + "'";
    double peakBytes = 0;
    for (auto _ : State) {
        const std::unique_ptr<std::FILE, PipeCloser> pipe(::popen(command.c_str(), "r"));
        unsigned long long peakKiB = 0;
        unsigned long long documentBytes = 0;
        if (!pipe || std::fscanf(pipe.get(), "%llu %llu", &peakKiB, &documentBytes) != 2) {
            State.SkipWithError("the peak memory program gave no figures");
            return;
        }
        peakBytes = static_cast<double>(peakKiB) * 1024;
    }
    const double inAndOut = static_cast<double>(prepared.InputBytes + prepared.Document.size());
    State.counters["peak_MB"] = peakBytes / MB;
    State.counters["in_plus_out_MB"] = inAndOut / MB;
    State.counters["peak_ratio"] = peakBytes / inAndOut;
}

} // namespace

void RegisterConversionBenchmarks(std::vector<TRatioRule>& Rules)
{
    for (TEdeCase& ede : Cases) {
        const std::string prefix = "Conversion/" + ede.Name + "/";
        benchmark::RegisterBenchmark((prefix + "RunConversion").c_str(), Conversion, &ede)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((prefix + "Floor").c_str(), Floor, &ede)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((prefix + "RunConversionNewFile").c_str(), ConversionNewFile, &ede)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((prefix + "FloorNewFile").c_str(), FloorNewFile, &ede)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((prefix + "FloorWithoutSync").c_str(), FloorWithoutSync, &ede)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((prefix + "PeakMemory").c_str(), PeakMemory, &ede)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        Rules.push_back({"Conversion " + ede.Name + ", time / I/O floor", prefix + "RunConversion", prefix + "Floor",
                         TRatioRule::rkTimeCost, 3.0});
        Rules.push_back({"Conversion " + ede.Name + " to new files, time / I/O floor (no target)",
                         prefix + "RunConversionNewFile", prefix + "FloorNewFile", TRatioRule::rkTimeCostInfo, 0});
        Rules.push_back({"Conversion " + ede.Name + ", peak memory / (input + output)", prefix + "PeakMemory",
                         "peak_ratio", TRatioRule::rkCounter, 2.0});
        Rules.push_back({"I/O floor " + ede.Name + " with fsync / without (what fsync costs, no target)",
                         prefix + "Floor", prefix + "FloorWithoutSync", TRatioRule::rkTimeCostInfo, 0});
    }
}
