// Saving and reading through the file layer: UTF-8 paths, the temporary file's name and its
// leftovers, the replaced file's rights.

#include "fileio.h"
#include "save.h"

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <ext/stdio_sync_filebuf.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder of its own for each test, removed with everything in it.
class FileTest : public testing::Test
{
protected:
    // The path of Name in the scratch folder, as UTF-8.
    std::string PathOf(const std::string& name) const { return Utf8FromPath(FDir) + "/" + name; }
    static std::string Read(const std::string& path) { return testsupport::ReadBytes(PathFromUtf8(path)); }
    static void Write(const std::string& path, const std::string& bytes)
    {
        testsupport::WriteBytes(PathFromUtf8(path), bytes);
    }
    // Names (UTF-8) of everything in a folder, sorted: shows any temporary file left behind.
    static std::vector<std::string> Entries(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(Utf8FromPath(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const testsupport::TempFolder FFolder;
    const fs::path FDir = FFolder.Path();
    // A small document, with a letter outside ASCII.
    const std::string FText = "{\n\t\"deviceInstance\": \"4194302\",\n\t\"name\": \"Caf\xC3\xA9\"\n}";
};

TEST_F(FileTest, SavesAndReadsUnderNonAsciiPath)
{
    const std::string folder = PathOf("J\xC3\xBCrgen \xCE\xA9\xD0\x96\xE6\x97\xA5\xF0\x9F\x98\x80");
    fs::create_directory(PathFromUtf8(folder));
    const std::string target = folder + "/conversion \xC3\xA9t\xC3\xA9.JSON";

    SaveTextToFile(target, FText);

    EXPECT_TRUE(IsExistingFile(target));
    EXPECT_FALSE(IsExistingFile(folder));
    std::FILE* file = OpenFileForReading(target);
    ASSERT_NE(file, nullptr);
    std::string bytes(FText.size() + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    EXPECT_EQ(bytes, FText);
    EXPECT_EQ(Entries(PathFromUtf8(folder)), std::vector<std::string>{"conversion \xC3\xA9t\xC3\xA9.JSON"});
}

TEST_F(FileTest, ErrorsNameTheNonAsciiPath)
{
    const std::string target = PathOf("fehlt \xC3\xBC/out.JSON");
    EXPECT_THAT([&] { SaveTextToFile(target, FText); },
                testing::ThrowsMessage<EFileError>(
                    testing::StrEq("Unable to create file \"" + target + "\": " + OsErrorText(ENOENT))));
    EXPECT_EQ(OpenFileForReading(target), nullptr);
}

struct FileKeyCase
{
    std::string Name;
    std::vector<std::string> Files; // made in the scratch folder first (a name ending in "/": a folder)
    std::string First;              // in the scratch folder
    std::string Second;
    bool SameOnWindows; // Windows' file systems ignore letter case
    bool SameOnPosix;
};

class FileKeyTest : public FileTest, public testing::WithParamInterface<FileKeyCase>
{
};

// Two paths share a key exactly when they name one file as the file system tells files apart,
// whether the file exists yet or not.
TEST_P(FileKeyTest, IsSharedExactlyByPathsOfOneFile)
{
    for (const std::string& file : GetParam().Files) {
        if (file.ends_with("/")) {
            fs::create_directories(PathFromUtf8(PathOf(file)));
        } else {
            Write(PathOf(file), "x");
        }
    }
#ifdef _WIN32
    const bool same = GetParam().SameOnWindows;
#else
    const bool same = GetParam().SameOnPosix;
#endif
    EXPECT_EQ(FileKey(PathOf(GetParam().First)) == FileKey(PathOf(GetParam().Second)), same);
}

const FileKeyCase kFileKeyCases[] = {
    {"LetterCaseOfANewName", {"out/"}, "out/Site.json", "out/site.json", true, false},
    {"LetterCaseOfAFolder", {"out/"}, "OUT/site.json", "out/site.json", true, false},
    {"LetterCaseBeyondAscii", {}, "Caf\xC3\xA9.json", "CAF\xC3\x89.json", true, false},
    {"OtherSpellingOfANewName", {"out/"}, "out/./x/../site.json", "out/site.json", true, true},
    {"OtherSpellingOfAnExistingFile", {"out/", "out/site.json"}, "out/../out/site.json", "out/site.json", true, true},
    {"TwoExistingFiles", {"a.json", "b.json"}, "a.json", "b.json", false, false},
    {"AnExistingAndANewFile", {"a.json"}, "a.json", "b.json", false, false},
};
INSTANTIATE_TEST_SUITE_P(Paths, FileKeyTest, testing::ValuesIn(kFileKeyCases), testsupport::RowName());

// A file read through a stream has the identity of its path, under another name too (a hard link);
// a folder has none.
TEST_F(FileTest, AnOpenFileIsKnownByItsIdentity)
{
    const std::string path = PathOf("hall_EDE.csv");
    Write(path, "x");
    fs::create_hard_link(PathFromUtf8(path), PathFromUtf8(PathOf("link_EDE.csv")));
    std::FILE* file = OpenFileForReading(path);
    ASSERT_NE(file, nullptr);
    const std::optional<TFileIdentity> identity = RegularFileIdentity(file);
    std::fclose(file);

    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(RegularFileIdentity(PathOf("link_EDE.csv")), identity);
    EXPECT_TRUE(IsSameFile(PathOf("link_EDE.csv"), path));
    EXPECT_EQ(FileKey(PathOf("link_EDE.csv")), FileKey(path));
    EXPECT_EQ(RegularFileIdentity(Utf8FromPath(FDir)), std::nullopt);
}

// A device is written into, anything else saved as a file: what names no file yet, a regular file
// and a folder (whose save then fails).
TEST_F(FileTest, DevicesAreToldFromFilesAndFolders)
{
    Write(PathOf("a.json"), "x");
#ifdef _WIN32
    EXPECT_TRUE(IsDeviceOrPipe("NUL"));
#else
    EXPECT_TRUE(IsDeviceOrPipe("/dev/null"));
#endif
    EXPECT_FALSE(IsDeviceOrPipe(PathOf("a.json")));
    EXPECT_FALSE(IsDeviceOrPipe(PathOf("missing.json")));
    EXPECT_FALSE(IsDeviceOrPipe(Utf8FromPath(FDir)));
}

TEST_F(FileTest, CreateNewFileRefusesAnExistingFile)
{
    const std::string path = PathOf("held");
    Write(path, "earlier");
    errno = 0;
    EXPECT_EQ(CreateNewFile(path), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Read(path), "earlier");
}

TEST_F(FileTest, LongestTargetNamesSave)
{
    for (const std::size_t length : {215, 255}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        Write(PathOf(name), "earlier");
        SaveTextToFile(PathOf(name), FText);
        EXPECT_EQ(Read(PathOf(name)), FText);
        EXPECT_EQ(Entries(FDir), std::vector<std::string>{name});
        fs::remove(FDir / name);
    }
}

// The three ways a whole document reaches a file or a device, each handed 2 GiB and a few bytes
// more: the Windows runtime fails a single write from 2^31 bytes, where every byte must arrive.
struct TBigWriter
{
    const char* Name;
    // Writes Bytes to File; true when every byte was taken.
    bool (*Write)(std::FILE* file, std::string_view bytes);
};

const TBigWriter kBigWriters[] = {
    {"WriteInPieces", [](std::FILE* file, std::string_view bytes) { return WriteInPieces(file, bytes) == 0; }},
    {"FileSink",
     [](std::FILE* file, std::string_view bytes) {
         TFileSink sink(file);
         sink.Put(bytes);
         sink.Flush();
         return sink.Error() == 0;
     }},
    // std::cout on a FILE*, as the C++ library sets it up: each write is one fwrite.
    {"StandardOutputStream",
     [](std::FILE* file, std::string_view bytes) {
         __gnu_cxx::stdio_sync_filebuf<char> buffer(file);
         std::ostream out(&buffer);
         return static_cast<bool>(WriteInPieces(out, bytes).flush());
     }},
};

class BigWriteTest : public testing::TestWithParam<TBigWriter>
{
};
using testsupport::PrintTo;

// Into the null device, which takes any count at once and costs no disk. The buffer is never
// touched, so its pages cost no memory either.
TEST_P(BigWriteTest, WritesTwoGibibytesAndMore)
{
#ifdef _WIN32
    const char* nullDevice = "NUL";
#else
    const char* nullDevice = "/dev/null";
#endif
    constexpr std::size_t size = (std::size_t{1} << 31) + 5;
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::FILE* file = std::fopen(nullDevice, "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(GetParam().Write(file, std::string_view(bytes.get(), size)));
    EXPECT_EQ(std::fclose(file), 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, BigWriteTest, testing::ValuesIn(kBigWriters), testsupport::RowName());

// A save into a drive too small for the document, on a file system of its own that ctest's fixture
// mounts (a tmpfs of 64 KiB; on Windows a drive letter of the wine prefix names it) and names in
// KORVALINE_SMALL_DRIVE. The failure is worded as the system words a full disk, whether the disk
// fills during the save or was full before it, and the drive holds no temporary file after it.
struct TSmallDriveCase
{
    const char* Name;
    bool FullBefore; // the drive filled by another file before the save starts
};

const TSmallDriveCase kSmallDriveCases[] = {
    {"FillsDuringTheSave", false},
    {"FullBeforeTheSave", true},
};

class SmallDriveTest : public testing::TestWithParam<TSmallDriveCase>
{
};

TEST_P(SmallDriveTest, SaysTheDiskIsFull)
{
    const char* drive = std::getenv("KORVALINE_SMALL_DRIVE");
    if (drive == nullptr || *drive == '\0') {
        GTEST_SKIP() << "no small drive: KORVALINE_SMALL_DRIVE names none (ctest's fixture mounts one, as root)";
    }
    const std::string folder(drive);
    std::error_code error;
    const fs::space_info space = fs::space(PathFromUtf8(folder + "/"), error);
    if (error || space.capacity > (std::uintmax_t{1} << 20)) {
        GTEST_SKIP() << drive << " is no small drive of its own (mounting one needs root)";
    }
    const std::string filler = folder + "/filler";
    if (GetParam().FullBefore) {
        std::FILE* file = std::fopen(filler.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::string block(4096, 'f');
        while (WriteInPieces(file, block) == 0) {
        }
        std::fclose(file);
    }
    const std::string target = folder + "/conversion.JSON";
    // Larger than the drive and than the save's buffer: the disk fills in the middle of a write.
    const std::string text(static_cast<std::size_t>(space.capacity) + 3 * TFileSink::kCapacity, 'x');

    EXPECT_THAT([&] { SaveTextToFile(target, text); },
                testing::ThrowsMessage<EFileError>(
                    testing::StrEq("Unable to write file \"" + target + "\": " + OsErrorText(ENOSPC))));

    // Windows finds no entry at all in an empty drive's root (not even "." and ".."): an error here.
    std::vector<std::string> left;
    for (fs::directory_iterator entry(PathFromUtf8(folder + "/"), error), end; !error && entry != end;
         entry.increment(error)) {
        left.push_back(Utf8FromPath(entry->path().filename()));
    }
    fs::remove(PathFromUtf8(filler), error);
    EXPECT_EQ(left, GetParam().FullBefore ? std::vector<std::string>{"filler"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Saves, SmallDriveTest, testing::ValuesIn(kSmallDriveCases), testsupport::RowName());

#ifndef _WIN32

// The name a save of process ProcessId gives its temporary file, with the random part fixed.
std::string TemporaryNameOf(std::uint32_t processId)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(processId));
    std::string name = std::string(".kv") + digits + ".";
    return name + std::string(16 - name.size(), 'a');
}

// The id of a process that has ended and been reaped.
std::uint32_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return static_cast<std::uint32_t>(child);
}

// Ids of ended processes, each different from the others and from those of taken: a system may hand
// out an ended process's id again at once.
std::vector<std::uint32_t> EndedProcessIds(std::size_t count, const std::vector<std::uint32_t>& taken)
{
    std::vector<std::uint32_t> ids;
    for (int tries = 0; ids.size() < count && tries < 10000; ++tries) {
        const std::uint32_t id = EndedProcessId();
        if (std::find(ids.begin(), ids.end(), id) == ids.end() &&
            std::find(taken.begin(), taken.end(), id) == taken.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Holds an exclusive lock on a file, as a save under way holds one on its temporary file. A lock
// taken through another open of the file stops a lock of this process as one of another would.
class THeldLock
{
public:
    explicit THeldLock(const std::string& path) : FDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_EQ(flock(FDescriptor, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~THeldLock() { close(FDescriptor); }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;

private:
    int FDescriptor;
};

// A leftover is a temporary file whose lock can be taken: its save was killed. A process id tells
// nothing of a saver in another PID namespace (a container sharing the folder) or on another
// machine, so a locked file stays whatever its name says, and an unlocked one goes.
TEST_F(FileTest, SaveRemovesOnlyLeftoversOfEndedSaves)
{
    const auto living = static_cast<std::uint32_t>(getppid());
    // The first process lives as long as the system: the id of a living process other than this one
    // and its parent.
    const std::uint32_t init = 1;
    const std::vector<std::uint32_t> endedIds = EndedProcessIds(3, {living, init, CurrentProcessId()});
    if (endedIds.size() < 3 || CurrentProcessId() == init) {
        GTEST_SKIP() << "the system gave no three distinct ids of ended processes";
    }
    const std::uint32_t ended = endedIds[0];
    struct Entry
    {
        const char* Why;
        std::string Name;
        bool Kept;
        bool Locked = false;
        bool Folder = false;
    };
    const std::string leftover = TemporaryNameOf(ended);
    const std::vector<Entry> entries = {
        {"an ended process's temporary file", leftover, false},
        {"an unlocked file named for a living process (its id taken again)", TemporaryNameOf(living), false},
        {"a save under way in another PID namespace: an id unknown here, locked", TemporaryNameOf(endedIds[1]), true,
         true},
        {"a save under way of a living process, locked", TemporaryNameOf(init), true, true},
        {"this process's temporary file, perhaps another thread's", TemporaryNameOf(CurrentProcessId()), true},
        {"one byte longer", leftover + "a", true},
        {"upper-case digits", leftover.substr(0, 15) + "A", true},
        {"another prefix", ".kw" + leftover.substr(3), true},
        {"a folder, no file", TemporaryNameOf(endedIds[2]), true, false, true},
    };
    std::vector<std::string> kept = {"out.JSON"};
    std::vector<std::unique_ptr<THeldLock>> locks;
    for (const Entry& entry : entries) {
        if (entry.Folder) {
            fs::create_directory(FDir / entry.Name);
        } else {
            Write(PathOf(entry.Name), "partial");
        }
        if (entry.Locked) {
            locks.push_back(std::make_unique<THeldLock>(PathOf(entry.Name)));
        }
        if (entry.Kept) {
            kept.push_back(entry.Name);
        }
    }
    std::sort(kept.begin(), kept.end());

    SaveTextToFile(PathOf("out.JSON"), FText);

    EXPECT_EQ(Entries(FDir), kept);
    EXPECT_EQ(Read(PathOf("out.JSON")), FText);

    // A folder is looked through once per process, at its first save: a batch of saves into it
    // takes time linear in their number. A save killed later leaves its file for the next process.
    Write(PathOf(leftover), "partial");
    kept.insert(std::lower_bound(kept.begin(), kept.end(), leftover), leftover);
    SaveTextToFile(PathOf("out.JSON"), FText);
    EXPECT_EQ(Entries(FDir), kept);
}

TEST_F(FileTest, ReplacedFileKeepsItsPermissionBits)
{
    for (const mode_t mode : {0600, 0640, 0754}) {
        SCOPED_TRACE(mode);
        const std::string target = PathOf("out.JSON");
        Write(target, "earlier");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        SaveTextToFile(target, FText);
        struct stat info = {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(Read(target), FText);
    }
}

// The user id of "nobody", or none.
std::optional<uid_t> NobodyId()
{
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return std::nullopt;
    }
    return nobody->pw_uid;
}

// Runs Body in a child process as a user without root's rights ("nobody" when this process is
// root, so that the rights of files count as they do for any user) and gives what it printed.
// Folder is made that user's, so that only the rights of its files stand in the way.
std::string RunWithoutRoot(const fs::path& folder, const std::function<std::string()>& body)
{
    const std::optional<uid_t> nobody = NobodyId();
    int pipe[2] = {-1, -1};
    if (::pipe(pipe) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        std::string report;
        if (geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                (void)lchown(entry.path().c_str(), *nobody, *nobody);
            }
            if (chown(folder.c_str(), *nobody, *nobody) != 0 || setgid(*nobody) != 0 || setuid(*nobody) != 0) {
                report = "could not become nobody";
            }
        }
        if (report.empty()) {
            report = body();
        }
        (void)!write(pipe[1], report.data(), report.size());
        _exit(0);
    }
    close(pipe[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got = 0; (got = read(pipe[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe[0]);
    waitpid(child, nullptr, 0);
    return report;
}

// A target that the user may not write is not replaced behind its back through the folder (which
// the user may write): the save is refused as a direct write would be, and the file stays whole.
TEST_F(FileTest, ReadOnlyTargetIsRefused)
{
    if (geteuid() == 0 && !NobodyId()) {
        GTEST_SKIP() << "running as root, and there is no user \"nobody\" to save as";
    }
    const std::string readOnly = PathOf("read-only.JSON");
    const std::string writable = PathOf("writable.JSON");
    Write(readOnly, "earlier");
    Write(writable, "earlier");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(chmod(writable.c_str(), 0644), 0);

    const std::string report = RunWithoutRoot(FDir, [&] {
        std::string outcome;
        try {
            SaveTextToFile(readOnly, FText);
            outcome = "replaced";
        } catch (const EFileError& error) {
            outcome = error.what();
        }
        SaveTextToFile(writable, FText);
        return outcome;
    });

    EXPECT_EQ(report, "Unable to create file \"" + readOnly + "\": " + OsErrorText(EACCES));
    EXPECT_EQ(Read(readOnly), "earlier");
    EXPECT_EQ(Read(writable), FText);
    EXPECT_EQ(Entries(FDir), (std::vector<std::string>{"read-only.JSON", "writable.JSON"}));
}

// Root replacing another user's file gives the new file that user and group, with the old bits
// (the set-group-ID bit, which a change of owner clears, included).
TEST_F(FileTest, ReplacedFileKeepsItsOwnerAndGroup)
{
    const std::optional<uid_t> nobody = NobodyId();
    if (geteuid() != 0 || !nobody) {
        GTEST_SKIP() << "giving a file to another user needs root and a user \"nobody\"";
    }
    for (const mode_t mode : {0600, 02750, 0444}) {
        SCOPED_TRACE(mode);
        const std::string target = PathOf("theirs.JSON");
        Write(target, "earlier");
        ASSERT_EQ(chown(target.c_str(), *nobody, *nobody + 1), 0);
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        SaveTextToFile(target, FText);
        struct stat info = {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, *nobody);
        EXPECT_EQ(info.st_gid, *nobody + 1);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(Read(target), FText);
    }
}

#else

TEST_F(FileTest, SaveRemovesOnlyLeftoversOfEndedSaves)
{
    GTEST_SKIP() << "needs fork to make a process that has ended, and flock to hold a save's lock";
}

TEST_F(FileTest, ReadOnlyTargetIsRefused)
{
    const std::string readOnly = PathOf("read-only.JSON");
    Write(readOnly, "earlier");
    fs::permissions(PathFromUtf8(readOnly), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THAT([&] { SaveTextToFile(readOnly, FText); },
                testing::ThrowsMessage<EFileError>(
                    testing::StrEq("Unable to create file \"" + readOnly + "\": " + OsErrorText(EACCES))));
    EXPECT_EQ(Read(readOnly), "earlier");
    fs::permissions(PathFromUtf8(readOnly), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FileTest, ReplacedFileKeepsItsOwnerAndGroup)
{
    GTEST_SKIP() << "Windows files have no POSIX owner and group";
}

TEST_F(FileTest, ReplacedFileKeepsItsPermissionBits)
{
    GTEST_SKIP() << "Windows files have no POSIX permission bits";
}

#endif

} // namespace
