/*
 * Translates window events and program arguments into changes of the controls, a conversion run or
 * a text to show. A run goes from SettingsFromControls through RunConversion to
 * InformationBoxText, which yields a text only when the outcome carries a reason. A dropped path
 * joins the dialog's route in ApplyFileChoice once its count and kind are accepted. Functions that
 * may refuse do so before they write to the form, so a refusal leaves the controls as they were.
 */
#include "handlers.h"

#include <cctype>

#include "layout.h"

void FormCreateTicks(TFormControls& form)
{
    // A kind's index doubles as its item's position in each check group, here and in
    // SettingsFromControls.
    const int kind = static_cast<int>(Index(kDefaultKind));
    for (const CategoryInfo& category : kCategories) {
        form.SetItemChecked(category.CheckGroupName, kind, true);
    }
}

void CategoryBoxChanged(TFormControls& form, std::string_view checkBox)
{
    for (const CategoryInfo& category : kCategories) {
        if (category.CheckBoxName == checkBox) {
            form.SetEnabled(category.CheckGroupName, form.Checked(checkBox));
        }
    }
}

ConversionSettings SettingsFromControls(const TFormControls& form)
{
    ConversionSettings settings;
    settings.InputPath = form.Text("Edit1");
    settings.IpOctetTexts = {form.Text("edip1"), form.Text("edip2"), form.Text("edip3"), form.Text("edip4")};
    settings.PortText = form.Text("Edit4");
    const int instance = form.SelectedIndex("ComboBox1");
    // Guards the array access: SelectedIndex gives -1 for a typed instance, and Instance then
    // keeps its initial value.
    if (instance >= 0 && instance < static_cast<int>(std::size(kInstanceItems))) {
        settings.Instance = std::string(kInstanceItems[instance]);
    }
    settings.DeviceCode = form.Text("edcode");
    for (const CategoryInfo& category : kCategories) {
        const std::size_t index = Index(category.Category);
        settings.CategorySwitch[index] = form.Checked(category.CheckBoxName);
        for (std::size_t kind = 0; kind < kImportKindCount; ++kind) {
            settings.KindSwitches[index][kind] = form.ItemChecked(category.CheckGroupName, static_cast<int>(kind));
        }
    }
    return settings;
}

std::string DocumentTooLongToShowText(std::size_t characters, std::size_t limit, std::string_view outputPath)
{
    // Ends without a full stop because ErrorBoxText adds one when the error box's text is made.
    return "Unable to show the document in the window: its " + std::to_string(characters) +
           " characters would take the text box past its limit of " + std::to_string(limit) + ". The file \"" +
           std::string(outputPath) + "\" holds it in full";
}

std::string NothingUsedBoxText(const NothingUsedReason& why)
{
    std::string text = "Nothing was written: " + why.Reason + ".";
    if (!why.Hint.empty()) {
        // The hint as a sentence of its own.
        std::string hint = why.Hint;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold in non-ASCII text. front() relies on the empty test above.
        hint.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(hint.front())));
        text += "\n" + hint + ".";
    }
    return text;
}

std::optional<std::string> InformationBoxText(const RunOutcome& outcome)
{
    if (!outcome.NothingUsed) {
        return std::nullopt;
    }
    return NothingUsedBoxText(*outcome.NothingUsed);
}

std::optional<std::string> RunFromControls(const TFormControls& form, ConversionView& view, LocalClock clock)
{
    return InformationBoxText(RunConversion(SettingsFromControls(form), view, clock));
}

bool ApplyFileChoice(TFormControls& form, const std::optional<std::string>& chosen,
                     const std::function<bool(const std::string&)>& isFile, LocalClock clock)
{
    if (!chosen) {
        return false;
    }
    if (isFile(*chosen)) {
        form.SetText("Edit1", *chosen);
    }
    // Must follow the SetText above, so that the output path is derived from the new Edit1.
    form.SetText("Edit2", OutputPathFor(form.Text("Edit1"), clock()));
    return true;
}

std::optional<std::string> ApplyDroppedPaths(TFormControls& form, const std::vector<std::string>& paths,
                                             const std::function<bool(const std::string&)>& isFile,
                                             const std::function<bool(const std::string&)>& isFolder, LocalClock clock)
{
    // An empty list is refused here as well, which makes the front() calls below valid.
    if (paths.size() != 1) {
        return SDropOneFile;
    }
    if (isFolder(paths.front())) {
        return SDropNoFolder;
    }
    // The result can be ignored: a path is always passed, so the call cannot report a cancel. A
    // path that is neither file nor folder still counts as taken, but leaves Edit1 alone.
    ApplyFileChoice(form, paths.front(), isFile, clock);
    return std::nullopt;
}

std::vector<std::string> PathArguments(std::span<const std::string> arguments)
{
    std::vector<std::string> paths;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            // Only the first "--" is dropped; a later one is a path. So "-x", "a.csv", "--",
            // "-b.csv" give "a.csv" and "-b.csv". A lone "-" before it counts as an option.
            options = false;
        } else if (!options || !argument.starts_with('-')) {
            paths.push_back(argument);
        }
    }
    return paths;
}

TStartRequest StartRequest(std::span<const std::string> arguments)
{
    for (const std::string& argument : arguments) {
        // Stops where PathArguments starts taking everything as a path, so a file named "--help"
        // can be given after "--". Other arguments are passed over: "a.csv", "--version", "-h" ask
        // for the version.
        if (argument == "--") {
            break;
        }
        if (argument == "--help" || argument == "-h") {
            return srHelp;
        }
        if (argument == "--version") {
            return srVersion;
        }
    }
    return srWindow;
}

std::string_view NextOctetBox(std::string_view octetBox)
{
    // Ends one short of the last box so that box + 1 stays a valid index; "edip4" therefore falls
    // through to the empty result.
    for (std::size_t box = 0; box + 1 < std::size(kOctetBoxes); ++box) {
        if (kOctetBoxes[box] == octetBox) {
            return kOctetBoxes[box + 1];
        }
    }
    return {};
}

std::optional<std::array<std::string, 4>> DottedAddress(std::string_view text)
{
    constexpr std::string_view kAround = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kAround);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // A character outside kAround exists at this point, so find_last_not_of cannot return npos.
    // For " 1.2 " first is 1 and the last is 3, giving a length of 3.
    text = text.substr(first, text.find_last_not_of(kAround) - first + 1);
    std::array<std::string, 4> octets;
    std::size_t octet = 0;
    for (char character : text) {
        if (character == '.') {
            // A dot closes the current group. An empty group refuses a leading or doubled dot, as
            // in "1..2"; otherwise octet advances, and a fourth dot is refused before octet could
            // index past the array.
            if (octets[octet].empty() || ++octet == octets.size()) {
                return std::nullopt;
            }
        } else if (character >= '0' && character <= '9') {
            // Digits are kept as text, with no check of length or value: "010" stays "010".
            octets[octet] += character;
        } else {
            return std::nullopt;
        }
    }
    // Refuses too few groups ("1.2.3") and a trailing dot with nothing after it ("1.2.3.").
    if (octet != octets.size() - 1 || octets[octet].empty()) {
        return std::nullopt;
    }
    return octets;
}

bool PasteIntoOctetBoxes(TFormControls& form, std::string_view text)
{
    // The whole text is parsed before the first SetText, so a refused paste never leaves some
    // boxes filled.
    const std::optional<std::array<std::string, 4>> octets = DottedAddress(text);
    if (!octets) {
        return false;
    }
    for (std::size_t box = 0; box < octets->size(); ++box) {
        form.SetText(kOctetBoxes[box], (*octets)[box]);
    }
    return true;
}
