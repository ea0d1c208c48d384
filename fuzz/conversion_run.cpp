// ReadEdeLines and a whole RunConversion on fuzzed file bytes, with settings drawn from the input.
//
// Input layout: nine bytes of settings (missing bytes count as zero), then the EDE file's bytes.
//   byte 0: bits 0-3 category switches, bits 4-5 instance, bits 6-7 device code (tables below)
//   bytes 1-5: the 36 kind switches, nine per category
//   bytes 6-7: four octet texts, four bits each (table below)
//   byte 8: port text (table below)
//
// Invariants: the lines read from the file are those of the same bytes in memory, and without a
// byte-order mark they hold every byte but the line breaks; the view is called in order (output
// path once, first; the MAC text at every device line; the document at most once, last); the only
// failure is "Out of bounds." at a device line without an instance; the document equals the one
// that the rules give, written independently below; the file holds exactly the document; the
// document parses again to the same text; nothing is written when no line was used.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion.h"
#include "conversion_support.h"
#include "ede.h"
#include "invariant.h"
#include "jsondoc.h"

namespace {

constexpr std::size_t SettingsBytes = 9;

const std::optional<std::string> Instances[] = {std::nullopt, "Bacnet_ip_wan", "Bacnet_ip", ""};
const std::string DeviceCodes[] = {"", "KORVALINE", "HALL", " a\"b;\\c\t"};

struct TOctetCase
{
    std::string_view Text;
    std::string_view Hex; // what the octet must read
};
constexpr TOctetCase Octets[] = {
    {"172", "AC"},
    {"20", "14"},
    {"149", "95"},
    {"300", "2C"},
    {"-1", "FF"},
    {"$1F", "1F"},
    {"0x1f", "1F"},
    {"%101", "05"},
    {"&17", "0F"},
    {" 12", "0C"},
    {"12 ", "00"},
    {"", "00"},
    {"abc", "00"},
    {"x", "00"},
    {"-9223372036854775808", "00"},
    {"99999999999999999999", "00"},
};
const std::string Ports[] = {"BAC0",
                             "bac0",
                             "BAC",
                             "B",
                             "",
                             "BAC0FF",
                             "\xC3\xA9"
                             "00",
                             "0:"};

std::string UpperAscii(std::string Text)
{
    for (char& byte : Text) {
        if (byte >= 'a' && byte <= 'z') {
            byte = static_cast<char>(byte - 32);
        }
    }
    return Text;
}

// The selection rules, as they read: type code, exclusion word, category prefix, kind keywords.
bool Selected(const ConversionSettings& Settings, const EdeRecord& Record)
{
    if (Record[3] != "2" && Record[3] != "48") {
        return false;
    }
    const std::string name = UpperAscii(std::string(Record[2]));
    if (name.find("KORVALINE") != std::string::npos) {
        return false;
    }
    for (const CategoryInfo& category : kCategories) {
        if (!Settings.CategorySwitch[Index(category.Category)] || !name.starts_with(category.Prefix)) {
            continue;
        }
        for (const ImportKindInfo& kind : kImportKinds) {
            if (!Settings.KindSwitches[Index(category.Category)][Index(kind.Kind)]) {
                continue;
            }
            for (const std::string_view keyword : kind.Keywords) {
                if (!keyword.empty() && name.find(keyword) != std::string_view::npos) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::string VariableText(const EdeRecord& Record)
{
    std::string code(Record[2]);
    for (char& byte : code) {
        if (byte == ' ') {
            byte = '_';
        }
    }
    return testsupport::VariableText(JsonStringEncode(Record[4]), JsonStringEncode(code), JsonStringEncode(Record[2]));
}

// The document the rules give for these lines, or none when no line is used; Failed is set when
// the run must end with "Out of bounds.".
struct TExpected
{
    std::vector<std::pair<std::string, std::string>> Members; // name, value text, in order
    std::vector<std::string> Variables;
    std::size_t DeviceLines = 0;
    bool Failed = false;
};

void SetMember(TExpected& Expected, const std::string& Name, const std::string& Value)
{
    for (auto& member : Expected.Members) {
        if (member.first == Name) {
            member.second = Value;
            return;
        }
    }
    Expected.Members.emplace_back(Name, Value);
}

TExpected ExpectedRun(const ConversionSettings& Settings, const std::vector<std::string>& Lines, const std::string& Mac)
{
    TExpected expected;
    for (const std::string& line : Lines) {
        if (!line.starts_with("OBJECT")) {
            continue;
        }
        const EdeRecord record = SplitEdeLine(line);
        if (record.Count() < 5) {
            continue;
        }
        if (line.starts_with("OBJECT_DEVICE")) {
            ++expected.DeviceLines;
            SetMember(expected, "bacnetDeviceInstance", JsonStringEncode(record[1]));
            SetMember(expected, "bacnetDeviceMAC", JsonStringEncode(Mac));
            SetMember(expected, "bacnetMaxMultipleReadObjects", "1");
            std::string code = Settings.DeviceCode;
            if (code.empty()) {
                code = record.Count() > 5 && !record[5].empty() ? record[5] : "KORVALINE";
            }
            SetMember(expected, "code", JsonStringEncode(code));
            if (!Settings.Instance) {
                expected.Failed = true;
                return expected;
            }
            SetMember(expected, "instance", JsonStringEncode(*Settings.Instance));
            SetMember(expected, "schemaVersion", "1");
            SetMember(expected, "type", "\"bacnetip\"");
            SetMember(expected, "virtualVariables", "[ ]");
        } else if (Selected(Settings, record)) {
            expected.Variables.push_back(VariableText(record));
            SetMember(expected, "variables", "");
        }
    }
    return expected;
}

std::string DocumentText(const TExpected& Expected)
{
    std::string text = "{\n";
    for (std::size_t i = 0; i < Expected.Members.size(); ++i) {
        const auto& [name, value] = Expected.Members[i];
        text.append("\t\"").append(name).append("\": ");
        if (name == "variables") {
            text.append("[\n");
            for (std::size_t v = 0; v < Expected.Variables.size(); ++v) {
                text.append(Expected.Variables[v]).append(v + 1 < Expected.Variables.size() ? ",\n" : "\n");
            }
            text.append("\t]");
        } else {
            text.append(value);
        }
        text.append(i + 1 < Expected.Members.size() ? ",\n" : "\n");
    }
    return text.append("}");
}

ConversionSettings SettingsFrom(const std::uint8_t* Header, const std::string& InputPath, std::string& ExpectedMac)
{
    ConversionSettings settings;
    settings.InputPath = InputPath;
    for (std::size_t category = 0; category < 4; ++category) {
        settings.CategorySwitch[category] = (Header[0] >> category) & 1;
        for (std::size_t kind = 0; kind < 9; ++kind) {
            const std::size_t bit = category * 9 + kind;
            settings.KindSwitches[category][kind] = (Header[1 + bit / 8] >> (bit % 8)) & 1;
        }
    }
    settings.Instance = Instances[(Header[0] >> 4) & 3];
    settings.DeviceCode = DeviceCodes[(Header[0] >> 6) & 3];
    ExpectedMac.clear();
    for (std::size_t octet = 0; octet < 4; ++octet) {
        const TOctetCase& chosen = Octets[(Header[6 + octet / 2] >> (octet % 2 * 4)) & 15];
        settings.IpOctetTexts[octet] = chosen.Text;
        ExpectedMac.append(chosen.Hex).append(":");
    }
    settings.PortText = Ports[Header[8] % std::size(Ports)];
    const std::string_view port = settings.PortText;
    ExpectedMac.append(port.substr(0, 2)).append(":").append(port.substr(std::min<std::size_t>(2, port.size()), 2));
    return settings;
}

// The lines a run tells its observer of, with their numbers in the file.
class TObservedLines : public TLineVerdictObserver
{
public:
    void ObjectLine(std::size_t number, std::string_view line, const EdeRecord&, LineVerdict) override
    {
        Lines.emplace_back(number, std::string(line));
    }

    std::vector<std::pair<std::size_t, std::string>> Lines;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::uint8_t header[SettingsBytes] = {};
    const std::size_t headerSize = std::min(Size, SettingsBytes);
    std::copy(Data, Data + headerSize, header);
    const std::string bytes(reinterpret_cast<const char*>(Data) + headerSize, Size - headerSize);

    // One folder for the whole process, removed at exit.
    static const testsupport::TempFolder scratch;
    const std::filesystem::path input = scratch.Path() / "export.csv";
    const std::filesystem::path output = scratch.OutputPath();
    testsupport::WriteBytes(input, bytes);
    std::string mac;
    const ConversionSettings settings = SettingsFrom(header, input.string(), mac);
    REQUIRE(DeviceMacText(settings) == mac);

    // The lines.
    const std::vector<std::string> lines = ReadEdeLines(input.string());
    REQUIRE(lines == SplitEdeText(bytes));
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    if (!text.starts_with("\xFF\xFE") && !text.starts_with("\xFE\xFF")) {
        std::size_t kept = 0;
        for (const std::string& line : lines) {
            REQUIRE(line.find_first_of("\r\n") == std::string::npos);
            kept += line.size();
        }
        std::size_t breaks = 0;
        for (const char byte : text) {
            breaks += byte == '\r' || byte == '\n';
        }
        REQUIRE(kept + breaks == text.size());
    }

    // The run.
    const TExpected expected = ExpectedRun(settings, lines, mac);
    using Op = testsupport::ViewCall::Op;
    testsupport::RecordingView view;
    TObservedLines observed;
    bool failed = false;
    try {
        RunConversion(settings, view, testsupport::FixedClock, &observed);
    } catch (const EListError& error) {
        REQUIRE(std::string_view(error.what()) == "Out of bounds.");
        failed = true;
    } catch (...) {
        REQUIRE(!"the run raised something other than \"Out of bounds.\"");
    }
    REQUIRE(failed == expected.Failed);
    // The observer is told of the lines that begin with "OBJECT", each with its number in the
    // file, in file order: all of them, or up to the one whose use failed.
    std::size_t objectLines = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].starts_with("OBJECT")) {
            if (objectLines < observed.Lines.size()) {
                REQUIRE(observed.Lines[objectLines].first == n + 1 && observed.Lines[objectLines].second == lines[n]);
            }
            ++objectLines;
        }
    }
    REQUIRE(failed ? !observed.Lines.empty() && observed.Lines.size() <= objectLines
                   : observed.Lines.size() == objectLines);

    REQUIRE(!view.Calls.empty());
    REQUIRE(view.Calls.front().What == Op::ShowOutputPath && view.Calls.front().Text == output.string());
    std::size_t macs = 0;
    for (std::size_t i = 1; i < view.Calls.size(); ++i) {
        const auto& call = view.Calls[i];
        if (call.What == Op::ShowDeviceMac) {
            REQUIRE(call.Text == mac);
            ++macs;
        } else {
            REQUIRE(call.What == Op::AppendDocument && i + 1 == view.Calls.size());
        }
    }
    REQUIRE(macs == expected.DeviceLines);

    const bool written = std::filesystem::exists(output);
    if (failed || expected.Members.empty()) {
        REQUIRE(view.Calls.back().What != Op::AppendDocument);
        REQUIRE(!written);
        return 0;
    }
    REQUIRE(view.Calls.back().What == Op::AppendDocument);
    const std::string& document = view.Calls.back().Text;
    REQUIRE(document == DocumentText(expected));
    REQUIRE(written && testsupport::ReadBytes(output) == document);
    std::filesystem::remove(output);

    TJsonNode again;
    again.Parse(document);
    REQUIRE(again.GetValue() == document);
    return 0;
}
