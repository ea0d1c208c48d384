// Parse on a root and on a node with a parent, from the same fuzzed text.
//
// Invariants: every failure is an EJsonException with one of the library's two messages, and a
// root refuses with "Root node must be an array or object" exactly when the first token is no
// "{" or "["; a failed root is left empty; FStack is 0 after every parse; what a root accepts, a
// node with a parent accepts too, with the same text form; a successful parse's text form parses
// again to the same text.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "invariant.h"
#include "jsondoc.h"

namespace {

// The message of a failed parse, or none when it succeeded. Any other exception is a fault.
std::optional<std::string> ParseInto(TJsonNode& Node, std::string_view Text)
{
    try {
        Node.Parse(Text);
    } catch (const EJsonException& error) {
        REQUIRE(Node.StackDepth() == 0);
        return std::string(error.what());
    } catch (...) {
        REQUIRE(!"Parse raised something other than EJsonException");
    }
    REQUIRE(Node.StackDepth() == 0);
    return std::nullopt;
}

// Whether the first token of Text is "{" or "[": bytes 1 to 32 are white space, a zero byte ends
// the text.
bool StartsWithContainer(std::string_view Text)
{
    for (const char byte : Text) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 1 && value <= 32) {
            continue;
        }
        return byte == '{' || byte == '[';
    }
    return false;
}

// Parses the text form of a tree again, on a node of the same sort, and requires the same text.
void RequireStableTextForm(const std::string& Text, bool AsRoot)
{
    TJsonNode root;
    TJsonNode* node = &root;
    if (!AsRoot) {
        node = root.GetAsArray()->Add({}, nkNull);
    }
    REQUIRE(!ParseInto(*node, Text));
    REQUIRE(node->GetValue() == Text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);

    // On a root.
    TJsonNode root;
    const std::optional<std::string> rootFailure = ParseInto(root, text);
    std::string rootText;
    if (rootFailure) {
        REQUIRE(*rootFailure == SRootNodeKind || *rootFailure == SParsingError);
        REQUIRE((*rootFailure == SRootNodeKind) == !StartsWithContainer(text));
        REQUIRE(root.Count() == 0);
        REQUIRE(root.Kind() == nkObject || root.Kind() == nkArray);
    } else {
        rootText = root.GetValue();
        RequireStableTextForm(rootText, true);
    }

    // On an element of an array, which prints without a member name; an earlier value and
    // children must not show through.
    TJsonNode holder;
    TJsonNode* element = holder.GetAsArray()->Add();
    element->Add("stale", nkString);
    const std::optional<std::string> elementFailure = ParseInto(*element, text);
    if (elementFailure) {
        REQUIRE(*elementFailure == SParsingError);
        REQUIRE(rootFailure);
    } else {
        const std::string elementText = element->GetValue();
        if (!rootFailure) {
            REQUIRE(elementText == rootText);
        }
        RequireStableTextForm(elementText, false);
    }

    // Parsing again on the same node starts afresh.
    REQUIRE(!ParseInto(*element, "[[[]]]"));
    REQUIRE(element->GetValue() == "[\n\t[\n\t\t[ ]\n\t]\n]");
    return 0;
}
