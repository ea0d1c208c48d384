#pragma once

// What assistive technology is told of each control: the accessible name, the label whose caption
// gives it (the relation a screen reader follows), and a description where the name alone does not
// say which of several alike controls has the focus. Only names and relations: no caption, text or
// accelerator of the window comes from here. Both windows read this one table.

#include <optional>
#include <string_view>

#include "layout.h"

struct TAccessibleInfo
{
    std::string_view Control;
    // What a screen reader calls the control; a label's caption as it stands where one names it.
    std::string_view Name;
    // The label (or button) shown before the control whose caption is the name; empty when none
    // does and the name is given by the program alone.
    std::string_view LabelledBy;
    std::string_view Description;
};

// The banner strip is presentation only and says nothing; the picture in it carries the product's
// name as its text.
inline constexpr TAccessibleInfo kAccessibleNames[] = {
    {"Panel1", "", "", ""},
    {"Image1", SFormCaption, "", ""},
    {"Edit1", "File to Import:", "Button2", ""},
    {"Edit2", "Out File:", "Label1", ""},
    {"edip1", "IP address:", "Label2", "octet 1 of 4"},
    {"edip2", "IP address:", "Label2", "octet 2 of 4"},
    {"edip3", "IP address:", "Label2", "octet 3 of 4"},
    {"edip4", "IP address:", "Label2", "octet 4 of 4"},
    {"Edit4", "Port:", "Label3", ""},
    {"Edit5", "MAC address", "", ""},
    {"ComboBox1", "Instance:", "Label5", ""},
    {"edcode", "Code:", "Label8", ""},
    {"gbbroadcast", "Broadcast", "", ""},
    {"gbdevices", "Devices", "", ""},
    {"gbgroups", "Groups", "", ""},
    {"gbscenes", "Scenes", "", ""},
    {"Memo1", "Device documents", "", ""},
};

// The row of the control named so, or nothing for a control that is named by its own caption
// (buttons, check boxes, check groups and their items) or takes no focus.
constexpr std::optional<TAccessibleInfo> AccessibleInfoOf(std::string_view control)
{
    for (const TAccessibleInfo& info : kAccessibleNames) {
        if (info.Control == control) {
            return info;
        }
    }
    return std::nullopt;
}
