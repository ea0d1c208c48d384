#pragma once

// What the window's handlers decide, free of any toolkit, over the controls as TFormControls gives
// them: the ticks and enabling of the category boxes, the run's settings from the controls and the
// boxes' texts after it, a file chosen or dropped, a dotted address pasted into the octet boxes; and
// what the window program's arguments ask for, with its usage text. Both windows call these from
// their own handlers.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"
#include "nothing_used.h"

inline constexpr char SNoFileChosen[] = "No se ha seleccionado Fichero";

// What the handlers need of a window: its controls, by the names of kControls. Each window
// implements it over its own toolkit.
class TFormControls
{
public:
    virtual ~TFormControls() = default;
    // An edit's text.
    virtual std::string Text(std::string_view edit) const = 0;
    virtual void SetText(std::string_view edit, const std::string& text) = 0;
    // A check box's tick.
    virtual bool Checked(std::string_view checkBox) const = 0;
    // A check group's item tick, by ImportKind index.
    virtual bool ItemChecked(std::string_view checkGroup, int index) const = 0;
    virtual void SetItemChecked(std::string_view checkGroup, int index, bool checked) = 0;
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;
    // ComboBox1's selected item index, or -1 when the user typed into its field after picking.
    virtual int SelectedIndex(std::string_view comboBox) const = 0;
};

// FormCreate: ticks the default kind ("Level") in the four check groups.
void FormCreateTicks(TFormControls& form);

// A category check box changed: its check group is enabled when the box is ticked; the items keep
// their ticks either way. checkBox is one of kCategories' CheckBoxName.
void CategoryBoxChanged(TFormControls& form, std::string_view checkBox);

// The handlers of the four category check boxes, written once for both windows: a window TForm
// (a TFormControls) derives from TCategoryHandlers<TForm, TSender>, TSender being what its toolkit
// passes as the control that sent the event. Each handler is CategoryBoxChanged for its category's
// check box.
template <typename TForm, typename TSender> class TCategoryHandlers
{
public:
    void ckbroadcastChange(TSender /*sender*/) { Changed(0); }
    void ckdevicesChange(TSender /*sender*/) { Changed(1); }
    void ckgroupsChange(TSender /*sender*/) { Changed(2); }
    void ckscenesChange(TSender /*sender*/) { Changed(3); }

    using THandler = void (TCategoryHandlers::*)(TSender);
    // The handler of each category's check box, in the order of kCategories.
    static constexpr std::array<THandler, kCategoryCount> kCategoryHandlers{
        &TCategoryHandlers::ckbroadcastChange, &TCategoryHandlers::ckdevicesChange, &TCategoryHandlers::ckgroupsChange,
        &TCategoryHandlers::ckscenesChange};

private:
    void Changed(std::size_t category)
    {
        CategoryBoxChanged(static_cast<TForm&>(*this), kCategories[category].CheckBoxName);
    }
};

// The run's settings as the controls hold them: the ticks count whether or not their group is
// enabled, and a typed instance is never used.
ConversionSettings SettingsFromControls(const TFormControls& form);

// The text of the information box after a run that used no line of its file: why nothing was
// written, in the words of the command line's reason, and its hint on a line of its own.
std::string NothingUsedBoxText(const NothingUsedReason& why);

// The error box's text when a run's document of this many characters is too long for the memo,
// which holds limit characters in all (its positions are 32-bit counts). The run saved the file at
// outputPath before it showed the document.
std::string DocumentTooLongToShowText(std::size_t characters, std::size_t limit, std::string_view outputPath);

// The information box's text after a run (RunConversion, the windows' run) that read a file and
// used none of its lines; none when it wrote a document, and when Edit1 named no existing file (the
// run then did nothing at all).
std::optional<std::string> InformationBoxText(const RunOutcome& outcome);

// Button1Click: the windows' run of the controls' settings with the window as its view, and the
// information box's text of its outcome. A window whose run works outside its thread takes the
// settings, runs and reads the outcome itself, each where it belongs.
std::optional<std::string> RunFromControls(const TFormControls& form, ConversionView& view, LocalClock clock);

// Button2Click after the open-file dialog closed: chosen is the confirmed name (none when the user
// cancelled), isFile tells whether a name is an existing file. A confirmed existing file replaces
// Edit1; any confirmed name shows Edit2 as the output path of Edit1's text at the clock's time.
// Returns false when the user cancelled: the window then shows SNoFileChosen with an OK button and
// nothing changes.
bool ApplyFileChoice(TFormControls& form, const std::optional<std::string>& chosen,
                     const std::function<bool(const std::string&)>& isFile, LocalClock clock);

// Paths dropped on the window, or given to the program on its command line: one path that is not a
// folder is a file choice, as if confirmed in the dialog (ApplyFileChoice). Several paths, or a
// folder, are refused and nothing changes. Returns the refusal's text, for a message box with an
// OK button; none when the path was taken.
inline constexpr char SDropOneFile[] = "Drop one EDE file at a time.";
inline constexpr char SDropNoFolder[] = "A folder cannot be converted: drop one EDE file.";
std::optional<std::string> ApplyDroppedPaths(TFormControls& form, const std::vector<std::string>& paths,
                                             const std::function<bool(const std::string&)>& isFile,
                                             const std::function<bool(const std::string&)>& isFolder, LocalClock clock);

// The paths among the program's arguments (after its name): every argument but the options, which
// begin with "-"; after "--", every argument is a path.
std::vector<std::string> PathArguments(std::span<const std::string> arguments);

// What the program's arguments (after its name) ask for before any window: its usage text, its
// version, or the window. The first of "--help" or "-h" and "--version" decides; after "--",
// every argument is a path.
enum TStartRequest { srWindow, srHelp, srVersion };
TStartRequest StartRequest(std::span<const std::string> arguments);

// The window program's usage, as --help shows it (on standard output on Linux, in a message box on
// Windows).
inline constexpr char SWindowProgramHelp[] =
    "Usage: korvaline-csv-to-obrivo-json [--help | --version | FILE]\n"
    "Opens the window that converts a BACnet EDE point list into an Obrivo JSON\n"
    "device document; every setting is made in the window. FILE, an EDE file, is\n"
    "chosen in the window as if dropped on it.\n"
    "\n"
    "To convert without a window, or many files at once, use korvaline-ede2json\n"
    "(see korvaline-ede2json --help).\n"
    "\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the version and exit\n";

// The four octet boxes, first to last.
inline constexpr std::string_view kOctetBoxes[] = {"edip1", "edip2", "edip3", "edip4"};

// The octet box that a "." typed in octetBox moves the focus to (its text selected); empty for the
// last box and for a control that is no octet box.
std::string_view NextOctetBox(std::string_view octetBox);

// A pasted text that is a dotted address ("192.168.1.10": four groups of digits separated by ".",
// blanks and line breaks around it allowed): the four groups; none for any other text.
std::optional<std::array<std::string, 4>> DottedAddress(std::string_view text);

// A paste into any octet box: a dotted address fills the four boxes from the first and returns
// true; any other text returns false, and the box takes the paste as it takes any.
bool PasteIntoOctetBoxes(TFormControls& form, std::string_view text);
