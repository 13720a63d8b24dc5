/*
 * Drives the atomic file writer against a real folder and checks what is left on disk after
 * success and after each kind of failure. Each test gets an empty folder of its own from the
 * fixture, puts an old file there, tries to replace it, then reads the target back. Counting the
 * folder's entries also shows whether a temporary file stayed behind. Failures are provoked with a
 * size limit, permissions, missing folders and device files.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/TextFile.h"

namespace fs = std::filesystem;

namespace {

class AtomicFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CANTABRIX_HOME must be set in the environment. The test's name keeps the folders apart,
        // so tests do not see each other's files.
        mDir = fs::path(std::getenv("CANTABRIX_HOME")) / "atomic" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Nothing is removed after a test, so leftovers of an earlier run must go first or
        // FileCount would include them.
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Put(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Everything in the folder: a temporary file left behind shows here.
    std::size_t FileCount() const
    {
        return std::size_t(std::distance(fs::directory_iterator(mDir), fs::directory_iterator()));
    }
    fs::path mDir;
};

// A file-size limit makes every write past it fail with EFBIG, as a full disk
// would, for any user (root included).
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        // The default action of SIGXFSZ ends the process. It has to be ignored before the limit
        // drops, so that a write returns EFBIG instead.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        // Only the soft limit is lowered; the hard one stays, which lets the destructor raise it
        // again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

TEST_F(AtomicFile, ReplacesOnlyOnCommitAndKeepsTheMode)
{
    const fs::path target = mDir / "song.cho";
    Put(target, "old text");
    ::chmod(target.c_str(), 0640);
    {
        TAtomicFile file;
        ASSERT_TRUE(file.Open(target.string()));
        EXPECT_TRUE(file.Write("new "));
        // The two writes must join up in order, 100004 bytes in all.
        EXPECT_TRUE(file.Write(std::string(100000, 'x')));
        EXPECT_EQ(Read(target), "old text"); // nothing visible before the commit
        EXPECT_TRUE(file.Commit());
        EXPECT_EQ(file.Error(), 0);
    }
    EXPECT_EQ(Read(target), "new " + std::string(100000, 'x'));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits. 0640 is not what a umask of 022
    // would give, so it must come from the old file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FileCount(), 1u);

    // A new file gets the mode the umask gives.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(ReplaceFile((mDir / "new.txt").string(), "abc"));
    ::umask(mask);
    ASSERT_EQ(::stat((mDir / "new.txt").c_str(), &st), 0);
    // 0666 without the bits of 022 leaves 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(Read(mDir / "new.txt"), "abc");
}

TEST_F(AtomicFile, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    const fs::path target = mDir / "book.sgb";
    Put(target, "the old songbook");

    // Dropped without a commit.
    {
        TAtomicFile file;
        ASSERT_TRUE(file.Open(target.string()));
        // Leaving the scope destroys the writer with its data uncommitted, which must count as
        // giving up.
        file.Write("half of it");
    }
    EXPECT_EQ(Read(target), "the old songbook");
    EXPECT_EQ(FileCount(), 1u);

    // The disk fills up part-way.
    {
        // Declared before the writers, so they are destroyed while the limit still holds, and
        // their clean-up is tested under it too.
        const TFileSizeLimit limit(4096);
        TAtomicFile file;
        ASSERT_TRUE(file.Open(target.string()));
        file.Write(std::string(200000, 'y'));
        // The result of Write is not checked above; an earlier failure has to surface here at the
        // latest, with its error number kept.
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(file.Error(), EFBIG);
        TTextWriter writer;
        ASSERT_TRUE(writer.Open(target.string(), TTextEncoding::Utf8Bom));
        writer.Write(std::wstring(200000, L'z'));
        EXPECT_FALSE(writer.Close());
        int error = 0;
        // 5000 bytes go just past the limit of 4096, so a small overrun must fail as well.
        EXPECT_FALSE(ReplaceFile(target.string(), std::string(5000, 'w'), &error));
        EXPECT_EQ(error, EFBIG);
    }
    EXPECT_EQ(Read(target), "the old songbook");
    EXPECT_EQ(FileCount(), 1u);

    // No folder to put it in, or a folder where the file should be.
    EXPECT_FALSE(ReplaceFile((target / "inside").string(), "x"));
    EXPECT_FALSE(ReplaceFile((mDir / "missing" / "f").string(), "x"));
    int error = 0;
    EXPECT_FALSE(ReplaceFile(mDir.string(), "x", &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(Read(target), "the old songbook");
}

TEST_F(AtomicFile, ReadOnlyFileOrFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root; the size-limit test covers failed writes";
    const fs::path target = mDir / "locked.txt";
    Put(target, "keep");
    ::chmod(target.c_str(), 0444);
    int error = 0;
    // Renaming needs write permission on the folder only, so a rename alone would replace this
    // file. The read-only mode of the target must be respected all the same.
    EXPECT_FALSE(ReplaceFile(target.string(), "lost", &error));
    EXPECT_EQ(error, EACCES);
    ::chmod(target.c_str(), 0644);
    ::chmod(mDir.c_str(), 0555);
    // Now the file is writable but its folder takes no new entries.
    EXPECT_FALSE(ReplaceFile(target.string(), "lost", &error));
    EXPECT_EQ(error, EACCES);
    ::chmod(mDir.c_str(), 0755);
    EXPECT_EQ(Read(target), "keep");
}

TEST_F(AtomicFile, DevicesAreWrittenDirectlyAndReportFailures)
{
    // A rename would put an ordinary file in place of the device node.
    EXPECT_TRUE(ReplaceFile("/dev/null", "gone"));
    if (fs::exists("/dev/full")) {
        int error = 0;
        EXPECT_FALSE(ReplaceFile("/dev/full", "no room", &error));
        EXPECT_EQ(error, ENOSPC);
    }
}

TEST_F(AtomicFile, ALinkStaysALink)
{
    const fs::path real = mDir / "real.cho";
    const fs::path link = mDir / "link.cho";
    Put(real, "old");
    fs::create_symlink(real, link);
    // The name of the link must lead to the file behind it; renaming over the link itself would
    // leave real.cho old.
    EXPECT_TRUE(ReplaceFile(link.string(), "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), "new");
}

TEST_F(AtomicFile, SameFileByIdentity)
{
    const fs::path a = mDir / "a.cho";
    Put(a, "a");
    // The same content as a.cho, so comparing bytes would wrongly call them one file.
    Put(mDir / "b.cho", "a");
    fs::create_hard_link(a, mDir / "hard.cho");
    fs::create_symlink(a, mDir / "soft.cho");
    // The system walks through "sub" to resolve "sub/..", so it has to exist.
    fs::create_directories(mDir / "sub");
    EXPECT_TRUE(IsSameFile(a.string(), (mDir / "sub" / ".." / "a.cho").string()));
    EXPECT_TRUE(IsSameFile(a.string(), (mDir / "hard.cho").string()));
    EXPECT_TRUE(IsSameFile((mDir / "soft.cho").string(), a.string()));
    EXPECT_FALSE(IsSameFile(a.string(), (mDir / "b.cho").string()));
    EXPECT_FALSE(IsSameFile(a.string(), (mDir / "missing.cho").string()));
    // Equal names are not enough: with no file behind them the answer is false.
    EXPECT_FALSE(IsSameFile("", ""));
}

} // namespace
