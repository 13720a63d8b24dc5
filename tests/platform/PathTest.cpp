/*
 * Checks the path type, which takes Windows and Unix spellings, splits them into components and
 * builds text with forward slashes from those components. The text as assigned and the list of
 * components are two views of one path, and the tests follow how copying, assigning and editing
 * switch between them. Splitting is put off until the components are first asked for, so unsplit
 * and shared paths are tested as well. The last group works on real files in a folder of its own
 * for each test.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One row of the table below: a text, how it splits, and the two texts a path can give for it.
struct TSplitCase
{
    std::wstring text;
    // The first entry is the drive letter or the server name, or an empty text when there is
    // neither; the names follow. An empty text has no entries at all.
    std::vector<std::wstring> components;
    bool rooted;
    std::wstring storedText; // Text() right after Assign
    std::wstring rebuilt;    // Text() once rebuilt from the components
};

// Google Test finds this by its name and argument type and uses it to print the row when a case
// fails.
void PrintTo(const TSplitCase& c, std::ostream* os)
{
    *os << "\"" << std::string(c.text.begin(), c.text.end()) << "\"";
}

class PathSplit : public ::testing::TestWithParam<TSplitCase>
{
};

TEST_P(PathSplit, SplitsAndRebuilds)
{
    const TSplitCase& c = GetParam();
    // The calls below split this path before it is copied; the second half of the test repeats the
    // copies without that.
    const TPath path(c.text);
    EXPECT_EQ(path.Components(), c.components);
    EXPECT_EQ(path.IsRooted(), c.rooted);
    EXPECT_EQ(path.Text(), c.storedText);

    TPath copy;
    copy = path; // assignment rebuilds the text from the components
    EXPECT_EQ(copy.Text(), c.rebuilt);
    EXPECT_TRUE(copy == path);
    // Copy construction and assignment differ: for "C:foo" the copy still reads "C:foo", while the
    // assigned path reads "C:/foo".
    EXPECT_EQ(TPath(path).Text(), c.storedText); // a copy keeps the text as it was

    // The same from paths whose components were never asked for: a path is
    // split only when first asked, and copies of it must not tell.
    TPath assigned;
    assigned = TPath(c.text);
    // Moving goes by the rule for assignment, so the text is rebuilt here too.
    TPath moved;
    moved = std::move(assigned);
    TPath fromUnsplit;
    // Nothing asks this path for its components before it is assigned and copied from.
    const TPath unsplit(c.text);
    fromUnsplit = unsplit;
    const TPath copied(unsplit);
    for (const TPath* p : {&moved, &fromUnsplit}) {
        EXPECT_EQ(p->Text(), c.rebuilt);
        EXPECT_EQ(p->Components(), c.components);
        EXPECT_EQ(p->IsRooted(), c.rooted);
    }
    EXPECT_EQ(copied.Text(), c.storedText);
    EXPECT_EQ(copied.Components(), c.components);
    EXPECT_EQ(copied.IsRooted(), c.rooted);
}

// Enclosing quotes and a separator at the end are dropped from the stored text, but a bare root
// such as "C:\" keeps its separator. Doubled separators inside stay in the stored text and go when
// it is rebuilt: "/home//me/x/" is stored as "/home//me/x", splits into an empty root, "home",
// "me" and "x", and is rebuilt as "/home/me/x".
INSTANTIATE_TEST_SUITE_P(
    Table, PathSplit,
    ::testing::Values(
        TSplitCase{
            L"C:\\Songs\\a.txt", {L"C", L"Songs", L"a.txt"}, true, L"C:\\Songs\\a.txt", L"C:/Songs/a.txt"},
        TSplitCase{L"C:\\Songs\\", {L"C", L"Songs"}, true, L"C:\\Songs", L"C:/Songs"},
        TSplitCase{L"C:\\", {L"C"}, true, L"C:\\", L"C:/"},
        TSplitCase{L"C:foo", {L"C", L"foo"}, true, L"C:foo", L"C:/foo"},
        TSplitCase{L"\\\\server\\share\\x",
                   {L"server", L"share", L"x"},
                   true,
                   L"\\\\server\\share\\x",
                   L"//server/share/x"},
        TSplitCase{L"//server/share/", {L"server", L"share"}, true, L"//server/share", L"//server/share"},
        TSplitCase{L"songs/a.txt", {L"", L"songs", L"a.txt"}, false, L"songs/a.txt", L"songs/a.txt"},
        TSplitCase{L"songs\\a.txt", {L"", L"songs", L"a.txt"}, false, L"songs\\a.txt", L"songs/a.txt"},
        TSplitCase{L"/home//me/x/", {L"", L"home", L"me", L"x"}, true, L"/home//me/x", L"/home/me/x"},
        TSplitCase{L"\\a", {L"", L"a"}, true, L"\\a", L"/a"}, TSplitCase{L"/", {L""}, true, L"/", L"/"},
        TSplitCase{L"a", {L"", L"a"}, false, L"a", L"a"},
        TSplitCase{L"\"C:\\My Songs\\a b.txt\"",
                   {L"C", L"My Songs", L"a b.txt"},
                   true,
                   L"C:\\My Songs\\a b.txt",
                   L"C:/My Songs/a b.txt"},
        TSplitCase{L"\"/tmp/x\"", {L"", L"tmp", L"x"}, true, L"/tmp/x", L"/tmp/x"},
        TSplitCase{L"\\\\", {L""}, true, L"\\\\", L"/"}, TSplitCase{L"", {}, false, L"", L""}));

TEST(Path, NameCountAndFileName)
{
    const TPath file(L"C:\\Songs\\a.txt");
    // The first component is not a name, so "C", "Songs" and "a.txt" count as two.
    EXPECT_EQ(file.NameCount(), 2u);
    ASSERT_NE(file.FileName(), nullptr);
    EXPECT_EQ(*file.FileName(), L"a.txt");

    const TPath root(L"C:\\");
    EXPECT_EQ(root.NameCount(), 0u);
    // A path without names gives null, so callers must test the pointer before using it.
    EXPECT_EQ(root.FileName(), nullptr);

    const TPath empty;
    // There is no first component to leave out here, so the count cannot simply be the number of
    // components less one.
    EXPECT_EQ(empty.NameCount(), 0u);
    EXPECT_EQ(empty.FileName(), nullptr);
}

TEST(Path, ComponentOperations)
{
    // An operation that changes the components rebuilds the text with forward slashes. Going up
    // stops at the root however many steps are asked for, and appending splits the new text at
    // both kinds of slash and at a colon, so "a:b" adds two names.
    struct
    {
        std::wstring start;
        // Lambdas that capture nothing convert to plain function pointers, which lets them sit in
        // the table.
        void (*op)(TPath&);
        std::wstring expected;
    } const cases[] = {
        {L"C:\\Songs\\a.txt", [](TPath& p) { p.Up(1); }, L"C:/Songs"},
        {L"C:\\Songs\\a.txt", [](TPath& p) { p.Up(5); }, L"C:/"},
        {L"/home/me", [](TPath& p) { p.Up(9); }, L"/"},
        {L"C:\\Songs\\a.txt", [](TPath& p) { p.SetFileName(L"b.txt"); }, L"C:/Songs/b.txt"},
        {L"C:\\", [](TPath& p) { p.SetFileName(L"x.sgb"); }, L"C:/x.sgb"},
        {L"", [](TPath& p) { p.SetFileName(L"x.sgb"); }, L"x.sgb"},
        {L"/home/me", [](TPath& p) { p.Append(L"sub\\dir//file.txt"); }, L"/home/me/sub/dir/file.txt"},
        {L"/home/me", [](TPath& p) { p.Append(L"a:b"); }, L"/home/me/a/b"},
        {L"", [](TPath& p) { p.Append(L"a/b"); }, L"a/b"},
        {L"\\\\srv\\share", [](TPath& p) { p.Up(1); }, L"//srv/"},
        {L"C:\\Songs\\", [](TPath& p) { p.Up(0); }, L"C:\\Songs"}, // nothing removed: text untouched
    };
    for (const auto& c : cases) {
        TPath path(c.start);
        c.op(path);
        EXPECT_EQ(path.Text(), c.expected) << std::string(c.start.begin(), c.start.end());
    }

    TPath p(L"C:\\Songs\\a.txt");
    p.Up(9);
    EXPECT_EQ(p.NameCount(), 0u);
    // The drive is left standing after going up nine steps from two names.
    EXPECT_EQ(p.Components(), std::vector<std::wstring>{L"C"});
}

TEST(Path, EqualityComparesComponentsExactly)
{
    // Letter case counts even in drive letters, while the kind of slash and a separator at the end
    // do not.
    EXPECT_FALSE(TPath(L"C:\\a") == TPath(L"c:\\a"));
    EXPECT_TRUE(TPath(L"C:\\a\\") == TPath(L"C:/a"));
    EXPECT_FALSE(TPath(L"/a") == TPath(L"/A"));
    // Rooted is not compared: only the components.
    EXPECT_TRUE(TPath(L"/a") == TPath(L"a"));
}

TEST(Path, AssignKeepsTheTextInStep)
{
    TPath path(L"/songs/x.txt");
    path.SetFileName(L"y.txt");
    path.Assign(L"/songs/x.txt"); // same text as before, but the components changed since
    EXPECT_EQ(*path.FileName(), L"x.txt");
    // Narrow text is read as UTF-8: the two bytes C3 A9 become one character.
    path.Assign("/caf\xC3\xA9/b");
    EXPECT_EQ(path.Components(), (std::vector<std::wstring>{L"", L"caf\x00E9", L"b"}));
}

TEST(Path, LongComponentIsReportedAndKept)
{
    // One character over the limit: the name of 1000 characters below passes without a report.
    const std::wstring longName(1001, L'n');
    ::testing::internal::CaptureStderr();
    TPath path(L"/x/" + longName);
    const std::string diagnostic = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostic.find("path did not verify... "), std::string::npos);
    // The long name is reported but not cut.
    EXPECT_EQ(*path.FileName(), longName);

    ::testing::internal::CaptureStderr();
    TPath fine(L"/x/" + std::wstring(1000, L'n'));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // Once per long component, on splitting, copying and rebuilding alike.
    const auto reports = [](const std::string& text) {
        // Counts whole report lines, going on one character past the start of each match.
        std::size_t count = 0;
        for (std::size_t at = text.find("path did not verify... \n"); at != std::string::npos;
             at = text.find("path did not verify... \n", at + 1))
            ++count;
        return count;
    };
    const std::wstring twoLong = L"/" + longName + L"/x/" + longName;
    ::testing::internal::CaptureStderr();
    const TPath split(twoLong);
    EXPECT_EQ(reports(::testing::internal::GetCapturedStderr()), 2u);
    ::testing::internal::CaptureStderr();
    const TPath copy(split);
    EXPECT_EQ(reports(::testing::internal::GetCapturedStderr()), 2u);
    ::testing::internal::CaptureStderr();
    TPath assigned;
    assigned = split; // copying, then rebuilding
    // The text is asked for while stderr is still captured, so the reports from rebuilding are
    // counted whether that happens at the assignment or only here.
    EXPECT_EQ(assigned.Text(), twoLong);
    // Two long names, reported once for the copying and once for the rebuilding, make four.
    EXPECT_EQ(reports(::testing::internal::GetCapturedStderr()), 4u);
    // The empty root, the two long names and "x" between them.
    EXPECT_EQ(copy.Components().size(), 4u);
}

TEST(Path, ThreadsSplitAPathOnce)
{
    // Paths of the song list are read by several threads; the first to ask
    // for the components splits the text, the others wait for it.
    for (int round = 0; round < 20; ++round) {
        // Each round needs a new path, because a path that is already split no longer exercises
        // the first split.
        const TPath path(L"/songs/sub/folder/song" + std::to_wstring(round) + L".cho");
        std::vector<std::thread> threads;
        std::atomic<int> right{0};
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&path, &right, round] {
                // Copying and assigning read the shared path while other threads may be splitting
                // it.
                const TPath copy(path);
                TPath assigned;
                assigned = path;
                // The four names are "songs", "sub", "folder" and the file. The text has single
                // forward slashes and none at the end, so the rebuilt text equals the stored one.
                if (path.NameCount() == 4 && *path.FileName() == L"song" + std::to_wstring(round) + L".cho" &&
                    path.IsRooted() && copy.Components() == path.Components() && assigned == path &&
                    assigned.Text() == path.Text())
                    ++right;
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(right.load(), 4);
    }
}

class PathFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* home = std::getenv("CANTABRIX_HOME");
        // A failed ASSERT in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_NE(home, nullptr);
        mDir = fs::path(home) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    std::wstring Dir() const { return mDir.wstring(); }
    fs::path mDir;
};

TEST_F(PathFiles, Exists)
{
    EXPECT_FALSE(TPath().Exists());
    TPath missing(Dir() + L"/nothing");
    EXPECT_FALSE(missing.Exists());
    std::ofstream(mDir / "f.txt") << "12345";
    TPath file(Dir() + L"/f.txt");
    // The status below is only worth reading for a file that was found, hence ASSERT.
    ASSERT_TRUE(file.Exists());
    EXPECT_TRUE(file.Status().isRegular);
    EXPECT_EQ(file.Status().size, 5u);
}

TEST_F(PathFiles, CreateDirectoriesMakesTheMissingParents)
{
    TPath deep(Dir() + L"/x/y/z");
    EXPECT_TRUE(deep.CreateDirectories());
    EXPECT_TRUE(fs::is_directory(mDir / "x" / "y" / "z"));
    // False therefore does not mean that the folder is missing.
    EXPECT_FALSE(deep.CreateDirectories()); // exists already

    fs::create_directories(mDir / "p");
    TPath one(Dir() + L"/p/q");
    EXPECT_TRUE(one.CreateDirectories());

    std::ofstream(mDir / "file") << "x";
    // The parent is a regular file, so no folder can be made below it.
    TPath underFile(Dir() + L"/file/sub");
    EXPECT_FALSE(underFile.CreateDirectories());
}

TEST_F(PathFiles, CopyToKeepsBytesAndTimes)
{
    // An empty file, a round size, and 5000, which is no multiple of 2048 (two blocks and 904
    // bytes over).
    for (const std::size_t size : {std::size_t(0), std::size_t(2048), std::size_t(5000)}) {
        std::string bytes;
        // Seven is odd, so the low byte runs through all 256 values before repeating; zeros and
        // line ends are among them.
        for (std::size_t i = 0; i < size; ++i)
            bytes.push_back(char(i * 7));
        const fs::path src = mDir / ("src" + std::to_string(size));
        std::ofstream(src, std::ios::binary) << bytes;
        // The access time comes first. The two differ, so a copy that swapped them would fail
        // below.
        const timespec times[2] = {{1000000000, 250}, {1200000000, 500}};
        ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), times, 0), 0);

        TPath source(src.wstring());
        const TPath target(src.wstring() + L".copy");
        ASSERT_TRUE(source.CopyTo(target)) << size;

        // Times first: reading the copy may update its access time.
        struct stat st;
        ASSERT_EQ(::stat(target.NativeText().c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
        EXPECT_EQ(st.st_mtim.tv_nsec, 500);
        EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
        std::ifstream in(target.NativeText(), std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration.
        const std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(copied, bytes);
    }
}

TEST_F(PathFiles, CopyToFailures)
{
    TPath missing(Dir() + L"/missing");
    EXPECT_FALSE(missing.CopyTo(TPath(Dir() + L"/out")));
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(mDir / "out"));

    std::ofstream(mDir / "a") << "keep me";
    TPath a(Dir() + L"/a");
    // Missing folders on the way to the target are not created by a copy.
    EXPECT_FALSE(a.CopyTo(TPath(Dir() + L"/no/such/folder/b")));
    // Copying a file onto itself must not empty it.
    EXPECT_FALSE(a.CopyTo(TPath(Dir() + L"//a")));
    // Read after both failed copies, so damage from either would show.
    std::ifstream in(mDir / "a");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
    // A target that cannot take the bytes is a failure, not a success.
    if (fs::exists("/dev/full")) {
        // Every write to this device fails for lack of space, although opening it works.
        EXPECT_FALSE(a.CopyTo(TPath(L"/dev/full")));
    }
}

} // namespace
