// Saving and reading through the file helper: UTF-8 paths, the temporary file's name and its
// leftovers, the replaced file's rights.

#include "fileio.h"
#include "jsondoc.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "jsondoc_test_support.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder of its own for each test, removed with everything in it.
class FileTest : public testing::Test
{
protected:
    // The tests compare saved bytes with this tree's own text from GetValue, so they don't depend
    // on how the text form lays it out. The name holds a two-byte UTF-8 character.
    void SetUp() override
    {
        FDoc.Force("deviceInstance")->SetAsString("4194302");
        FDoc.Force("name")->SetAsString("Caf\xC3\xA9");
    }

    // The path of Name in the scratch folder, as UTF-8.
    std::string PathOf(const std::string& Name) const { return Utf8FromPath(FDir) + "/" + Name; }
    // Goes through PathFromUtf8 because on Windows a filesystem path built straight from a narrow
    // string is read in the active code page, not as UTF-8.
    static std::string Read(const std::string& Path) { return testsupport::ReadBytes(PathFromUtf8(Path)); }
    static void Write(const std::string& Path, const std::string& Bytes)
    {
        testsupport::WriteBytes(PathFromUtf8(Path), Bytes);
    }
    // Names (UTF-8) of everything in a folder, sorted: shows any temporary file left behind.
    static std::vector<std::string> Entries(const fs::path& Folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder)) {
            names.push_back(Utf8FromPath(entry.path().filename()));
        }
        // A directory iterator gives entries in no specified order, so they are sorted to compare
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before FDir, which is initialised from its path.
    const testsupport::TempFolder FFolder;
    const fs::path FDir = FFolder.Path();
    TJsonNode FDoc;
};

TEST_F(FileTest, SavesAndReadsUnderNonAsciiPath)
{
    // Characters of two, three and four UTF-8 bytes; the last one needs a surrogate pair in
    // UTF-16.
    const std::string folder = PathOf("J\xC3\xBCrgen \xCE\xA9\xD0\x96\xE6\x97\xA5\xF0\x9F\x98\x80");
    fs::create_directory(PathFromUtf8(folder));
    const std::string target = folder + "/conversion \xC3\xA9t\xC3\xA9.JSON";

    FDoc.SaveToFile(target);

    EXPECT_TRUE(IsExistingFile(target));
    EXPECT_FALSE(IsExistingFile(folder));
    std::FILE* file = OpenFileForReading(target);
    ASSERT_NE(file, nullptr);
    // One byte more than expected, so a file that is too long also fails the comparison; the
    // resize then cuts the buffer to what was really read.
    std::string bytes(FDoc.GetValue().size() + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    EXPECT_EQ(bytes, FDoc.GetValue());
    EXPECT_EQ(Entries(PathFromUtf8(folder)), std::vector<std::string>{"conversion \xC3\xA9t\xC3\xA9.JSON"});
}

TEST_F(FileTest, ErrorsNameTheNonAsciiPath)
{
    // The folder in this path is never created, hence ENOENT.
    const std::string target = PathOf("fehlt \xC3\xBC/out.JSON");
    EXPECT_THAT([&] { FDoc.SaveToFile(target); },
                ThrowsWith<EFileError>("Unable to create file \"" + target + "\": " + OsErrorText(ENOENT)));
    EXPECT_EQ(OpenFileForReading(target), nullptr);
}

TEST_F(FileTest, CreateNewFileRefusesAnExistingFile)
{
    const std::string path = PathOf("held");
    Write(path, "earlier");
    // Cleared first, so that EEXIST below can only come from this call.
    errno = 0;
    EXPECT_EQ(CreateNewFile(path), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Read(path), "earlier");
}

TEST_F(FileTest, LongestTargetNamesSave)
{
    // 255 bytes is the usual limit for one file name, so a temporary name made by adding to the
    // target's name would not fit.
    for (const std::size_t length : {215, 255}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        Write(PathOf(name), "earlier");
        FDoc.SaveToFile(PathOf(name));
        EXPECT_EQ(Read(PathOf(name)), FDoc.GetValue());
        EXPECT_EQ(Entries(FDir), std::vector<std::string>{name});
        // Removed so that the next length again finds its own file alone in the folder.
        fs::remove(FDir / name);
    }
}

#ifndef _WIN32

// The name a save of process ProcessId gives its temporary file, with the random part fixed.
std::string TemporaryNameOf(std::uint32_t ProcessId)
{
    // A 32-bit id takes at most 8 hex digits, so the buffer has room to spare.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(ProcessId));
    std::string name = std::string(".kv") + digits + ".";
    // Pads to 16 bytes in all: id 4660 gives ".kv1234.", then eight 'a'. The longest id makes 12
    // bytes before padding, so the subtraction cannot wrap.
    return name + std::string(16 - name.size(), 'a');
}

// The id of a process that has ended and been reaped.
std::uint32_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0) {
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent,
        // which would print test output twice.
        _exit(0);
    }
    // Until it is reaped, an ended child remains a zombie whose id still counts as existing.
    waitpid(child, nullptr, 0);
    return static_cast<std::uint32_t>(child);
}

TEST_F(FileTest, SaveRemovesOnlyLeftoversOfEndedProcesses)
{
    const std::uint32_t ended = EndedProcessId();
    struct Entry
    {
        const char* Why;
        std::string Name;
        bool Kept;
        bool Folder = false;
    };
    const std::string leftover = TemporaryNameOf(ended);
    // Each kept row differs from a removable leftover in one respect: the process still lives, the
    // length, the case of a digit, the prefix, or being a folder.
    const std::vector<Entry> entries = {
        {"an ended process's temporary file", leftover, false},
        {"a living process's temporary file", TemporaryNameOf(static_cast<std::uint32_t>(getppid())), true},
        {"this process's temporary file", TemporaryNameOf(CurrentProcessId()), true},
        {"one byte longer", leftover + "a", true},
        {"upper-case digits", leftover.substr(0, 15) + "A", true},
        {"another prefix", ".kw" + leftover.substr(3), true},
        {"a folder, no file", TemporaryNameOf(EndedProcessId()), true, true},
    };
    // The save itself adds the target, so it belongs to the expected entries.
    std::vector<std::string> kept = {"out.JSON"};
    for (const Entry& entry : entries) {
        if (entry.Folder) {
            fs::create_directory(FDir / entry.Name);
        } else {
            Write(PathOf(entry.Name), "partial");
        }
        if (entry.Kept) {
            kept.push_back(entry.Name);
        }
    }
    std::sort(kept.begin(), kept.end());

    FDoc.SaveToFile(PathOf("out.JSON"));

    EXPECT_EQ(Entries(FDir), kept);
    EXPECT_EQ(Read(PathOf("out.JSON")), FDoc.GetValue());
}

TEST_F(FileTest, ReplacedFileKeepsItsPermissionBits)
{
    for (const mode_t mode : {0600, 0640, 0754}) {
        SCOPED_TRACE(mode);
        const std::string target = PathOf("out.JSON");
        Write(target, "earlier");
        // Set by chmod after writing, as the umask would alter bits asked for at creation.
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        FDoc.SaveToFile(target);
        struct stat info = {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        // Drops the file type bits and keeps the set-id and sticky bits: 0100640 becomes 0640.
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(Read(target), FDoc.GetValue());
    }
}

#else

TEST_F(FileTest, SaveRemovesOnlyLeftoversOfEndedProcesses)
{
    // The same test name exists on both platforms, so here it is reported as skipped rather than
    // missing.
    GTEST_SKIP() << "needs fork to make a process that has ended";
}

TEST_F(FileTest, ReplacedFileKeepsItsPermissionBits)
{
    GTEST_SKIP() << "Windows files have no POSIX permission bits";
}

#endif

} // namespace
