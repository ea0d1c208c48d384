#pragma once

// Behaviours of the main window that every window is tested on, the Qt window and the native
// Windows window alike, as tables of plain values: each window's suite drives its own controls
// through the same rows.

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

} // namespace windowcases
