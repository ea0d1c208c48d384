/*
 * Builds reference values that the result of a conversion can be compared with, in two separate
 * ways. DocumentText joins JSON text by hand from plain device and variable values, with
 * VariableText laying out each array element. ApplyDeviceLine and TryAddVariable instead fill a
 * TJsonNode tree: ForEachDeviceMember and ForEachVariableMember supply names and values, and
 * SetMember stores them. HallDocument takes a third route and edits a stored fixture. The
 * remaining functions prepare settings or print calls and settings as readable text.
 */
#include "conversion_support.h"

#include <sstream>
#include <stdexcept>

#include "document.h"
#include "selection.h"

namespace testsupport {

void PrintTo(const ViewCall& call, std::ostream* out)
{
    // Indexed by the enum's value, so the order must follow ViewCall::Op. A MAC call prints as
    // ShowDeviceMac("AC:14:14:95:BA:C0").
    constexpr const char* kNames[] = {"ShowOutputPath", "ShowDeviceMac", "AppendDocument"};
    *out << kNames[static_cast<int>(call.What)] << "(\"" << call.Text << "\")";
}

ConversionSettings WindowDefaults(std::string inputPath)
{
    ConversionSettings settings = WindowDefaultSettings();
    settings.InputPath = std::move(inputPath);
    return settings;
}

std::string SettingsText(const ConversionSettings& settings)
{
    std::ostringstream out;
    out << "InputPath: " << settings.InputPath << "\nIpOctetTexts:";
    for (const std::string& octet : settings.IpOctetTexts) {
        out << " [" << octet << ']';
    }
    // An unset Instance prints as "(none)", which keeps it apart from an empty one that prints
    // nothing.
    out << "\nPortText: " << settings.PortText << "\nInstance: " << settings.Instance.value_or("(none)")
        << "\nDeviceCode: " << settings.DeviceCode << '\n';
    for (const CategoryInfo& info : kCategories) {
        out << info.Prefix << ": " << (settings.CategorySwitch[Index(info.Category)] ? "on" : "off") << ' ';
        // The switches print as a row of digits in index order: three switches with only the first
        // set give "100".
        for (const bool kind : settings.KindSwitches[Index(info.Category)]) {
            out << (kind ? '1' : '0');
        }
        out << '\n';
    }
    return out.str();
}

namespace {

// A JSON string literal for the texts the tests use: quote, backslash and TAB escaped.
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        // Tested apart from the quote and backslash case because a TAB is replaced by two
        // characters rather than prefixed. The text a"b becomes "a\"b"; other control characters
        // pass through unchanged.
        if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string ExpectedVariableText(const ExpectedVariable& variable)
{
    // Only an empty Code is derived: "Zone 1 Temp" gives the code "Zone_1_Temp", while the name
    // member keeps its blanks. A code that was given is used as it stands, blanks included.
    std::string code = variable.Code;
    if (code.empty()) {
        code = variable.Name;
        for (char& c : code) {
            if (c == ' ') {
                c = '_';
            }
        }
    }
    return VariableText(Quoted(variable.ObjectInstance), Quoted(code), Quoted(variable.Name));
}

} // namespace

std::string VariableText(std::string_view objectInstanceLiteral, std::string_view codeLiteral,
                         std::string_view nameLiteral)
{
    // The order here is the order in the text, so moving a row changes every expected document.
    // The three literals are inserted unescaped, so the caller must pass complete JSON, quotes
    // included.
    const std::pair<std::string_view, std::string_view> members[] = {
        {"bacnetApplicationTag", "\"Real\""},
        {"bacnetObjectInstance", objectInstanceLiteral},
        {"bacnetObjectType", "\"analog-value\""},
        {"bacnetPropertyId", "\"present-value\""},
        {"canRead", "true"},
        {"canWrite", "true"},
        {"code", codeLiteral},
        {"dataType", "\"uint16\""},
        {"name", nameLiteral},
        {"type", "\"generic\""},
    };
    std::string text = "\t\t{\n";
    for (std::size_t i = 0; i < std::size(members); ++i) {
        text.append("\t\t\t\"").append(members[i].first).append("\": ").append(members[i].second);
        text.append(i + 1 < std::size(members) ? ",\n" : "\n");
    }
    return text.append("\t\t}");
}

std::string DocumentText(const std::optional<ExpectedDevice>& device, const std::vector<ExpectedVariable>& variables,
                         bool variablesFirst)
{
    std::vector<std::string> members;
    std::string variablesMember;
    // Without variables the member is left out altogether; no empty array is written.
    if (!variables.empty()) {
        variablesMember = "\t\"variables\": [\n";
        for (std::size_t i = 0; i < variables.size(); ++i) {
            variablesMember += (i > 0 ? ",\n" : "") + ExpectedVariableText(variables[i]);
        }
        variablesMember += "\n\t]";
    }
    if (!variablesMember.empty() && variablesFirst) {
        members.push_back(variablesMember);
    }
    if (device) {
        members.push_back("\t\"bacnetDeviceInstance\": " + Quoted(device->DeviceInstance));
        members.push_back("\t\"bacnetDeviceMAC\": " + Quoted(device->Mac));
        members.push_back("\t\"bacnetMaxMultipleReadObjects\": 1");
        members.push_back("\t\"code\": " + Quoted(device->Code));
        members.push_back("\t\"instance\": " + Quoted(device->Instance));
        members.push_back("\t\"schemaVersion\": 1");
        members.push_back("\t\"type\": \"bacnetip\"");
        members.push_back("\t\"virtualVariables\": [ ]");
    }
    if (!variablesMember.empty() && !variablesFirst) {
        members.push_back(variablesMember);
    }
    if (members.empty()) {
        return "{ }";
    }
    // Separators go before each member but the first, so the last one has no trailing comma
    // wherever "variables" was placed.
    std::string text = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        text += (i > 0 ? ",\n" : "") + members[i];
    }
    return text + "\n}";
}

std::string HallDocument(std::string_view instance)
{
    std::string document = ReadBytes(FixturePath("hall_expected.JSON"));
    const std::string member = "\"instance\": ";
    // The search text includes the key's opening quote and the whole quoted value, so a longer key
    // that merely ends in the same letters can't match. Only the first match is replaced, and a
    // fixture without it throws instead of returning a document with the wrong instance.
    const std::string saved = member + Quoted("Bacnet_ip_wan");
    const std::size_t at = document.find(saved);
    if (at == std::string::npos) {
        throw std::runtime_error("hall_expected.JSON has no " + saved);
    }
    return document.replace(at, saved.size(), member + Quoted(instance));
}

namespace {

// The one way a member gets its value in the tree: found or created by name, then set.
void SetMember(TJsonNode& object, std::string_view name, const MemberValue& value)
{
    TJsonNode& member = *object.Force(name);
    switch (value.Kind) {
    case nkString:
        member.SetAsString(value.Text);
        break;
    case nkBool:
        // Any text other than exactly "true" stores false.
        member.SetAsBoolean(value.Text == "true");
        break;
    case nkNumber:
        // The document's numbers are all 1.
        member.SetAsNumber(1);
        break;
    default:
        // The remaining kinds carry their value as JSON text, which the node parses itself.
        member.Parse(value.Text);
        break;
    }
}

} // namespace

void ApplyDeviceLine(const EdeRecord& record, const ConversionSettings& settings, TJsonNode& root, ConversionView& view)
{
    // Members are set by name, so applying a second device line to the same root overwrites the
    // earlier values.
    ForEachDeviceMember(record, settings, view,
                        [&root](std::string_view name, const MemberValue& value) { SetMember(root, name, value); });
}

bool TryAddVariable(const ConversionSettings& settings, const EdeRecord& record, TJsonNode& root)
{
    // Checked before the tree is touched: a line that isn't selected creates no "variables"
    // member, which agrees with DocumentText for an empty list.
    if (ClassifyObjectLine(settings, {}, record) != LineVerdict::lvVariable) {
        return false;
    }
    TJsonNode& variable = *root.Force("variables")->Add();
    ForEachVariableMember(
        record, [&variable](std::string_view name, const MemberValue& value) { SetMember(variable, name, value); });
    return true;
}

} // namespace testsupport
