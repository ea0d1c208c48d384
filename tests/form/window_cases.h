#pragma once

// Behaviours of the main window that every window is tested on, the Qt window and the native
// Windows window alike, as tables of plain values: each window's suite drives its own controls
// through the same rows.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace windowcases {

// Typing into an emptied octet box: each character of Typed (UTF-8) as one key press, and what the
// box then holds.
struct OctetCase
{
    std::string Name;
    std::string Typed;
    std::string Expected;
};

inline const std::vector<OctetCase> kOctetCases = {
    {"Digits", "192", "192"},
    {"NoLimitOnDigits", "0123456", "0123456"},
    {"Letters", "a1B2x", "12"},
    {"BlanksSignsPoints", " -1+.2 ", "12"},
    {"NonAsciiDigits", "\u0661\u00b2", ""},
};

inline const std::string kDefaultInput = "C:\\shared\\Documents\\example_EDE.csv";

// The run inputs of the window as it opens with kDefaultInput in "File to Import:", as
// testsupport::SettingsText writes them.
inline const std::string kDefaultSettings = "InputPath: C:\\shared\\Documents\\example_EDE.csv\n"
                                            "IpOctetTexts: [172] [20] [20] [149]\n"
                                            "PortText: BAC0\n"
                                            "Instance: Bacnet_ip_wan\n"
                                            "DeviceCode: KORVALINE\n"
                                            "BROADCAST: on 000000001\n"
                                            "DEVICE: on 000000001\n"
                                            "GROUP: on 000000001\n"
                                            "SCENE: on 000000001\n";

inline std::string ReplacedInDefaultSettings(const std::string& from, const std::string& to)
{
    std::string text = kDefaultSettings;
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A change made to the controls as the user makes it, named by the row (each window's suite makes
// it with its own controls), and the run inputs the window then hands over.
struct SettingsCase
{
    std::string Name;
    std::string Expected;
};

inline const std::vector<SettingsCase> kSettingsCases = {
    // Edit1 "D:\data\plant.csv", edip1 "300", edip4 emptied, Edit4 "bac", edcode "Salón".
    {"TypedTexts", "InputPath: D:\\data\\plant.csv\n"
                   "IpOctetTexts: [300] [20] [20] []\n"
                   "PortText: bac\n"
                   "Instance: Bacnet_ip_wan\n"
                   "DeviceCode: Sal\xC3\xB3n\n"
                   "BROADCAST: on 000000001\n"
                   "DEVICE: on 000000001\n"
                   "GROUP: on 000000001\n"
                   "SCENE: on 000000001\n"},
    // Item 8 of ckgimportgroups unticked, item 2 ticked, then ckgroups unticked.
    {"TicksOfADisabledGroupStillCount", ReplacedInDefaultSettings("GROUP: on 000000001", "GROUP: off 001000000")},
    // The Down key in ComboBox1.
    {"PickedItem", ReplacedInDefaultSettings("Bacnet_ip_wan", "Bacnet_ip")},
    // "x" typed into ComboBox1's field.
    {"TypedIntoTheComboLeavesNoInstance", ReplacedInDefaultSettings("Bacnet_ip_wan", "(none)")},
    // The field's text selected and "Bacnet_ip" typed over it.
    {"TypedTheTextOfAnItemStillNone", ReplacedInDefaultSettings("Bacnet_ip_wan", "(none)")},
    // "x" typed, then the Down key until the second item is picked.
    {"PickedAgainAfterTyping", ReplacedInDefaultSettings("Bacnet_ip_wan", "Bacnet_ip")},
};

// One press of "File to Import:" in a scratch folder that holds the file plant.csv and the folder
// folder.csv. Paths name the scratch folder "{dir}" and separate with "/"; a window compares them
// in its own separators.
struct FileChoiceCase
{
    std::string Name;
    std::string Edit1Before;           // empty: the default text
    std::optional<std::string> Answer; // the dialog's confirmed name; none: cancelled
    std::string Edit1After;
    std::string Edit2After;
    bool NoFileMessage = false; // "No se ha seleccionado Fichero" shown
};

inline const std::vector<FileChoiceCase> kFileChoiceCases = {
    {"ExistingFile", {}, "{dir}/plant.csv", "{dir}/plant.csv", std::string("{dir}/") + testsupport::kFixedOutputName},
    {"MissingNameKeepsEdit1",
     {},
     "{dir}/missing.csv",
     kDefaultInput,
     std::string("C:\\shared\\Documents\\") + testsupport::kFixedOutputName},
    {"FolderKeepsEdit1",
     {},
     "{dir}/folder.csv",
     kDefaultInput,
     std::string("C:\\shared\\Documents\\") + testsupport::kFixedOutputName},
    {"Edit1WithoutFolder", "plant.csv", "{dir}/missing.csv", "plant.csv", testsupport::kFixedOutputName},
    {"Edit1WithDrive", "C:plant.csv", "{dir}/missing.csv", "C:plant.csv",
     std::string("C:") + testsupport::kFixedOutputName},
    {"CancelShowsTheMessage", {}, std::nullopt, kDefaultInput, "", true},
};

// A run on a file that gives no document: the information box says why, and nothing else changes
// (Edit2 shows the output path, no file is written, Edit5 and Memo1 keep what they showed).
struct NothingUsedCase
{
    std::string Name;
    std::string Ede; // the file's text
    std::string Box; // the information box's text
};

inline const std::string kTooFewFields = "fewer than five ';'-separated fields.";

inline const std::vector<NothingUsedCase> kNothingUsedCases = {
    {"NoObjectLine", "PROJECT_NAME;Hall\r\nVERSION_OF_LAYOUT;2.2\r\n# keyname;device obj.-instance;object-name\r\n",
     "Nothing was written: no line begins with OBJECT."},
    {"OnlyShortLines", "OBJECT_DEVICE:1;1;Gateway;8\nOBJECT_ANALOG_VALUE:2;1;Device 1 Level;2\n",
     "Nothing was written: the 2 lines that begin with OBJECT have " + kTooFewFields},
    {"CommaSeparators", "OBJECT_DEVICE:1,1,Gateway,8,1\r\nOBJECT_ANALOG_VALUE:2,1,Device 1 Level,2,2\r\n",
     "Nothing was written: the 2 lines that begin with OBJECT have " + kTooFewFields +
         "\nFields look separated by ','; EDE files here use ';'."},
    {"TabSeparators", "OBJECT_DEVICE:1\t1\tGateway\t8\t1\n",
     "Nothing was written: the line that begins with OBJECT has " + kTooFewFields +
         "\nFields look separated by TAB; EDE files here use ';'."},
    {"EveryObjectLineLeftOut",
     "OBJECT_BINARY_VALUE:1;1;Device 1 Level;5;1\nOBJECT_ANALOG_VALUE:2;1;Sensor 2 Level;2;2\n",
     "Nothing was written: no device line and every object line left out (1 object type not 2 or 48, 1 no category "
     "prefix)."},
};

// The octet boxes as people type addresses: the focus starts in Box with its text selected, then
// Typed goes key by key to the focused control, or Pasted is pasted into Box. The boxes start with
// the defaults 172, 20, 20, 149.
struct OctetEntryCase
{
    std::string Name;
    std::string Box;
    std::string Typed;
    std::optional<std::string> Pasted;
    std::array<std::string, 4> After;
    std::string Focus;    // the box that has the focus at the end
    std::string Selected; // the text selected in it
};

inline const std::vector<OctetEntryCase> kOctetEntryCases = {
    {"DotMovesToTheNextBoxSelectingItsText", "edip1", ".", {}, {"172", "20", "20", "149"}, "edip2", "20"},
    {"AddressTypedAsPeopleTypeIt", "edip1", "192.168.1.10", {}, {"192", "168", "1", "10"}, "edip4", ""},
    {"DotInTheLastBoxStaysThere", "edip4", "1.", {}, {"172", "20", "20", "1"}, "edip4", ""},
    {"DotInAnEmptiedBox", "edip2", "..", {}, {"172", "20", "20", "149"}, "edip4", "149"},
    {"PastedAddressFillsTheFourFromTheFirst", "edip3", "", "192.168.1.10", {"192", "168", "1", "10"}, "edip3", ""},
    {"PastedAddressWithBlanksAndALineBreak", "edip1", "", " 10.0.0.1\r\n", {"10", "0", "0", "1"}, "edip1", ""},
    {"PastedDigitsStayAPaste", "edip2", "", "42", {"172", "42", "20", "149"}, "edip2", ""},
};

// Paths dropped on the window in a scratch folder "{dir}" that holds the file plant.csv and the
// folder folder.csv: one path is a file choice, several paths or a folder are refused with a
// message and nothing changes.
struct DropCase
{
    std::string Name;
    std::vector<std::string> Dropped;
    std::string Edit1After;
    std::string Edit2After;
    std::string Message; // empty: none
};

inline const std::vector<DropCase> kDropCases = {
    {"OneFile", {"{dir}/plant.csv"}, "{dir}/plant.csv", std::string("{dir}/") + testsupport::kFixedOutputName, ""},
    {"MissingFileKeepsEdit1",
     {"{dir}/missing.csv"},
     kDefaultInput,
     std::string("C:\\shared\\Documents\\") + testsupport::kFixedOutputName,
     ""},
    {"FolderIsRefused", {"{dir}/folder.csv"}, kDefaultInput, "", "A folder cannot be converted: drop one EDE file."},
    {"TwoFilesAreRefused", {"{dir}/plant.csv", "{dir}/plant.csv"}, kDefaultInput, "", "Drop one EDE file at a time."},
};

} // namespace windowcases
