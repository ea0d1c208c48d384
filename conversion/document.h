#pragma once

// The members of the device document: the eight device members of a device line and the record of
// a selected variable, written in one place.

#include <string>

#include "settings.h"
#include "view.h"

class TJsonNode;
class EdeRecord;

// The device's BACnet/IP address as a MAC text: four octets and two port pieces, "AC:14:14:95:BA:C0".
std::string DeviceMacText(const ConversionSettings& settings);

// Sets the eight device members of the root from a device line, showing the MAC text on the way.
void ApplyDeviceLine(const EdeRecord& record, const ConversionSettings& settings, TJsonNode& root,
                     ConversionView& view);

// Appends the variable of one object line (not the device line) to the root's "variables" array
// when the line is selected; returns whether it did.
bool TryAddVariable(const ConversionSettings& settings, const EdeRecord& record, TJsonNode& root);
