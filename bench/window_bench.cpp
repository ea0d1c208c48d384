// The window with big documents, on Qt's offscreen platform: a generated device document appended to
// Memo1 and shown, and the peak memory of a whole run in the window beside the engine's own peak
// for the same input. Takes the usual Google Benchmark options.
//
// Run as `korvaline_window_bench --run-in-window EDE-FILE`, it performs one run in the window on
// that file and prints its peak resident size in KiB, the document's size in bytes and the resident
// size in KiB before the run, as conversion_peak does for the engine alone. Run as
// `korvaline_window_bench --write-export OBJECT-LINES EDE-FILE`, it writes a generated export of
// that many object lines, all selected, to try a big run by hand.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "bench_data.h"
#include "conversion_support.h"
#include "test_support.h"
#include "unit1.h"

namespace {

// Object lines of a generated export, all selected, whose document is about 10 MB.
constexpr std::size_t kTenMegabyteLines = 33'000;
constexpr std::size_t kFortySixMegabyteLines = 152'000;

class TTextView : public ConversionView
{
public:
    void ShowOutputPath(const std::string&) override {}
    void ShowDeviceMac(const std::string&) override {}
    void AppendDocument(const std::string&) override {}

    std::string Text;
};

// A generated export in a folder of its own, removed with it.
struct TPreparedExport
{
    explicit TPreparedExport(std::size_t objectLines)
    {
        Folder = QDir::tempPath().toStdString() + "/korvaline-window-bench-" + std::to_string(objectLines);
        QDir().mkpath(QString::fromStdString(Folder));
        InputPath = Folder + "/site_EDE.csv";
        testsupport::WriteBytes(InputPath, GenerateEdeFile(objectLines, true));
    }
    ~TPreparedExport() { QDir(QString::fromStdString(Folder)).removeRecursively(); }
    TPreparedExport(const TPreparedExport&) = delete;
    TPreparedExport& operator=(const TPreparedExport&) = delete;

    std::string Folder;
    std::string InputPath;
};

// A new window, shown on the screen; none, with the benchmark skipped, when it could not be shown.
std::unique_ptr<TForm1> ShownForm(benchmark::State& state)
{
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        state.SkipWithError("the window was not shown");
        return nullptr;
    }
    return form;
}

// Appends the document to the window as it is measured: through AppendDocument, or as the memo's
// own appendPlainText of the whole text (with its undo record), for comparison.
void AppendTenMegabytes(benchmark::State& state, bool throughTheWindow)
{
    const TPreparedExport prepared(kTenMegabyteLines);
    TTextView view;
    view.Text = BuildDocumentText(testsupport::WindowDefaults(prepared.InputPath), view).value_or(std::string());
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownForm(state);
        if (!form) {
            break;
        }
        state.ResumeTiming();

        auto& memo = *form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        if (throughTheWindow) {
            form->AppendDocument(view.Text);
        } else {
            memo.appendPlainText(QString::fromStdString(view.Text));
        }
        // Shown: the memo lays out and paints what is in view, as after a run.
        memo.repaint();
        QCoreApplication::processEvents();

        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * view.Text.size()));
    state.counters["DocumentMB"] = static_cast<double>(view.Text.size()) / 1e6;
}

// A whole run in a shown window, from "Run" to the document saved and shown, as a user waits for it.
void RunAndShow(benchmark::State& state)
{
    const TPreparedExport prepared(static_cast<std::size_t>(state.range(0)));
    std::size_t documentBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownForm(state);
        if (!form) {
            break;
        }
        auto& memo = *form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString::fromStdString(prepared.InputPath));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        form->Button1Click(nullptr);
        memo.repaint();
        QCoreApplication::processEvents();

        state.PauseTiming();
        documentBytes =
            static_cast<std::size_t>(QFileInfo(form->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text()).size());
        form.reset();
        state.ResumeTiming();
    }
    state.counters["DocumentMB"] = static_cast<double>(documentBytes) / 1e6;
}

// What a run for the peak prints: resident sizes in KiB, the document's size in bytes.
struct TRunMemory
{
    long PeakKib = 0;
    std::size_t DocumentBytes = 0;
    long BeforeKib = 0;

    // What the run added to the process at its peak.
    long RunKib() const { return PeakKib - BeforeKib; }
};

// The figures printed by Command, or false.
bool RunForPeak(const std::string& command, TRunMemory& memory)
{
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    const bool read = std::fscanf(pipe, "%ld %zu %ld", &memory.PeakKib, &memory.DocumentBytes, &memory.BeforeKib) == 3;
    return ::pclose(pipe) == 0 && read;
}

void RunPeakMemory(benchmark::State& state)
{
    const TPreparedExport prepared(static_cast<std::size_t>(state.range(0)));
    const std::string input = "'" + prepared.InputPath + "'";
    TRunMemory window;
    TRunMemory engine;
    for (auto _ : state) {
        if (!RunForPeak("'" + QCoreApplication::applicationFilePath().toStdString() + "' --run-in-window " + input,
                        window) ||
            !RunForPeak(std::string("'") + KORVALINE_PEAK_PROGRAM + "' " + input, engine)) {
            state.SkipWithError("a run for the peak failed");
            break;
        }
    }
    const auto megabytes = [](long kib) { return static_cast<double>(kib) * 1024 / 1e6; };
    const auto perDocumentByte = [&](long kib) {
        return window.DocumentBytes > 0 ? static_cast<double>(kib) * 1024 / static_cast<double>(window.DocumentBytes)
                                        : 0.0;
    };
    state.counters["DocumentMB"] = static_cast<double>(window.DocumentBytes) / 1e6;
    state.counters["WindowPeakMB"] = megabytes(window.PeakKib);
    state.counters["WindowBeforeRunMB"] = megabytes(window.BeforeKib);
    state.counters["EnginePeakMB"] = megabytes(engine.PeakKib);
    state.counters["EngineBeforeRunMB"] = megabytes(engine.BeforeKib);
    // What a run adds in the window beyond what it adds in the engine alone, per document byte: the
    // memo's share, the figure with the target. And the peaks' plain difference, which also holds
    // what the shown window costs before any run.
    state.counters["MemoPerDocumentByte"] = perDocumentByte(window.RunKib() - engine.RunKib());
    state.counters["PeakDifferencePerDocumentByte"] = perDocumentByte(window.PeakKib - engine.PeakKib);
}

int RunInWindow(const char* inputPath)
{
    try {
        TForm1 form;
        form.show();
        form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString::fromLocal8Bit(inputPath));
        QCoreApplication::processEvents();
        const long beforeKib = ResidentKib();
        form.Button1Click(nullptr);
        QCoreApplication::processEvents();
        const auto& memo = *form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        // The memo holds UTF-16; the document's size is that of the saved file.
        const QString output = form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text();
        std::printf("%ld %lld %ld\n", PeakResidentKib(), static_cast<long long>(QFileInfo(output).size()), beforeKib);
        return memo.document()->isEmpty() ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--run-in-window") {
        return RunInWindow(argv[2]);
    }
    if (argc == 4 && std::string(argv[1]) == "--write-export") {
        testsupport::WriteBytes(argv[3], GenerateEdeFile(std::stoul(argv[2]), true));
        return 0;
    }

    benchmark::RegisterBenchmark("Window/AppendAndShow/10MB", AppendTenMegabytes, true)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Window/AppendPlainTextWithUndo/10MB", AppendTenMegabytes, false)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    // Exports whose documents are about 10 MB and 46 MB, as the Windows window's run is measured
    // (bench/windows).
    benchmark::RegisterBenchmark("Window/RunAndShow", RunAndShow)
        ->Arg(kTenMegabyteLines)
        ->Arg(kFortySixMegabyteLines)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Window/RunPeakMemory", RunPeakMemory)
        ->Arg(kTenMegabyteLines)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
