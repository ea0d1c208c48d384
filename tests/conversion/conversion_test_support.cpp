/*
 * Supplies the fixed inputs and the expected results that the conversion tests compare with.
 * Settings and clock have known values, so the MAC text and the output name are known in advance.
 * A TempFolder makes its folder when constructed, takes the input through Write, tells through
 * OutputPath where the result must appear, and removes everything when destroyed. DocumentText
 * builds the expected JSON by joining plain strings, with VariableText and Quoted for the parts,
 * and so does not depend on the JSON code being tested; its blanks, breaks and member order are
 * therefore part of what the tests check.
 */
#include "conversion_test_support.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace testsupport {

namespace fs = std::filesystem;

namespace {

int ProcessId()
{
#if defined(_WIN32)
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

} // namespace

// GoogleTest finds this by argument-dependent lookup and uses it to print calls when a comparison
// fails, so it must stay in the namespace of ViewCall.
void PrintTo(const ViewCall& Call, std::ostream* Out)
{
    // Indexed by the value of ViewCall::Op, so the names must keep the order of the enumerators.
    constexpr const char* kNames[] = {"ShowOutputPath", "ShowDeviceMac", "AppendDocument"};
    *Out << kNames[static_cast<int>(Call.What)] << "(\"" << Call.Text << "\")";
}

ConversionSettings WindowDefaults(std::string InputPath)
{
    ConversionSettings Settings;
    Settings.InputPath = std::move(InputPath);
    // In hexadecimal these are AC, 14, 14 and 95, the first four parts of kDefaultMac; the port
    // text supplies BA:C0 unchanged.
    Settings.IpOctetTexts = {"172", "20", "20", "149"};
    Settings.PortText = "BAC0";
    Settings.Instance = "Bacnet_ip_wan";
    Settings.DeviceCode = "KORVALINE";
    Settings.CategorySwitch.fill(true);
    // Sets Level in every category; the other kinds keep the value that ConversionSettings starts
    // with.
    for (auto& Kinds : Settings.KindSwitches)
        Kinds[Index(ImportKind::Level)] = true;
    return Settings;
}

std::tm FixedClock()
{
    std::tm Time{};
    Time.tm_year = 2024 - 1900;
    // Months count from 0, so 2 is March and appears as "03" in the output name. Years count from
    // 1900.
    Time.tm_mon = 2;
    Time.tm_mday = 5;
    Time.tm_hour = 21;
    Time.tm_min = 7;
    Time.tm_sec = 33;
    return Time;
}

TempFolder::TempFolder()
{
    // Tells apart the folders of one process, also across threads; the process id tells apart test
    // programs that run at the same time.
    static std::atomic<int> Counter{0};
    const fs::path Base = fs::temp_directory_path();
    for (;;) {
        FPath = Base / ("korvaline-conversion-" + std::to_string(ProcessId()) + "-" + std::to_string(Counter++));
        // Gives false when the folder already exists, perhaps left by an earlier process with the
        // same id, and the next number is tried. Other errors throw, so the loop does not spin on
        // a temporary folder that cannot be written to.
        if (fs::create_directory(FPath))
            break;
    }
}

TempFolder::~TempFolder()
{
    std::error_code Error;
    // A test may have taken the rights away to make a file or the folder unusable.
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, Error);
    // The walk enters a subfolder when it advances, after this body has given the subfolder its
    // rights back, so its contents can be reached as well.
    for (const auto& Entry : fs::recursive_directory_iterator(FPath, Error))
        fs::permissions(Entry.path(), fs::perms::owner_all, fs::perm_options::add, Error);
    fs::remove_all(FPath, Error);
}

std::string TempFolder::Write(std::string_view Name, std::string_view Bytes) const
{
    const fs::path File = FPath / fs::path(std::string(Name));
    // Binary, so that CR and LF reach the file as the test wrote them on every platform.
    std::ofstream Out(File, std::ios::binary);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    // A write to a stream that did not open fails too, so one check covers both cases.
    if (!Out)
        throw std::runtime_error("cannot write test file " + File.string());
    return File.string();
}

std::string TempFolder::OutputPath() const
{
    // Holds for any input in the folder because the output name comes from the clock and not from
    // the input's name.
    return (FPath / std::string(kFixedOutputName)).string();
}

std::string ReadBytes(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    // Throws so that a missing file is not mistaken for an empty one.
    if (!In)
        throw std::runtime_error("cannot read " + Path.string());
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

bool IsRoot()
{
#if defined(_WIN32)
    return false; // an administrator is still refused what a file's rights forbid
#else
    // Root is not held back by permission bits, so a test that takes rights away cannot expect a
    // refusal then.
    return ::geteuid() == 0;
#endif
}

namespace {

// A JSON string literal for the texts the tests use: quote, backslash and TAB escaped.
std::string Quoted(std::string_view Text)
{
    std::string Out = "\"";
    for (const char C : Text) {
        // Adds just the backslash; the character itself follows through the last branch below. A
        // quote thus becomes \" and a backslash is doubled.
        if (C == '"' || C == '\\')
            Out += '\\';
        if (C == '\t')
            Out += "\\t";
        else
            Out += C;
    }
    return Out + "\"";
}

std::string VariableText(const ExpectedVariable& Variable)
{
    std::string Code = Variable.Code;
    // An empty code stands for the derived one: "Group 1 Level" gives "Group_1_Level".
    if (Code.empty()) {
        Code = Variable.Name;
        for (char& C : Code) {
            if (C == ' ')
                C = '_';
        }
    }
    return "\t\t{\n"
           "\t\t\t\"bacnetApplicationTag\": \"Real\",\n"
           "\t\t\t\"bacnetObjectInstance\": " +
           Quoted(Variable.ObjectInstance) +
           ",\n"
           "\t\t\t\"bacnetObjectType\": \"analog-value\",\n"
           "\t\t\t\"bacnetPropertyId\": \"present-value\",\n"
           "\t\t\t\"canRead\": true,\n"
           "\t\t\t\"canWrite\": true,\n"
           "\t\t\t\"code\": " +
           Quoted(Code) +
           ",\n"
           "\t\t\t\"dataType\": \"uint16\",\n"
           "\t\t\t\"name\": " +
           Quoted(Variable.Name) +
           ",\n"
           "\t\t\t\"type\": \"generic\"\n"
           "\t\t}";
}

} // namespace

std::string DocumentText(const std::optional<ExpectedDevice>& Device, const std::vector<ExpectedVariable>& Variables,
                         bool VariablesFirst)
{
    std::vector<std::string> Members;
    std::string VariablesMember;
    // Without variables the member is left out altogether; an empty array is not expected.
    if (!Variables.empty()) {
        VariablesMember = "\t\"variables\": [\n";
        for (std::size_t I = 0; I < Variables.size(); ++I)
            VariablesMember += (I > 0 ? ",\n" : "") + VariableText(Variables[I]);
        VariablesMember += "\n\t]";
    }
    if (!VariablesMember.empty() && VariablesFirst)
        Members.push_back(VariablesMember);
    if (Device) {
        Members.push_back("\t\"bacnetDeviceInstance\": " + Quoted(Device->DeviceInstance));
        Members.push_back("\t\"bacnetDeviceMAC\": " + Quoted(Device->Mac));
        Members.push_back("\t\"bacnetMaxMultipleReadObjects\": 1");
        Members.push_back("\t\"code\": " + Quoted(Device->Code));
        Members.push_back("\t\"instance\": " + Quoted(Device->Instance));
        Members.push_back("\t\"schemaVersion\": 1");
        Members.push_back("\t\"type\": \"bacnetip\"");
        Members.push_back("\t\"virtualVariables\": [ ]");
    }
    if (!VariablesMember.empty() && !VariablesFirst)
        Members.push_back(VariablesMember);
    // An empty root is written on one line with a blank between the braces, like the empty array
    // of "virtualVariables".
    if (Members.empty())
        return "{ }";
    std::string Text = "{\n";
    for (std::size_t I = 0; I < Members.size(); ++I)
        Text += (I > 0 ? ",\n" : "") + Members[I];
    return Text + "\n}";
}

} // namespace testsupport
