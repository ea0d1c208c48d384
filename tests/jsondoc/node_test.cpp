/*
 * Checks how a TJsonNode tree is built by direct calls, without parsing, and what text it prints.
 * The main test runs a table row's lambda on a fresh root and then compares the whole document, so
 * a row also notices a wrong order, a lost sibling or a changed kind that its lambda doesn't look
 * at. Lookups, setters refused by a root, and number text have tests of their own. The last test
 * switches the locale of the whole process, and a guard object has to put it back before other
 * tests run.
 */
#include "jsondoc.h"

#include <clocale>
#include <functional>
#include <locale>
#include <string>

#include "jsondoc_test_support.h"

using namespace std::string_literals;

namespace {

// A way of building a tree from a fresh root, and the whole document it must print.
struct BuildCase
{
    std::string Name;
    // Starts from a root that is an empty object. Checks inside use EXPECT, so the printed
    // document is still compared after one of them fails.
    std::function<void(TJsonNode&)> Build;
    std::string Expected;
};

class NodeBuildTest : public testing::TestWithParam<BuildCase>
{
};

TEST_P(NodeBuildTest, PrintsDocument)
{
    TJsonNode root;
    GetParam().Build(root);
    EXPECT_EQ(root.GetValue(), GetParam().Expected);
}

const BuildCase kAdders[] = {
    {"GeneralAdderAppendsInOrder",
     [](TJsonNode& r) {
         r.Add(nkNumber, "b", "2");
         // The value is JSON text, stored as given, so a string has to bring its own quotes.
         // SetAsString is the call that takes plain text and encodes it.
         r.Add(nkString, "a", R"("x")");
         r.Add(nkBool, "c", "true");
         r.Add(nkNull, "d", "ignored"); // null always stores "null"
     },
     "{\n"
     "\t\"b\": 2,\n"
     "\t\"a\": \"x\",\n"
     "\t\"c\": true,\n"
     "\t\"d\": null\n"
     "}"},
    {"SameNameReusesMemberInPlace",
     [](TJsonNode& r) {
         r.Add(nkNumber, "a", "1");
         r.Add(nkNumber, "b", "2");
         // Finds the "a" made two lines up and changes its kind and value, so it prints before "b"
         // and there is no third member.
         r.Add(nkString, "a", R"("z")");
     },
     "{\n"
     "\t\"a\": \"z\",\n"
     "\t\"b\": 2\n"
     "}"},
    {"NamesAreCaseSensitive",
     [](TJsonNode& r) {
         r.Add(nkNumber, "a", "1");
         r.Add(nkNumber, "A", "2");
     },
     "{\n"
     "\t\"a\": 1,\n"
     "\t\"A\": 2\n"
     "}"},
    {"DefaultValuesByKind",
     [](TJsonNode& r) {
         // With the name first and no value, the kind alone picks the text to print, such as 0 for
         // a number and "" for a string.
         r.Add("o", nkObject);
         r.Add("a", nkArray);
         r.Add("b", nkBool);
         r.Add("z", nkNull);
         r.Add("n", nkNumber);
         r.Add("s", nkString);
     },
     "{\n"
     "\t\"o\": { },\n"
     "\t\"a\": [ ],\n"
     "\t\"b\": false,\n"
     "\t\"z\": null,\n"
     "\t\"n\": 0,\n"
     "\t\"s\": \"\"\n"
     "}"},
    {"ArrayIgnoresElementName",
     [](TJsonNode& r) {
         TJsonNode* l = r.Add("l", nkArray);
         // An array numbers its elements itself, so the second "x" appends. In an object the same
         // two calls would leave one member.
         l->Add(nkNumber, "x", "1");
         l->Add(nkNumber, "x", "2");
     },
     "{\n"
     "\t\"l\": [\n"
     "\t\t1,\n"
     "\t\t2\n"
     "\t]\n"
     "}"},
    {"AddWithoutArgumentsDropsMembers",
     [](TJsonNode& r) {
         r.Add(nkNumber, "a", "1");
         // An unnamed Add needs an array, so the object root becomes one and "a" is released. The
         // new element is an empty object.
         TJsonNode* e = r.Add();
         EXPECT_EQ(e->Name(), "0");
         EXPECT_EQ(r.Kind(), nkArray);
     },
     "[\n"
     "\t{ }\n"
     "]"},
    {"AddWithoutArgumentsAppends",
     [](TJsonNode& r) {
         TJsonNode* v = r.Force("variables");
         // Force has just made "variables" an empty object, and this call turns it into an array.
         // The next Add finds an array already and appends to it, keeping the first element.
         v->Add();
         v->Add()->Add(nkNumber, "k", "1");
     },
     "{\n"
     "\t\"variables\": [\n"
     "\t\t{ },\n"
     "\t\t{\n"
     "\t\t\t\"k\": 1\n"
     "\t\t}\n"
     "\t]\n"
     "}"},
    {"NamedAddOnValueMakesObject", [](TJsonNode& r) { r.Add(nkNumber, "n", "5")->Add(nkNumber, "x", "1"); },
     "{\n"
     "\t\"n\": {\n"
     "\t\t\"x\": 1\n"
     "\t}\n"
     "}"},
    {"UnnamedAddOnValueMakesArray", [](TJsonNode& r) { r.Add(nkString, "n", R"("s")")->Add(nkNumber, "", "1"); },
     "{\n"
     "\t\"n\": [\n"
     "\t\t1\n"
     "\t]\n"
     "}"},
    {"ContainerOverMemberReleasesChildren",
     [](TJsonNode& r) {
         // Adding a container over an existing member starts it empty even when the kind stays the
         // same, so "x" must be gone after the second Add. Force("k") would keep it.
         r.Add("k", nkObject)->Add(nkNumber, "x", "1");
         r.Add(nkObject, "k", "");
     },
     "{\n"
     "\t\"k\": { }\n"
     "}"},
    {"ArrayOverArrayMemberReleasesElements",
     [](TJsonNode& r) {
         // The same rule for an array over an array: the element added here must not survive the
         // next line.
         r.Add("l", nkArray)->Add();
         r.Add(nkArray, "l", "");
     },
     "{\n"
     "\t\"l\": [ ]\n"
     "}"},
    // A member is its name as written: a byte of a single-byte code page and its UTF-8 character
    // (0x81, which Windows-1252 leaves undefined, as U+0081) would be written alike, so they name
    // one member, held and printed in UTF-8.
    {"NamesWrittenAlikeAreOneMember",
     [](TJsonNode& r) {
         // 0xE9 is é in Windows-1252, and C3 A9 is the same character in UTF-8. The name is
         // converted before the lookup, so the third Add below has to return this very node.
         TJsonNode* cafe = r.Add(nkNumber, "caf\xE9", "1");
         r.Add(nkNumber, "\x81", "2");
         EXPECT_EQ(r.Add(nkNumber, "caf\xC3\xA9", "3"), cafe);
         EXPECT_EQ(r.Add(nkNumber, "\xC2\x81", "4"), r.Child("\x81"));
         // Child converts its argument as Add does, so the single-byte spelling finds a member
         // that is now held in UTF-8.
         EXPECT_EQ(r.Child("caf\xE9"), cafe);
         EXPECT_EQ(cafe->Name(), "caf\xC3\xA9");
         EXPECT_EQ(r.Count(), 2u);
     },
     "{\n"
     "\t\"caf\xC3\xA9\": 3,\n"
     "\t\"\xC2\x81\": 4\n"
     "}"},
    {"StringOverObjectMemberKeepsPlace",
     [](TJsonNode& r) {
         r.Add("first", nkNull);
         r.Add("k", nkObject)->Add(nkNumber, "x", "1");
         r.Add("last", nkNull);
         // Turning the object into a string releases "x" but must not move the member, which still
         // prints between "first" and "last".
         TJsonNode* k = r.Add(nkString, "k", R"("v")");
         EXPECT_EQ(k->Child("x"), nullptr);
         EXPECT_EQ(k->Count(), 0u);
     },
     "{\n"
     "\t\"first\": null,\n"
     "\t\"k\": \"v\",\n"
     "\t\"last\": null\n"
     "}"},
};
INSTANTIATE_TEST_SUITE_P(Add, NodeBuildTest, testing::ValuesIn(kAdders), RowName());

const BuildCase kForce[] = {
    {"CreatesPath",
     [](TJsonNode& r) {
         // Missing segments are created as objects, and the node of the last segment is returned.
         TJsonNode* b = r.Force("a/b");
         EXPECT_EQ(b->Name(), "b");
         EXPECT_EQ(b->Parent(), r.Child("a"));
         EXPECT_EQ(r.Child("a")->Parent(), &r);
     },
     "{\n"
     "\t\"a\": {\n"
     "\t\t\"b\": { }\n"
     "\t}\n"
     "}"},
    {"LeadingSlashStartsAtRoot",
     [](TJsonNode& r) {
         TJsonNode* b = r.Force("a/b");
         // A leading slash makes the path start at the root, whichever node it is called on.
         // Without it, "a/b" would be created below b.
         EXPECT_EQ(b->Force("/a/b"), b);
         EXPECT_EQ(b->Force("/"), &r);
         EXPECT_EQ(b->Force("/c")->Parent(), &r);
     },
     "{\n"
     "\t\"a\": {\n"
     "\t\t\"b\": { }\n"
     "\t},\n"
     "\t\"c\": { }\n"
     "}"},
    {"TrailingSlashAddsNothing", [](TJsonNode& r) { EXPECT_EQ(r.Force("a/"), r.Force("a")); },
     "{\n"
     "\t\"a\": { }\n"
     "}"},
    {"EmptySegmentIsMemberWithEmptyName", [](TJsonNode& r) { r.Force("a//b"); },
     "{\n"
     "\t\"a\": {\n"
     "\t\t\"\": {\n"
     "\t\t\t\"b\": { }\n"
     "\t\t}\n"
     "\t}\n"
     "}"},
    {"EmptyPathOnObjectFindsOrCreatesEmptyName",
     [](TJsonNode& r) {
         // An empty path doesn't mean the node itself: on an object it is one segment with an
         // empty name. The second call has to find that member and not add another.
         TJsonNode* e = r.Force("");
         EXPECT_EQ(e->Name(), "");
         EXPECT_EQ(r.Force(""), e);
     },
     "{\n"
     "\t\"\": { }\n"
     "}"},
    {"EmptyPathOnArrayAppends",
     [](TJsonNode& r) {
         TJsonNode* l = r.Add("l", nkArray);
         // On an array an empty segment appends each time, so the two calls give different nodes.
         EXPECT_NE(l->Force(""), l->Force(""));
     },
     "{\n"
     "\t\"l\": [\n"
     "\t\t{ },\n"
     "\t\t{ }\n"
     "\t]\n"
     "}"},
    {"IndexEntersElementOtherSegmentsAppend",
     [](TJsonNode& r) {
         TJsonNode* l = r.Add("l", nkArray);
         l->Add(nkNumber, "", "10");
         TJsonNode* second = l->Add(nkNumber, "", "11");
         // With elements 0 and 1 present, "1" is an index that exists and is entered. "5" lies
         // past the end and "x" is no index, so both append and get the next free indexes, 2 and
         // 3. No gap is filled up to 5.
         EXPECT_EQ(l->Force("1"), second);
         EXPECT_EQ(l->Force("5")->Name(), "2");
         EXPECT_EQ(l->Force("x")->Name(), "3");
     },
     "{\n"
     "\t\"l\": [\n"
     "\t\t10,\n"
     "\t\t11,\n"
     "\t\t{ },\n"
     "\t\t{ }\n"
     "\t]\n"
     "}"},
    {"EntersValueUnchanged",
     [](TJsonNode& r) {
         TJsonNode* n = r.Add(nkNumber, "n", "5");
         // The path ends at the number, so nothing needs a container there and the value stays.
         EXPECT_EQ(r.Force("n"), n);
         EXPECT_EQ(n->Kind(), nkNumber);
     },
     "{\n"
     "\t\"n\": 5\n"
     "}"},
    {"NamedSegmentThroughValueMakesObject",
     [](TJsonNode& r) {
         r.Add(nkNumber, "n", "5");
         // Here the path goes on below the number, so "n" has to become a container and loses its
         // 5. A named segment makes it an object.
         r.Force("n/x");
     },
     "{\n"
     "\t\"n\": {\n"
     "\t\t\"x\": { }\n"
     "\t}\n"
     "}"},
    {"EmptySegmentThroughValueMakesArray",
     [](TJsonNode& r) {
         r.Add(nkNumber, "n", "5");
         // After "n" comes an empty segment, which turns the number into an array and appends one
         // element. The last slash only ends that segment and adds nothing.
         r.Force("n//");
     },
     "{\n"
     "\t\"n\": [\n"
     "\t\t{ }\n"
     "\t]\n"
     "}"},
    {"SegmentsWrittenAlikeAreOneMember",
     [](TJsonNode& r) {
         TJsonNode* x = r.Force("caf\xE9/\x80x");
         // Byte 0x80 is the euro sign in Windows-1252, E2 82 AC in UTF-8, so both paths name the
         // same two nodes.
         EXPECT_EQ(r.Force("caf\xC3\xA9/\xE2\x82\xACx"), x);
         EXPECT_EQ(r.Child("caf\xC3\xA9")->Child("\x80x"), x);
     },
     "{\n"
     "\t\"caf\xC3\xA9\": {\n"
     "\t\t\"\xE2\x82\xACx\": { }\n"
     "\t}\n"
     "}"},
    {"PathEndsAtZeroByte", [](TJsonNode& r) { EXPECT_EQ(r.Force("a\0b"s), r.Force("a")); },
     "{\n"
     "\t\"a\": { }\n"
     "}"},
};
INSTANTIATE_TEST_SUITE_P(Force, NodeBuildTest, testing::ValuesIn(kForce), RowName());

const BuildCase kKindChanges[] = {
    {"ClearRootKeepsObject",
     [](TJsonNode& r) {
         r.Force("a/b");
         // Releases the children but keeps the kind, so the root prints as an empty object.
         r.Clear();
         EXPECT_EQ(r.Child("a"), nullptr);
     },
     "{ }"},
    {"ClearKeepsArrayAndValue",
     [](TJsonNode& r) {
         TJsonNode* l = r.Add("l", nkArray);
         l->Add();
         l->Clear();
         EXPECT_EQ(l->Add()->Name(), "0"); // indexes start again after Clear
         // A value has no children to release, and Clear leaves its text alone.
         r.Add(nkString, "s", R"("v")")->Clear();
     },
     "{\n"
     "\t\"l\": [\n"
     "\t\t{ }\n"
     "\t],\n"
     "\t\"s\": \"v\"\n"
     "}"},
    {"GetAsArrayOnObjectReleasesMembers",
     [](TJsonNode& r) {
         TJsonNode* o = r.Force("o");
         o->Add(nkNumber, "x", "1");
         // The conversion happens in place: a pointer to the node stays good, while pointers to
         // its former members do not.
         EXPECT_EQ(o->GetAsArray(), o);
     },
     "{\n"
     "\t\"o\": [ ]\n"
     "}"},
    {"GetAsArrayOnArrayKeepsElements",
     [](TJsonNode& r) { r.Add("l", nkArray)->Add(nkNull, "", "")->Parent()->GetAsArray(); },
     "{\n"
     "\t\"l\": [\n"
     "\t\tnull\n"
     "\t]\n"
     "}"},
    {"GetAsObjectOnValueDropsValue", [](TJsonNode& r) { r.Add(nkNumber, "n", "5")->GetAsObject(); },
     "{\n"
     "\t\"n\": { }\n"
     "}"},
    {"GetAsObjectOnArrayReleasesElements",
     [](TJsonNode& r) {
         TJsonNode* l = r.Add("l", nkArray);
         l->Add();
         // Going from array to object also drops the elements. They are not turned into members
         // named by their indexes.
         l->GetAsObject();
     },
     "{\n"
     "\t\"l\": { }\n"
     "}"},
    {"GetAsObjectOnObjectKeepsMembers", [](TJsonNode& r) { r.Force("o/x")->Parent()->GetAsObject(); },
     "{\n"
     "\t\"o\": {\n"
     "\t\t\"x\": { }\n"
     "\t}\n"
     "}"},
    {"GetAsArrayOnRoot",
     [](TJsonNode& r) {
         r.Add(nkNumber, "a", "1");
         // A root may change between object and array. Value kinds are what it refuses, as
         // RootSetterTest shows.
         EXPECT_EQ(r.GetAsArray(), &r);
     },
     "[ ]"},
    {"SetAsBoolean",
     [](TJsonNode& r) {
         // Force makes "t" an empty object first, and the setter then replaces that with the
         // value.
         r.Force("t")->SetAsBoolean(true);
         r.Force("f")->SetAsBoolean(false);
     },
     "{\n"
     "\t\"t\": true,\n"
     "\t\"f\": false\n"
     "}"},
    {"SetAsStringEncodes", [](TJsonNode& r) { r.Force("s")->SetAsString("a\"b"); },
     "{\n"
     "\t\"s\": \"a\\\"b\"\n"
     "}"},
    {"SetterOverContainerReleasesChildren",
     [](TJsonNode& r) {
         TJsonNode* o = r.Force("o");
         o->Add(nkNumber, "x", "1");
         // The setter has to release "x" as well as change the kind, or Count and Child would
         // still show it.
         o->SetAsString("v");
         EXPECT_EQ(o->Kind(), nkString);
         EXPECT_EQ(o->Count(), 0u);
         EXPECT_EQ(o->Child("x"), nullptr);
     },
     "{\n"
     "\t\"o\": \"v\"\n"
     "}"},
    {"SetAgainKeepsFirstPosition",
     [](TJsonNode& r) {
         r.Force("a")->SetAsNumber(1);
         r.Force("b")->SetAsBoolean(true);
         // The repeated Force finds the first "a", so the new value prints ahead of "b".
         r.Force("a")->SetAsString("x");
     },
     "{\n"
     "\t\"a\": \"x\",\n"
     "\t\"b\": true\n"
     "}"},
    {"SetAsNumberOnArrayElement",
     [](TJsonNode& r) {
         TJsonNode* l = r.Force("l");
         // The first Add turns the object made by Force into an array. Each Add returns an empty
         // object, which the setter turns into a value in its place.
         l->Add()->SetAsNumber(1);
         l->Add()->SetAsBoolean(false);
     },
     "{\n"
     "\t\"l\": [\n"
     "\t\t1,\n"
     "\t\tfalse\n"
     "\t]\n"
     "}"},
};
INSTANTIATE_TEST_SUITE_P(KindChanges, NodeBuildTest, testing::ValuesIn(kKindChanges), RowName());

TEST(NodeTest, NewRootIsEmptyObject)
{
    TJsonNode root;
    EXPECT_EQ(root.Kind(), nkObject);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(root.Name(), "");
    EXPECT_EQ(root.Count(), 0u);
    // Child only looks: unlike Force(""), it must not create the member with the empty name.
    EXPECT_EQ(root.Child(""), nullptr);
}

TEST(NodeTest, ChildOnObjectMatchesWholeNameBytes)
{
    TJsonNode root;
    TJsonNode* a = root.Add(nkNumber, "a", "1");
    TJsonNode* upper = root.Add(nkNumber, "A", "2");
    TJsonNode* empty = root.Add(nkNumber, "", "3");
    TJsonNode* ab = root.Add(nkNumber, "ab", "4");

    EXPECT_EQ(root.Child("a"), a);
    EXPECT_EQ(root.Child("A"), upper);
    EXPECT_EQ(root.Child(""), empty);
    EXPECT_EQ(root.Child("ab"), ab);
    EXPECT_EQ(root.Child("b"), nullptr);
    // The zero byte counts as part of the name here, so this is not "a". In a path given to Force
    // the same byte ends the text.
    EXPECT_EQ(root.Child("a\0"s), nullptr);
    EXPECT_EQ(a->Child(""), nullptr); // a value node shows no children
}

TEST(NodeTest, ChildOnArrayTakesOnlyValidIndexes)
{
    TJsonNode root;
    TJsonNode* l = root.Add("l", nkArray);
    TJsonNode* e0 = l->Add(nkNumber, "", "0");
    l->Add(nkNumber, "", "1");
    TJsonNode* e2 = l->Add(nkNumber, "", "2");

    EXPECT_EQ(l->Child("0"), e0);
    EXPECT_EQ(l->Child("2"), e2);
    // "1x" starts with a valid index, so the whole text has to be checked. "4294967297" is 2^32 +
    // 1 and would wrongly find element 1 if cut to 32 bits. The last number doesn't fit in 64 bits
    // either.
    for (const char* none : {"3", "-1", "x", "", "1x", "4294967297", "99999999999999999999"}) {
        EXPECT_EQ(l->Child(none), nullptr) << '"' << none << '"';
    }
}

TEST(NodeTest, ElementsAreNamedByTheirIndexAndOwnedByTheirParent)
{
    TJsonNode root;
    TJsonNode* l = root.Add("l", nkArray);
    for (const char* index : {"0", "1", "2"}) {
        TJsonNode* e = l->Add();
        EXPECT_EQ(e->Name(), index);
        EXPECT_EQ(e->Parent(), l);
    }
    EXPECT_EQ(l->Count(), 3u);
}

// Each setter refuses a root and leaves the tree as it was.
struct RootSetterCase
{
    std::string Name;
    std::function<void(TJsonNode&)> Set;
};

class RootSetterTest : public testing::TestWithParam<RootSetterCase>
{
};

TEST_P(RootSetterTest, RefusesObjectRoot)
{
    TJsonNode root;
    // Gives the root some depth, so that a setter which released children before throwing would
    // change the printed text.
    root.Force("a/b")->SetAsNumber(1);
    const std::string before = root.GetValue();

    EXPECT_THAT([&] { GetParam().Set(root); }, ThrowsWith<EJsonException>(SRootNodeKind));
    EXPECT_EQ(root.Kind(), nkObject);
    EXPECT_EQ(root.GetValue(), before);
}

TEST_P(RootSetterTest, RefusesArrayRoot)
{
    TJsonNode root;
    // The unnamed Add is what makes this root an array.
    root.Add()->SetAsString("x");
    const std::string before = root.GetValue();

    EXPECT_THAT([&] { GetParam().Set(root); }, ThrowsWith<EJsonException>(SRootNodeKind));
    EXPECT_EQ(root.Kind(), nkArray);
    EXPECT_EQ(root.GetValue(), before);
}

const RootSetterCase kRootSetters[] = {
    {"SetAsBoolean", [](TJsonNode& n) { n.SetAsBoolean(true); }},
    {"SetAsString", [](TJsonNode& n) { n.SetAsString("x"); }},
    {"SetAsNumber", [](TJsonNode& n) { n.SetAsNumber(1); }},
};
INSTANTIATE_TEST_SUITE_P(Setters, RootSetterTest, testing::ValuesIn(kRootSetters), RowName());

struct NumberCase
{
    std::string Name;
    double Value;
    std::string Expected;
};

class SetAsNumberTest : public testing::TestWithParam<NumberCase>
{
};

TEST_P(SetAsNumberTest, StoresGeneralFormat)
{
    TJsonNode root;
    TJsonNode* n = root.Force("n");
    n->SetAsNumber(GetParam().Value);
    EXPECT_EQ(n->Kind(), nkNumber);
    EXPECT_EQ(n->GetValue(), GetParam().Expected);
}

// The text has at most fifteen significant digits and no trailing zeros. 0.1 + 0.2 is
// 0.30000000000000004 at seventeen digits and becomes 0.3, and two thirds has its last digit
// rounded up to 7. 123456789012345 uses all fifteen and must still print without an exponent.
const NumberCase kNumbers[] = {
    {"One", 1, "1"},
    {"Zero", 0, "0"},
    {"Hundred", 100, "100"},
    {"NegativeFraction", -1.5, "-1.5"},
    {"FifteenDigits", 123456789012345, "123456789012345"},
    {"RoundsToFifteenDigits", 0.1 + 0.2, "0.3"},
    {"Third", 1.0 / 3, "0.333333333333333"},
    {"TwoThirds", 2.0 / 3, "0.666666666666667"},
};
INSTANTIATE_TEST_SUITE_P(Values, SetAsNumberTest, testing::ValuesIn(kNumbers), RowName());

// Switches the process (C and C++ global) to a locale whose decimal point is a comma, and back.
class TCommaLocale
{
public:
    // The C locale name is copied into a string because a later setlocale call may overwrite the
    // text it points to. Both old settings are taken here, before the loop changes anything.
    TCommaLocale() : FSavedC(std::setlocale(LC_ALL, nullptr)), FSavedCpp()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8",
                                 "de_DE", "fr_FR"}) {
            try {
                // The std::locale constructor throws when the name isn't installed. That happens
                // before the global locale is touched, so the loop can go on to the next name.
                std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                continue;
            }
            std::setlocale(LC_ALL, name);
            // A name that loads is not enough: its decimal point is checked too, and the next name
            // is tried if it isn't a comma.
            if (std::string(std::localeconv()->decimal_point) == ",") {
                FName = name;
                // Returns with the locale still switched. The destructor undoes it.
                return;
            }
        }
        // No name gave a comma, but one may have loaded, so the old locale is put back now. FName
        // stays empty to tell the test.
        Restore();
    }
    ~TCommaLocale() { Restore(); }
    const std::string& Name() const { return FName; }

private:
    void Restore()
    {
        // This order matters: setting a named C++ locale also sets the C one, so the saved C
        // locale has to come last to win.
        std::locale::global(FSavedCpp);
        std::setlocale(LC_ALL, FSavedC.c_str());
    }

    std::string FSavedC;
    std::locale FSavedCpp;
    std::string FName;
};

TEST(SetAsNumberLocaleTest, DecimalPointIsDotUnderCommaLocale)
{
    TCommaLocale locale;
    // Under a locale with a decimal dot the checks below would pass without proving anything, so
    // the test is skipped.
    if (locale.Name().empty()) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }

    TJsonNode root;
    root.Force("one")->SetAsNumber(1);
    root.Force("half")->SetAsNumber(1.5);
    // Seven digits before the point would also show a thousands separator taken from the locale.
    root.Force("big")->SetAsNumber(1234567.25);
    EXPECT_EQ(root.GetValue(), "{\n"
                               "\t\"one\": 1,\n"
                               "\t\"half\": 1.5,\n"
                               "\t\"big\": 1234567.25\n"
                               "}")
        << "locale " << locale.Name();
}

} // namespace
