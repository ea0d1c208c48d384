#include "conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "ede.h"
#include "fileio.h"
#include "jsondoc.h"
#include "selection.h"

namespace {

constexpr std::string_view kDefaultDeviceCode = "KORVALINE";

constexpr bool IsBlank(char C)
{
    return C == ' ' || C == '\t';
}

int DigitValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return 99;
}

// The integer text rules of an octet box: blanks, sign, base prefix ("$", "x", "0x" hexadecimal,
// "%" binary, "&" octal), digits and nothing after them. Returns false for any other text.
bool TryParseInteger(std::string_view Text, std::uint64_t& Value)
{
    if (Text.size() > 255)
        return false;
    std::size_t P = 0;
    while (P < Text.size() && IsBlank(Text[P]))
        ++P;
    bool Negative = false;
    if (P < Text.size() && (Text[P] == '+' || Text[P] == '-')) {
        Negative = Text[P] == '-';
        ++P;
    }
    unsigned Base = 10;
    const std::string_view Rest = Text.substr(P);
    if (Rest.starts_with("0x") || Rest.starts_with("0X")) {
        Base = 16;
        P += 2;
    } else if (!Rest.empty() && (Rest[0] == '$' || Rest[0] == 'x' || Rest[0] == 'X')) {
        Base = 16;
        ++P;
    } else if (!Rest.empty() && Rest[0] == '%') {
        Base = 2;
        ++P;
    } else if (!Rest.empty() && Rest[0] == '&') {
        Base = 8;
        ++P;
    }
    if (P == Text.size())
        return false;

    // Decimal texts are signed 64-bit values (2^63 only with a minus sign); the other bases take
    // the whole unsigned 64-bit range.
    const std::uint64_t Limit = Base != 10 ? std::numeric_limits<std::uint64_t>::max()
                                : Negative ? std::uint64_t{1} << 63
                                           : (std::uint64_t{1} << 63) - 1;
    std::uint64_t Magnitude = 0;
    for (; P < Text.size(); ++P) {
        const int Digit = DigitValue(Text[P]);
        if (Digit >= static_cast<int>(Base))
            return false;
        if (Magnitude > (Limit - static_cast<unsigned>(Digit)) / Base)
            return false;
        Magnitude = Magnitude * Base + static_cast<unsigned>(Digit);
    }
    Value = Negative ? ~Magnitude + 1 : Magnitude;
    return true;
}

// Two upper-case hexadecimal digits of the octet's low 8 bits; an invalid text counts as 0.
std::string OctetText(std::string_view Text)
{
    std::uint64_t Value = 0;
    if (!TryParseInteger(Text, Value))
        Value = 0;
    constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[(Value >> 4) & 0xF], kHex[Value & 0xF]};
}

bool NamesExistingFile(const std::string& Path)
{
    return IsExistingFile(Path);
}

void SetString(TJsonNode& Root, std::string_view Member, std::string_view Value)
{
    Root.Force(Member)->SetAsString(Value);
}

} // namespace

std::tm LocalNow()
{
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
#if defined(_WIN32)
    localtime_s(&Local, &Now);
#else
    localtime_r(&Now, &Local);
#endif
    return Local;
}

std::string OutputPathFor(std::string_view InputPath, const std::tm& LocalTime)
{
    const std::size_t Separator = InputPath.find_last_of("\\/:");
    const std::string_view Folder =
        Separator == std::string_view::npos ? std::string_view{} : InputPath.substr(0, Separator + 1);
    char Stamp[64];
    std::snprintf(Stamp, sizeof Stamp, "%04d%02d%02d%02d%02d", LocalTime.tm_year + 1900, LocalTime.tm_mon + 1,
                  LocalTime.tm_mday, LocalTime.tm_hour, LocalTime.tm_min);
    std::string Path;
    Path.reserve(Folder.size() + 32);
    Path.append(Folder).append("conversion").append(Stamp).append(".JSON");
    return Path;
}

std::string DeviceMacText(const ConversionSettings& Settings)
{
    std::string Mac;
    Mac.reserve(17);
    for (const std::string& Octet : Settings.IpOctetTexts)
        Mac.append(OctetText(Octet)).append(":");
    const std::string_view Port = Settings.PortText;
    Mac.append(Port.substr(0, 2)).append(":").append(Port.substr(std::min<std::size_t>(2, Port.size()), 2));
    return Mac;
}

void ApplyDeviceLine(const EdeRecord& Record, const ConversionSettings& Settings, TJsonNode& Root, ConversionView& View)
{
    SetString(Root, "bacnetDeviceInstance", Record[1]);
    const std::string Mac = DeviceMacText(Settings);
    View.ShowDeviceMac(Mac);
    SetString(Root, "bacnetDeviceMAC", Mac);
    Root.Force("bacnetMaxMultipleReadObjects")->SetAsNumber(1);
    if (!Settings.DeviceCode.empty()) {
        SetString(Root, "code", Settings.DeviceCode);
    } else {
        // EDE exports often leave out the description column: a missing field 5 counts as empty.
        const std::string_view Description = Record.Count() > 5 ? std::string_view(Record[5]) : std::string_view{};
        SetString(Root, "code", Description.empty() ? kDefaultDeviceCode : Description);
    }
    if (!Settings.Instance)
        throw EListError("Out of bounds.");
    SetString(Root, "instance", *Settings.Instance);
    Root.Force("schemaVersion")->SetAsNumber(1);
    SetString(Root, "type", "bacnetip");
    Root.Force("virtualVariables")->Parse("[]");
}

std::optional<std::string> BuildDocumentText(const ConversionSettings& Settings, ConversionView& View)
{
    // The working state; declared in this order so that leaving the scope, by any path, releases
    // the document tree first, then the record, then the lines.
    std::vector<std::string> Lines;
    EdeRecord Record;
    TJsonNode Root;
    double UsedLines = 0;

    Lines = ReadEdeLines(Settings.InputPath);
    for (const std::string& Line : Lines) {
        if (!Line.starts_with("OBJECT")) {
            continue;
        }
        SplitEdeLine(Line, Record);
        switch (ClassifyObjectLine(Settings, Line, Record)) {
        case LineVerdict::lvDevice:
            ApplyDeviceLine(Record, Settings, Root, View);
            UsedLines += 1;
            break;
        case LineVerdict::lvVariable:
            TryAddVariable(Settings, Record, Root);
            UsedLines += 1;
            break;
        default:
            break;
        }
    }
    if (UsedLines == 0) {
        return std::nullopt;
    }
    return Root.GetValue();
}

void RunConversion(const ConversionSettings& Settings, ConversionView& View, LocalClock Clock)
{
    if (!NamesExistingFile(Settings.InputPath)) {
        return;
    }
    const std::string OutputPath = OutputPathFor(Settings.InputPath, Clock());
    View.ShowOutputPath(OutputPath);

    const std::optional<std::string> Text = BuildDocumentText(Settings, View);
    if (Text) {
        View.AppendDocument(*Text);
        SaveTextToFile(OutputPath, *Text);
    }
}
