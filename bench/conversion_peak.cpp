// One conversion run with the window's defaults on the EDE file given as the only argument; prints
// the process's peak resident size in KiB, the document's size in bytes and the resident size in
// KiB before the run. The benchmarks run it as a process of its own, so that nothing else they hold
// counts in the peak.

#include <cstdio>
#include <exception>

#include "bench_data.h"
#include "conversion_support.h"

namespace {

class TSizeView : public ConversionView
{
public:
    void ShowOutputPath(const std::string&) override {}
    void ShowDeviceMac(const std::string&) override {}
    void AppendDocument(const std::string& Text) override { DocumentBytes = Text.size(); }

    std::size_t DocumentBytes = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s EDE-FILE\n", argv[0]);
        return 2;
    }
    TSizeView view;
    const long beforeKib = ResidentKib();
    try {
        RunConversion(testsupport::WindowDefaults(argv[1]), view);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("%ld %zu %ld\n", PeakResidentKib(), view.DocumentBytes, beforeKib);
    return 0;
}
