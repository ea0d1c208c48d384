#pragma once

// What the command-line tests share: scratch folders, whole-file reads and writes, a fixed clock
// and row names (the same names as the project's shared test support, so that they can move
// there), and the two ways of running the program: in-process and as a process of its own.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"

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
    // Writes Bytes to a file of that name in the folder (subfolders created) and returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path FPath;
};

std::string ReadBytes(const std::filesystem::path& path);

// 5 March 2024, 21:07:33 local time; its output name is kFixedOutputName.
std::tm FixedClock();
inline constexpr char kFixedOutputName[] = "conversion202403052107.JSON";

// Gives a parameterised test the name of its row (member Name).
struct RowName
{
    template <typename TInfo> std::string operator()(const TInfo& info) const { return info.param.Name; }
};

} // namespace testsupport

namespace clitest {

// The window's inputs as it opens, written out: 172.20.20.149, "BAC0", "Bacnet_ip_wan",
// "KORVALINE", every category on and only "Level" in each.
ConversionSettings WindowSettings(std::string inputPath = {});

// A device line and one "Level" object line, with header lines around them as an export has.
inline constexpr std::string_view kHallEde = "PROJECT_NAME;Entrance hall\r\n"
                                             "VERSION_OF_LAYOUT;2.2\r\n"
                                             "OBJECT_DEVICE:12345;12345;Entrance gateway;8;12345;Entrance hall\r\n"
                                             "OBJECT_ANALOG_VALUE:101;12345;Device 1 Level;2;101;Luminaire 1\r\n";
// An export whose object lines are all left out with the window's defaults.
inline constexpr std::string_view kNothingUsedEde = "PROJECT_NAME;Store room\n"
                                                    "OBJECT_ANALOG_VALUE:7;9;Sensor 1 Level;2;7\n"
                                                    "OBJECT_ANALOG_VALUE:8;9;Device 8 Hue;2;8\n";

// The document that the window's run makes of a file with these settings; none when the run used
// no line. A failure of the run is passed on.
std::optional<std::string> WindowDocument(ConversionSettings settings, const std::string& inputPath);

struct RunResult
{
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The program in this process, at FixedClock.
RunResult RunInProcess(const std::vector<std::string>& arguments);

// The built program as a process of its own, started in workingFolder.
RunResult RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder);

// The operating system's text for an error number, as the program's messages give it.
std::string OsText(int error);

} // namespace clitest
