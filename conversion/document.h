#pragma once

// The members of the device document: the eight device members of a device line and the record of
// a selected variable, written in one place.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "jsondoc.h"
#include "jsonwriter.h"
#include "settings.h"
#include "view.h"

class EdeRecord;
class TEdeText;

// The device's BACnet/IP address as a MAC text: four octets and two port pieces, "AC:14:14:95:BA:C0".
std::string DeviceMacText(const ConversionSettings& settings);

// Whether an octet text is an integer text of 0 to 255 as DeviceMacText reads it. Any other text
// still gives an octet (300 gives 2C, "a" gives 00), but hardly the one meant.
bool IsOctetText(std::string_view text);

// One member's value as the document holds it: a string's raw bytes, or the JSON text of a number,
// a boolean or an empty array.
struct MemberValue
{
    TJsonNodeKind Kind;
    std::string_view Text;
};
using TPutMember = std::function<void(std::string_view name, const MemberValue& value)>;

// Hands the eight device members of a device line to put(name, value) in the order the document
// holds them. The view sees the MAC text after the device instance is handed over and before the
// MAC member; field 5 is read only when the device code is empty; a missing instance selection
// fails (EListError) after the code.
void ForEachDeviceMember(const EdeRecord& record, const ConversionSettings& settings, ConversionView& view,
                         const TPutMember& put);

// Hands the members of the variable record of a selected object line to put(name, value) in the
// order the document holds them.
void ForEachVariableMember(const EdeRecord& record, const TPutMember& put);

// The text of a document built from the lines of one run, written as the lines come, without a
// tree: byte for byte what the members above give on a tree's root, formatted (the tests build that
// tree). It knows
// where the device members go; the layout is the JSON writer's. A later device line replaces the
// device members' values where they stand.
class TDocumentText
{
public:
    // The size of the pieces a run's document is written in (see FPieces).
    static constexpr std::size_t kPieceSize = std::size_t{64} << 20;

    // pieceSize: the size of the pieces the text is written in (see FPieces).
    explicit TDocumentText(std::size_t pieceSize = kPieceSize);
    TDocumentText(const TDocumentText&) = delete;
    TDocumentText& operator=(const TDocumentText&) = delete;

    // Takes the device members of a device line (ForEachDeviceMember: shows the MAC text on the way
    // and fails where it fails).
    void ApplyDeviceLine(const EdeRecord& record, const ConversionSettings& settings, ConversionView& view);
    // Appends the variable of an object line that ClassifyObjectLine selected.
    void AddVariable(const EdeRecord& record);
    // Reserves room for about what the object lines of text can make of the document (at most a
    // piece), so that a document that keeps to the estimate is written without being moved; call it
    // before the first line. Only address space until the text is written, and next to nothing for
    // a file without object lines.
    void ReserveFor(const TEdeText& text);
    // The number of device lines and variables so far.
    std::size_t UsedLines() const { return FUsedLines; }
    // The document's text; the writer is spent.
    std::string Finish();

private:
    using TWriter = TJsonTextWriter<TJsonStringSink>;

    // A device member of the latest device line: a string's raw bytes or a value's JSON text.
    struct DeviceMember
    {
        std::string_view Name;
        TJsonNodeKind Kind = nkNull;
        std::string Text;
    };

    void WriteDeviceMembers(TWriter& writer) const;
    // Room for the next bytes of the piece being written, at most a piece and its slack.
    void Reserve(std::size_t bytes);

    // The text is written in pieces of about FPieceSize bytes: FText is the one being written,
    // FPieces those before it. Finish puts them together into one text of the exact size, giving each
    // back as it is copied, so that no more than the document and one piece are held at once (a
    // text grown by doubling would hold its old and its new buffer, up to twice the document). A
    // piece is large enough that the C runtime gives its memory back to the system when it goes.
    std::size_t FPieceSize;
    std::vector<std::string> FPieces;
    std::string FText;
    TJsonStringSink FSink;
    TWriter FWriter;
    std::string FCode;      // a variable's code, made from its name
    TJsonStencil FVariable; // a variable record's text, at the place of the next one
    std::size_t FUsedLines = 0;
    std::size_t FVariables = 0;
    bool FDeviceSeen = false;
    // Set when a device line came after the device members were written before the variables.
    bool FDeviceChanged = false;
    // Where the device members stand in the first piece when they came before the first variable.
    std::size_t FDeviceAt = std::string::npos;
    std::size_t FDeviceSize = 0;
    TWriter::TPlace FDevicePlace;
    static constexpr std::size_t kDeviceMemberCount = 8;
    std::array<DeviceMember, kDeviceMemberCount> FDeviceMembers;
};
