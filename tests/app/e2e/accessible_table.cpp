// Prints the window's description as the accessibility test reads it, in JSON: every control
// (name, kind, parent, caption, whether it starts enabled), the table of accessible names, the tab
// order and the check items' captions. The test compares what the running window tells assistive
// technology with these tables instead of copies of them.

#include <cstdio>
#include <string>
#include <string_view>

#include "accessibility.h"
#include "layout.h"
#include "settings.h"

namespace {

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

std::string_view KindName(TControlKind kind)
{
    switch (kind) {
    case ctPanel:
        return "panel";
    case ctPicture:
        return "picture";
    case ctButton:
        return "button";
    case ctEdit:
        return "edit";
    case ctLabel:
        return "label";
    case ctComboBox:
        return "combobox";
    case ctGroupBox:
        return "groupbox";
    case ctCheckBox:
        return "checkbox";
    case ctCheckGroup:
        return "checkgroup";
    case ctMemo:
        return "memo";
    }
    return "";
}

} // namespace

int main()
{
    std::string out = "{\"window\": " + Quoted(SFormCaption) + ",\n\"controls\": [";
    const char* separator = "\n";
    for (const TControlInfo& control : kControls) {
        out += separator;
        out += "  {\"name\": " + Quoted(control.Name) + ", \"kind\": " + Quoted(KindName(control.Kind)) +
               ", \"parent\": " + Quoted(control.Parent) + ", \"caption\": " + Quoted(control.Text) +
               ", \"enabled\": " + (control.Enabled ? "true" : "false") +
               ", \"readOnly\": " + (control.ReadOnly ? "true" : "false") +
               ", \"tabStop\": " + (control.TabStop ? "true" : "false") + "}";
        separator = ",\n";
    }
    out += "],\n\"accessible\": [";
    separator = "\n";
    for (const TAccessibleInfo& info : kAccessibleNames) {
        out += separator;
        out += "  {\"control\": " + Quoted(info.Control) + ", \"name\": " + Quoted(info.Name) +
               ", \"labelledBy\": " + Quoted(info.LabelledBy) + ", \"description\": " + Quoted(info.Description) + "}";
        separator = ",\n";
    }
    out += "],\n\"tabOrder\": [";
    separator = "";
    for (std::string_view name : kTabOrder) {
        out += separator + Quoted(name);
        separator = ", ";
    }
    out += "],\n\"kinds\": [";
    separator = "";
    for (const ImportKindInfo& kind : kImportKinds) {
        out += separator + Quoted(kind.Caption);
        separator = ", ";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
