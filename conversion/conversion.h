#pragma once

// One conversion run: an EDE file in, the device document out, reported to a ConversionView.

#include "selection.h"
#include "settings.h"

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

class TJsonNode;
class EdeRecord;

// What a run reports back, in this order: the output path, the MAC text at every device line,
// and the document text once before it is saved.
class ConversionView
{
public:
    virtual ~ConversionView() = default;
    virtual void ShowOutputPath(const std::string& Path) = 0;
    virtual void ShowDeviceMac(const std::string& Mac) = 0;
    virtual void AppendDocument(const std::string& Text) = 0;
};

// The local date and time now.
std::tm LocalNow();
using LocalClock = std::tm (*)();

// The input path's folder part (up to its last "\", "/" or ":") + "conversion" + YYYYMMDDHHNN
// + ".JSON".
std::string OutputPathFor(std::string_view InputPath, const std::tm& LocalTime);

// The device's BACnet/IP address as a MAC text: four octets and two port pieces, "AC:14:14:95:BA:C0".
std::string DeviceMacText(const ConversionSettings& Settings);

// Sets the eight device members of the root from a device line.
void ApplyDeviceLine(const EdeRecord& Record, const ConversionSettings& Settings, TJsonNode& Root,
                     ConversionView& View);

// Reads the input file and builds its document, reporting the MAC text of every device line to
// View; no text when no line was used. Fails as a run does; shows nothing else and writes nothing.
std::optional<std::string> BuildDocumentText(const ConversionSettings& Settings, ConversionView& View);

// Performs one run. Clock gives the local time, taken once per run.
void RunConversion(const ConversionSettings& Settings, ConversionView& View, LocalClock Clock = LocalNow);
