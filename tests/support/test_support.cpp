#include "test_support.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace testsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    // A random part keeps processes apart (tests run in parallel), the counter the folders of one
    // process; create_directory fails rather than reuse a folder that is already there.
    static std::atomic<unsigned> counter{0};
    static const unsigned processTag = std::random_device()();
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        FPath = base / ("korvaline-test-" + std::to_string(processTag) + "-" + std::to_string(counter++));
        if (fs::create_directory(FPath)) {
            break;
        }
    }
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // A test may have taken the rights away to make a file or the folder unusable.
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, error);
    for (const auto& entry : fs::recursive_directory_iterator(FPath, error)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(FPath, error);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const
{
    const fs::path file = FPath / fs::path(std::string(name));
    WriteBytes(file, bytes);
    return file.string();
}

std::string TempFolder::OutputPath() const
{
    return (FPath / kFixedOutputName).string();
}

std::string ReadBytes(const fs::path& path)
{
    // One read of the size the file has when opened (the benchmarks time it as the floor of a run's
    // input), then whatever follows, for a file that grows or reports no size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in) {
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

bool IsRoot()
{
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

std::tm FixedClock()
{
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 21;
    time.tm_min = 7;
    time.tm_sec = 33;
    return time;
}

fs::path FixturePath(std::string_view name)
{
    return fs::path(KORVALINE_TEST_DATA_DIR) / fs::path(std::string(name));
}

} // namespace testsupport
