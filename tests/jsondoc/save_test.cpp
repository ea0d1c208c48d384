/*
 * Tests saving a TJsonNode tree to a file or a stream. The fixture sets up a temporary folder and
 * a small document; after a successful save the tests compare the bytes with GetValue() or look at
 * the permissions, and list the folder to catch leftovers. The failure tests make opening or
 * writing fail and expect an EFileError with the system's reason, an earlier file untouched and no
 * partial one.
 */
#include "jsondoc.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "jsondoc_test_support.h"

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The resource limits that make opening or writing fail here exist on POSIX systems only.
constexpr const char* kNoResourceLimits = "Windows has no resource limits to make an open or a write fail";

class SaveToFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FTarget = (FDir / "conversion202401021530.JSON").string();

        FDoc.Force("deviceInstance")->SetAsString("4194302");
        // The bytes C3 A9 are one UTF-8 letter, so the file comparisons reach beyond ASCII.
        FDoc.Force("variables")->Add()->Force("name")->SetAsString("Level \xC3\xA9");
    }
    // Names of everything in the folder, sorted: shows any temporary file left behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(FDir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> TargetOnly() const { return {fs::path(FTarget).filename().string()}; }
    // A document far larger than the file size limit used below.
    void MakeLarge() { FDoc.Force("blob")->SetAsString(std::string(256 * 1024, 'x')); }

    // Must stay declared before FDir: members are initialised in this order, and FDir takes its
    // path from here.
    const testsupport::TempFolder FFolder;
    const fs::path FDir = FFolder.Path();
    std::string FTarget;
    TJsonNode FDoc;
};

TEST_F(SaveToFileTest, WritesExactlyTheTextForm)
{
    FDoc.SaveToFile(FTarget);
    EXPECT_EQ(ReadBytes(FTarget), FDoc.GetValue());
    EXPECT_EQ(Entries(), TargetOnly());
}

TEST_F(SaveToFileTest, ReplacesLongerExistingFile)
{
    // The old content, 10,005 bytes, is longer than the new text, so overwriting without cutting
    // the file would leave a tail.
    WriteBytes(FTarget, "\xEF\xBB\xBF" + std::string(10000, 'z') + "\r\n");
    FDoc.SaveToFile(FTarget);
    EXPECT_EQ(ReadBytes(FTarget), FDoc.GetValue());
    EXPECT_EQ(Entries(), TargetOnly());
}

TEST_F(SaveToFileTest, NewFileGetsTheUsualPermissions)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows files have no POSIX permission bits";
#else
    // umask() can only be read by setting it, so the old mask is put back at once. With a mask of
    // 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    FDoc.SaveToFile(FTarget);
    struct stat info = {};
    ASSERT_EQ(stat(FTarget.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
#endif
}

TEST_F(SaveToFileTest, BareFileNameSavesInCurrentFolder)
{
    // The current folder belongs to the whole process, so it is put back before the checks.
    const fs::path previous = fs::current_path();
    fs::current_path(FDir);
    FDoc.SaveToFile("out.json");
    fs::current_path(previous);

    EXPECT_EQ(ReadBytes(FDir / "out.json"), FDoc.GetValue());
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.json"});
}

TEST_F(SaveToFileTest, SaveToStreamWritesTheTextForm)
{
    std::ostringstream out;
    FDoc.SaveToStream(out);
    EXPECT_EQ(out.str(), FDoc.GetValue());
}

TEST_F(SaveToFileTest, MissingFolderGivesCreateError)
{
    // The message must name the path as the caller gave it, and the empty listing shows that the
    // missing folder is not created.
    const std::string target = (FDir / "missing" / "out.json").string();
    EXPECT_THAT([&] { FDoc.SaveToFile(target); },
                ThrowsWith<EFileError>("Unable to create file \"" + target + "\": " + std::strerror(ENOENT)));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SaveToFileTest, CreateFailureLeavesExistingFile)
{
#if defined(_WIN32)
    GTEST_SKIP() << kNoResourceLimits;
#else
    WriteBytes(FTarget, "earlier document");
    EXPECT_THAT(
        [&] {
            // The limit object lives only inside the lambda, because ReadBytes and Entries below
            // need to open files again.
            TSoftLimit noFiles(RLIMIT_NOFILE, 0); // every open fails with EMFILE, even for root
            FDoc.SaveToFile(FTarget);
        },
        ThrowsWith<EFileError>("Unable to create file \"" + FTarget + "\": " + std::strerror(EMFILE)));
    EXPECT_EQ(ReadBytes(FTarget), "earlier document");
    EXPECT_EQ(Entries(), TargetOnly());
#endif
}

TEST_F(SaveToFileTest, WriteFailureLeavesExistingFile)
{
#if defined(_WIN32)
    GTEST_SKIP() << kNoResourceLimits;
#else
    WriteBytes(FTarget, "earlier document");
    MakeLarge();
    EXPECT_THAT(
        [&] {
            // The text of over 256 KiB crosses 4096 bytes, so the failure comes while writing,
            // after the open has succeeded.
            TFileSizeLimit limit(4096);
            FDoc.SaveToFile(FTarget);
        },
        ThrowsWith<EFileError>("Unable to write file \"" + FTarget + "\": " + std::strerror(EFBIG)));
    EXPECT_EQ(ReadBytes(FTarget), "earlier document");
    EXPECT_EQ(Entries(), TargetOnly());
#endif
}

TEST_F(SaveToFileTest, WriteFailureLeavesNoFile)
{
#if defined(_WIN32)
    GTEST_SKIP() << kNoResourceLimits;
#else
    // With no earlier file, an empty folder proves that neither the target nor a partial file
    // stays.
    MakeLarge();
    EXPECT_THAT(
        [&] {
            TFileSizeLimit limit(4096);
            FDoc.SaveToFile(FTarget);
        },
        ThrowsWith<EFileError>("Unable to write file \"" + FTarget + "\": " + std::strerror(EFBIG)));
    EXPECT_TRUE(Entries().empty());
#endif
}

} // namespace
