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
