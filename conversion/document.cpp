#include "document.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "ede.h"
#include "jsondoc.h"
#include "jsonwriter.h"
#include "largepages.h"

namespace {

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 99;
}

// The integer text rules of an octet box: blanks, sign, base prefix ("$", "x", "0x" hexadecimal,
// "%" binary, "&" octal), digits and nothing after them. Returns false for any other text.
bool TryParseInteger(std::string_view text, std::uint64_t& value)
{
    if (text.size() > 255) {
        return false;
    }
    std::size_t p = 0;
    while (p < text.size() && IsBlank(text[p])) {
        ++p;
    }
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    unsigned base = 10;
    const std::string_view rest = text.substr(p);
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        p += 2;
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        ++p;
    } else if (!rest.empty() && rest[0] == '%') {
        base = 2;
        ++p;
    } else if (!rest.empty() && rest[0] == '&') {
        base = 8;
        ++p;
    }
    if (p == text.size()) {
        return false;
    }

    // Decimal texts are signed 64-bit values (2^63 only with a minus sign); the other bases take
    // the whole unsigned 64-bit range.
    const std::uint64_t limit = base != 10 ? std::numeric_limits<std::uint64_t>::max()
                                : negative ? std::uint64_t{1} << 63
                                           : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; p < text.size(); ++p) {
        const int digit = DigitValue(text[p]);
        if (digit >= static_cast<int>(base)) {
            return false;
        }
        if (magnitude > (limit - static_cast<unsigned>(digit)) / base) {
            return false;
        }
        magnitude = magnitude * base + static_cast<unsigned>(digit);
    }
    value = negative ? ~magnitude + 1 : magnitude;
    return true;
}

// Two upper-case hexadecimal digits of the octet's low 8 bits, appended to out; an invalid text
// counts as 0.
void AppendOctetText(std::string& out, std::string_view text)
{
    std::uint64_t value = 0;
    if (!TryParseInteger(text, value)) {
        value = 0;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    out += kHex[(value >> 4) & 0xF];
    out += kHex[value & 0xF];
}

} // namespace

void ForEachDeviceMember(const EdeRecord& record, const ConversionSettings& settings, ConversionView& view,
                         const TPutMember& put)
{
    put("bacnetDeviceInstance", MemberValue{nkString, record[1]});
    const std::string mac = DeviceMacText(settings);
    view.ShowDeviceMac(mac);
    put("bacnetDeviceMAC", MemberValue{nkString, mac});
    put("bacnetMaxMultipleReadObjects", MemberValue{nkNumber, "1"});
    std::string_view code = settings.DeviceCode;
    if (code.empty()) {
        // EDE exports often leave out the description column: a missing field 5 counts as empty.
        code = record.Count() > 5 ? std::string_view(record[5]) : std::string_view{};
        if (code.empty()) {
            code = kDefaultDeviceCode;
        }
    }
    put("code", MemberValue{nkString, code});
    if (!settings.Instance) {
        throw EListError(std::string(SOutOfBounds));
    }
    put("instance", MemberValue{nkString, *settings.Instance});
    put("schemaVersion", MemberValue{nkNumber, "1"});
    put("type", MemberValue{nkString, "bacnetip"});
    put("virtualVariables", MemberValue{nkArray, "[]"});
}

namespace {

// Where a variable member's value comes from: fixed, or a field of the object line.
enum TVariableSource : std::uint8_t { vsFixed, vsObjectInstance, vsCode, vsName };

struct VariableMember
{
    std::string_view Name;
    MemberValue Fixed; // the value of a vsFixed member; the kind of the others
    TVariableSource Source;
};

// The members of a variable record, in the order the document holds them.
constexpr VariableMember kVariableMembers[] = {
    {"bacnetApplicationTag", {nkString, "Real"}, vsFixed},
    {"bacnetObjectInstance", {nkString, {}}, vsObjectInstance},
    {"bacnetObjectType", {nkString, "analog-value"}, vsFixed},
    {"bacnetPropertyId", {nkString, "present-value"}, vsFixed},
    {"canRead", {nkBool, "true"}, vsFixed},
    {"canWrite", {nkBool, "true"}, vsFixed},
    {"code", {nkString, {}}, vsCode}, // the name with every blank as "_"
    {"dataType", {nkString, "uint16"}, vsFixed},
    {"name", {nkString, {}}, vsName},
    {"type", {nkString, "generic"}, vsFixed},
};

// The number of a variable record's members whose values come from its object line.
constexpr std::size_t kLineMemberCount =
    static_cast<std::size_t>(std::count_if(std::begin(kVariableMembers), std::end(kVariableMembers),
                                           [](const VariableMember& m) { return m.Source != vsFixed; }));

// The string values of a variable record's members that come from its object line, in the
// members' order. The code member's text is made in code, a buffer the caller may keep from line to
// line.
std::array<std::string_view, kLineMemberCount> LineValues(const EdeRecord& record, std::string& code)
{
    std::array<std::string_view, kLineMemberCount> values;
    std::size_t next = 0;
    for (const VariableMember& member : kVariableMembers) {
        switch (member.Source) {
        case vsFixed:
            break;
        case vsObjectInstance:
            values[next++] = record[4];
            break;
        case vsCode:
            code.assign(record[2]);
            std::replace(code.begin(), code.end(), ' ', '_');
            values[next++] = code;
            break;
        case vsName:
            values[next++] = record[2];
            break;
        }
    }
    return values;
}

// One member of the document's text, laid out by the writer.
template <class TWriter> void WriteMember(TWriter& writer, std::string_view name, const MemberValue& value)
{
    writer.PlainName(name);
    switch (value.Kind) {
    case nkString:
        writer.String(value.Text);
        break;
    case nkArray:
        // The only array of the document's members is the empty one.
        writer.BeginArray();
        writer.EndArray();
        break;
    default:
        writer.Value(value.Text);
        break;
    }
}

// A variable record's text as the writer lays it out at place, with a hole for the value of each
// member that comes from the object line.
TJsonStencil VariableStencil(TJsonTextPlace place)
{
    return TJsonStencil(place, [](auto& writer, auto hole) {
        writer.BeginObject();
        for (const VariableMember& member : kVariableMembers) {
            if (member.Source == vsFixed) {
                WriteMember(writer, member.Name, member.Fixed);
            } else {
                writer.PlainName(member.Name);
                hole();
            }
        }
        writer.EndObject();
    });
}

} // namespace

bool IsOctetText(std::string_view text)
{
    std::uint64_t value = 0;
    return TryParseInteger(text, value) && value <= 255;
}

std::string DeviceMacText(const ConversionSettings& settings)
{
    std::string mac;
    mac.reserve(17);
    for (const std::string& octet : settings.IpOctetTexts) {
        AppendOctetText(mac, octet);
        mac += ':';
    }
    const std::string_view port = settings.PortText;
    mac.append(port.substr(0, 2)).append(":").append(port.substr(std::min<std::size_t>(2, port.size()), 2));
    return mac;
}

void ForEachVariableMember(const EdeRecord& record, const TPutMember& put)
{
    std::string code;
    const auto values = LineValues(record, code);
    std::size_t next = 0;
    for (const VariableMember& member : kVariableMembers) {
        put(member.Name, member.Source == vsFixed ? member.Fixed : MemberValue{nkString, values[next++]});
    }
}

TDocumentText::TDocumentText(std::size_t pieceSize) : FPieceSize(pieceSize), FSink(FText), FWriter(FSink)
{
    FWriter.BeginObject();
}

void TDocumentText::ReserveFor(const TEdeText& text)
{
    // For each object line, used or not: a variable's members besides its fields (about 300
    // bytes), and the line's length twice, as the name is written as the code too.
    constexpr std::size_t kVariableLayout = 320;
    std::size_t estimate = 0;
    for (const std::string_view line : text.Lines()) {
        if (line.starts_with("OBJECT")) {
            estimate += kVariableLayout + 2 * line.size();
        }
    }
    Reserve(estimate);
}

void TDocumentText::Reserve(std::size_t bytes)
{
    FText.reserve(std::min(bytes, FPieceSize + FPieceSize / 8));
    // A text of many megabytes asks for large pages before its first byte is written.
    AdviseLargePages(FText.data(), FText.capacity());
}

void TDocumentText::ApplyDeviceLine(const EdeRecord& record, const ConversionSettings& settings, ConversionView& view)
{
    std::size_t i = 0;
    ForEachDeviceMember(record, settings, view, [&](std::string_view name, const MemberValue& value) {
        FDeviceMembers[i].Name = name;
        FDeviceMembers[i].Kind = value.Kind;
        FDeviceMembers[i].Text = std::string(value.Text);
        ++i;
    });
    // A device line after the members were written changes their values where they stand.
    FDeviceChanged = FDeviceAt != std::string::npos;
    FDeviceSeen = true;
    ++FUsedLines;
}

void TDocumentText::AddVariable(const EdeRecord& record)
{
    if (FVariables == 0) {
        // "variables" takes its place after the device members when a device line came first.
        if (FDeviceSeen) {
            FDevicePlace = FWriter.Place();
            FDeviceAt = FText.size();
            WriteDeviceMembers(FWriter);
            FDeviceSize = FText.size() - FDeviceAt;
        }
        FWriter.PlainName("variables");
        FWriter.BeginArray();
    }
    if (FVariables <= 1) {
        // The first record follows the bracket, every later one a comma: the stencil of each place.
        FVariable = VariableStencil(FWriter.Place());
    }
    FVariable.WriteTo(FSink, LineValues(record, FCode));
    FWriter.GoOnAt(FVariable.After());
    ++FVariables;
    ++FUsedLines;
    if (FText.size() >= FPieceSize) {
        FPieces.push_back(std::move(FText));
        std::string().swap(FText);
        Reserve(FPieceSize + FPieceSize / 8);
    }
}

void TDocumentText::WriteDeviceMembers(TWriter& writer) const
{
    for (const DeviceMember& member : FDeviceMembers) {
        WriteMember(writer, member.Name, {member.Kind, member.Text});
    }
}

std::string TDocumentText::Finish()
{
    if (FVariables > 0) {
        FWriter.EndArray();
    }
    if (FDeviceChanged) {
        // The members written before the variables, again with the latest device line's values:
        // the same place of the text, so the same bytes around them.
        std::string members;
        TJsonStringSink sink(members);
        TWriter writer(sink, FDevicePlace);
        WriteDeviceMembers(writer);
        std::string& first = FPieces.empty() ? FText : FPieces.front();
        first.replace(FDeviceAt, FDeviceSize, members);
    } else if (FDeviceSeen && FDeviceAt == std::string::npos) {
        WriteDeviceMembers(FWriter);
    }
    FWriter.EndObject();
    if (FPieces.empty()) {
        return std::move(FText);
    }
    std::size_t size = FText.size();
    for (const std::string& piece : FPieces) {
        size += piece.size();
    }
    std::string text;
    text.reserve(size);
    // A text of many megabytes asks for large pages before its first byte is written.
    AdviseLargePages(text.data(), text.capacity());
    for (std::string& piece : FPieces) {
        text += piece;
        std::string().swap(piece); // gives its buffer back, which assigning an empty text would keep
    }
    text += FText;
    std::string().swap(FText);
    return text;
}
