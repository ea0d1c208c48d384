#pragma once

// The selection vocabulary (object categories and property kinds, each described once in a table
// that the engine, the window and the command line read) and the settings of one run.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class ObjectCategory { Broadcast, Devices, Groups, Scenes };

enum class ImportKind { Tc, Duration, RedGreenBlueWhite, Hue, Saturation, ActiveScene, Condition, Online, Level };

struct CategoryInfo
{
    ObjectCategory Category;
    std::string_view Prefix;         // compared with the start of the upper-cased object name
    std::string_view OptionName;     // the category's word on the command line
    std::string_view CheckBoxName;   // the window's check box that switches the category
    std::string_view CheckGroupName; // the window's check group of the category's kinds
};

// In the order the categories are tested, which is also their ObjectCategory order.
inline constexpr CategoryInfo kCategories[] = {
    {ObjectCategory::Broadcast, "BROADCAST", "broadcast", "ckbroadcast", "ckgimportbroadcast"},
    {ObjectCategory::Devices, "DEVICE", "devices", "ckdevices", "ckgimportdevices"},
    {ObjectCategory::Groups, "GROUP", "groups", "ckgroups", "ckgimportgroups"},
    {ObjectCategory::Scenes, "SCENE", "scenes", "ckscenes", "ckgimportscenes"},
};
inline constexpr std::size_t kCategoryCount = std::size(kCategories);

struct ImportKindInfo
{
    ImportKind Kind;
    std::string_view Caption;    // the check item's caption
    std::string_view OptionName; // the kind's word on the command line
    // Searched in the upper-cased object name. Each begins with a blank, so a keyword matches only
    // at the start of a word (but may run on: " TC" is found in "Tcp").
    std::array<std::string_view, 4> Keywords;
};

// In ImportKind order: a kind's index is its check item's index.
inline constexpr ImportKindInfo kImportKinds[] = {
    {ImportKind::Tc, "Tc", "tc", {" TC"}},
    {ImportKind::Duration, "Duration", "duration", {" DURATION"}},
    {ImportKind::RedGreenBlueWhite, "Red,Green,Blue,White", "rgbw", {" RED", " GREEN", " BLUE", " WHITE"}},
    {ImportKind::Hue, "Hue", "hue", {" HUE"}},
    {ImportKind::Saturation, "Saturation", "saturation", {" SATURATION"}},
    {ImportKind::ActiveScene, "Active Scene", "active-scene", {" ACTIVE SCENE"}},
    {ImportKind::Condition, "Condition", "condition", {" CONDITION"}},
    {ImportKind::Online, "Online", "online", {" ONLINE"}},
    {ImportKind::Level, "Level", "level", {" LEVEL"}},
};
inline constexpr std::size_t kImportKindCount = std::size(kImportKinds);

constexpr std::size_t Index(ObjectCategory category)
{
    return static_cast<std::size_t>(category);
}
constexpr std::size_t Index(ImportKind kind)
{
    return static_cast<std::size_t>(kind);
}

constexpr bool TablesFollowTheirEnums()
{
    for (std::size_t i = 0; i < kCategoryCount; ++i) {
        if (Index(kCategories[i].Category) != i) {
            return false;
        }
    }
    for (std::size_t i = 0; i < kImportKindCount; ++i) {
        if (Index(kImportKinds[i].Kind) != i) {
            return false;
        }
    }
    return true;
}
static_assert(TablesFollowTheirEnums(), "each table lists its rows in enum order");

// Every input of one run, exactly as the window's controls hold it.
struct ConversionSettings
{
    std::string InputPath;
    std::array<std::string, 4> IpOctetTexts; // first octet first
    std::string PortText;
    std::optional<std::string> Instance; // none when no list entry is selected
    std::string DeviceCode;
    std::array<bool, kCategoryCount> CategorySwitch{};                             // by Index(ObjectCategory)
    std::array<std::array<bool, kImportKindCount>, kCategoryCount> KindSwitches{}; // [category][kind]

    bool operator==(const ConversionSettings&) const = default;
};

// What the window's controls hold when it opens (its control table takes its texts from here),
// which the command line starts from too: 172.20.20.149, port "BAC0", the instance "Bacnet_ip_wan",
// the code "KORVALINE", every category on and only the Level kind of each.
inline constexpr std::string_view kDefaultIpOctets[] = {"172", "20", "20", "149"};
inline constexpr std::string_view kDefaultPort = "BAC0";
inline constexpr std::string_view kDefaultInstance = "Bacnet_ip_wan";
inline constexpr std::string_view kDefaultDeviceCode = "KORVALINE";
inline constexpr bool kDefaultCategorySwitch = true;
inline constexpr ImportKind kDefaultKind = ImportKind::Level;

// The settings the window starts with, from the defaults above.
inline ConversionSettings WindowDefaultSettings()
{
    ConversionSettings settings;
    for (std::size_t octet = 0; octet < settings.IpOctetTexts.size(); ++octet) {
        settings.IpOctetTexts[octet] = kDefaultIpOctets[octet];
    }
    settings.PortText = kDefaultPort;
    settings.Instance = kDefaultInstance;
    settings.DeviceCode = kDefaultDeviceCode;
    settings.CategorySwitch.fill(kDefaultCategorySwitch);
    for (auto& kinds : settings.KindSwitches) {
        kinds[Index(kDefaultKind)] = true;
    }
    return settings;
}
