#pragma once

// What the tests of the conversion and of the window, the benchmarks and the fuzz targets share
// about a run: a view that records every call, the window's default settings, the expected text of
// device documents, and the device document built as a tree, to hold the run's text against.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion.h"
#include "ede.h"
#include "jsondoc.h"
#include "test_support.h"

namespace testsupport {

// One call that a run made on its view.
struct ViewCall
{
    enum class Op { ShowOutputPath, ShowDeviceMac, AppendDocument };
    Op What;
    std::string Text;

    bool operator==(const ViewCall&) const = default;
};
void PrintTo(const ViewCall& call, std::ostream* out);

// Keeps every call in the order the run made them.
class RecordingView : public ConversionView
{
public:
    void ShowOutputPath(const std::string& path) override { Calls.push_back({ViewCall::Op::ShowOutputPath, path}); }
    void ShowDeviceMac(const std::string& mac) override { Calls.push_back({ViewCall::Op::ShowDeviceMac, mac}); }
    void AppendDocument(const std::string& text) override { Calls.push_back({ViewCall::Op::AppendDocument, text}); }

    std::vector<ViewCall> Calls;
};

inline ViewCall OutputPathCall(std::string path)
{
    return {ViewCall::Op::ShowOutputPath, std::move(path)};
}
inline ViewCall DeviceMacCall(std::string mac)
{
    return {ViewCall::Op::ShowDeviceMac, std::move(mac)};
}
inline ViewCall DocumentCall(std::string text)
{
    return {ViewCall::Op::AppendDocument, std::move(text)};
}

// What the window holds when it opens: 172.20.20.149, port BAC0, "Bacnet_ip_wan", code
// "KORVALINE", all four categories ticked and only "Level" ticked in each.
ConversionSettings WindowDefaults(std::string inputPath = {});
inline constexpr std::string_view kDefaultMac = "AC:14:14:95:BA:C0";

// The whole of a run's inputs as text, one field a line, for comparing settings at once.
std::string SettingsText(const ConversionSettings& settings);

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

// The text of one element of "variables" (two TABs in, no line break after it) from the JSON
// string literals of its three members that vary.
std::string VariableText(std::string_view objectInstanceLiteral, std::string_view codeLiteral,
                         std::string_view nameLiteral);

// The document text (TAB indents, LF breaks, no final LF) of a root with the eight device members
// and the variables; "variables" comes first when VariablesFirst is set.
std::string DocumentText(const std::optional<ExpectedDevice>& device, const std::vector<ExpectedVariable>& variables,
                         bool variablesFirst = false);

// The document of the hall example (tests/data/hall_EDE.csv, kept beside it as
// hall_expected.JSON) with the window's defaults, but for the given "instance".
std::string HallDocument(std::string_view instance = "Bacnet_ip_wan");

// The device document as a tree, member by member through the tree's own setters: the reference
// that the run's text, written without a tree, is checked against.
// Sets the eight device members of the root from a device line, showing the MAC text on the way.
void ApplyDeviceLine(const EdeRecord& record, const ConversionSettings& settings, TJsonNode& root,
                     ConversionView& view);
// Appends the variable of one object line (not the device line) to the root's "variables" array
// when the line is selected; returns whether it did.
bool TryAddVariable(const ConversionSettings& settings, const EdeRecord& record, TJsonNode& root);

} // namespace testsupport
