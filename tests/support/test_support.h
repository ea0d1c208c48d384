#pragma once

// What every test suite, the benchmarks and the fuzz targets share: scratch folders, whole-file
// reads and writes, a fixed clock, the project's fixtures and the names of table rows.

#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // Writes bytes to a file of that name in the folder and returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    // The output path that a run at FixedClock gives for any input in this folder.
    std::string OutputPath() const;

private:
    std::filesystem::path FPath;
};

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Creates or replaces a file with bytes; throws std::runtime_error on failure.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// Whether the process runs with the rights to open any file (root on POSIX).
bool IsRoot();

// 5 March 2024, 21:07:33 local time; its output name is kFixedOutputName.
std::tm FixedClock();
inline constexpr char kFixedOutputName[] = "conversion202403052107.JSON";

// A file of the project's own fixtures (tests/data).
std::filesystem::path FixturePath(std::string_view name);

template <typename TRow>
concept NamedRow = requires(const TRow& row) { row.Name; };

// The name of a table row: its member `Name`.
template <NamedRow TRow> std::string RowNameOf(const TRow& row)
{
    return std::string(row.Name);
}

// Gives a parameterised test the name of its row, with every character that a test name may not
// hold (brackets, blanks) made "_":
//   INSTANTIATE_TEST_SUITE_P(Files, EncodingTest, testing::ValuesIn(kEncodings), testsupport::RowName());
struct RowName
{
    template <typename TInfo> std::string operator()(const TInfo& info) const
    {
        std::string name = RowNameOf(info.param);
        for (char& c : name) {
            const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!letterOrDigit) {
                c = '_';
            }
        }
        return name;
    }
};

// A failing row is shown by its name rather than as bytes. GoogleTest finds it next to the row's
// type: `using testsupport::PrintTo;` in the namespace of the table.
template <NamedRow TRow> void PrintTo(const TRow& row, std::ostream* out)
{
    *out << RowNameOf(row);
}

} // namespace testsupport
