#pragma once

// Shared pieces of the conversion tests: a view that records every call, the window's default
// settings, a fixed clock, scratch folders and the expected text of device documents.

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "conversion.h"

namespace testsupport {

// The name of a table row, which becomes the test's name.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& Info)
{
    return Info.param.Name;
}

// One call that a run made on its view.
struct ViewCall
{
    enum class Op { ShowOutputPath, ShowDeviceMac, AppendDocument };
    Op What;
    std::string Text;

    bool operator==(const ViewCall&) const = default;
};
void PrintTo(const ViewCall& Call, std::ostream* Out);

// Keeps every call in the order the run made them.
class RecordingView : public ConversionView
{
public:
    void ShowOutputPath(const std::string& Path) override { Calls.push_back({ViewCall::Op::ShowOutputPath, Path}); }
    void ShowDeviceMac(const std::string& Mac) override { Calls.push_back({ViewCall::Op::ShowDeviceMac, Mac}); }
    void AppendDocument(const std::string& Text) override { Calls.push_back({ViewCall::Op::AppendDocument, Text}); }

    std::vector<ViewCall> Calls;
};

inline ViewCall OutputPathCall(std::string Path)
{
    return {ViewCall::Op::ShowOutputPath, std::move(Path)};
}
inline ViewCall DeviceMacCall(std::string Mac)
{
    return {ViewCall::Op::ShowDeviceMac, std::move(Mac)};
}
inline ViewCall DocumentCall(std::string Text)
{
    return {ViewCall::Op::AppendDocument, std::move(Text)};
}

// What the window holds when it opens: 172.20.20.149, port BAC0, "Bacnet_ip_wan", code
// "KORVALINE", all four categories ticked and only "Level" ticked in each.
ConversionSettings WindowDefaults(std::string InputPath = {});
inline constexpr std::string_view kDefaultMac = "AC:14:14:95:BA:C0";

// 5 March 2024, 21:07:33 local time; its output name is kFixedOutputName.
std::tm FixedClock();
inline constexpr std::string_view kFixedOutputName = "conversion202403052107.JSON";

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // Writes Bytes to a file of that name in the folder and returns its path.
    std::string Write(std::string_view Name, std::string_view Bytes) const;
    // The output path that a run at FixedClock gives for any input in this folder.
    std::string OutputPath() const;

private:
    std::filesystem::path FPath;
};

std::string ReadBytes(const std::filesystem::path& Path);
bool IsRoot();

struct ExpectedDevice
{
    std::string DeviceInstance;
    std::string Code = "KORVALINE";
    std::string Mac = std::string(kDefaultMac);
    std::string Instance = "Bacnet_ip_wan";
};

struct ExpectedVariable
{
    std::string Name;
    std::string ObjectInstance;
    std::string Code = {}; // empty: the name with its blanks as "_"
};

// The document text (TAB indents, LF breaks, no final LF) of a root with the eight device members
// and the variables; "variables" comes first when VariablesFirst is set.
std::string DocumentText(const std::optional<ExpectedDevice>& Device, const std::vector<ExpectedVariable>& Variables,
                         bool VariablesFirst = false);

} // namespace testsupport
