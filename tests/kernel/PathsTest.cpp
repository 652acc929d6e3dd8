/*
 * Exercises path handling on two levels: plain string work on names, separators and folder
 * membership, and calls that touch the disk, the working directory and the environment. The disk
 * tests use a fixture that gives each test a new folder under /tmp and afterwards restores the
 * process-wide state they change. Message boxes go to scripted services, which record them so that
 * the texts can be checked. Several expectations depend on steps before them in the same test,
 * such as a folder made or a variable set, so the order of lines matters.
 */
#include "kernel/BrowseFolder.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/SpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace paths_test
{
namespace
{
// A scratch folder, the working directory and the XDG environment, restored afterwards.
class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/orvane-paths-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
        ASSERT_TRUE(GetCurrentDir(mOldCwd));
        for (const char* name : kVariables)
        {
            const char* value = std::getenv(name);
            // An unset variable is stored as an empty string, and the flag beside it tells it from
            // one that was set but empty. The value is copied because a later setenv may
            // invalidate the pointer.
            mOldEnv.emplace_back(value ? value : "");
            mHadEnv.push_back(value != nullptr);
        }
    }
    void TearDown() override
    {
        // Leaves the scratch folder before it is removed, so that the process does not stay in a
        // deleted directory.
        ChangeDir(mOldCwd.c_str());
        for (size_t i = 0; i < std::size(kVariables); ++i)
        {
            if (mHadEnv[i])
                setenv(kVariables[i], mOldEnv[i].c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        std::filesystem::remove_all(mDir);
    }

    void Touch(const std::string& relative, const std::string& content = "x")
    {
        // The temporary stream closes at the end of the statement, so the content is in the file
        // before the next call looks at it.
        std::ofstream(mDir + "/" + relative) << content;
    }

    // The two vectors below run parallel to this list, index by index.
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    std::string mDir;
    std::string mOldCwd;
    std::vector<std::string> mOldEnv;
    std::vector<bool> mHadEnv;
};
}  // namespace

TEST(Paths, NamePartsAndExtensions)
{
    // The name starts after the last separator of either kind. A drive prefix such as "C:" is cut
    // off too, even with no separator behind it.
    EXPECT_STREQ(GetFileNamePart("/a/b/model.orva"), "model.orva");
    EXPECT_STREQ(GetFileNamePart("C:\\Models\\cube.orva"), "cube.orva");
    EXPECT_STREQ(GetFileNamePart("C:cube.orva"), "cube.orva");
    EXPECT_STREQ(GetFileNamePart("plain"), "plain");
    // A colon inside a POSIX name is an ordinary character.
    EXPECT_STREQ(GetFileNamePart("/tmp/a:b.txt"), "a:b.txt");
    EXPECT_STREQ(GetExtension("/a/b/model.orva"), ".orva");
    EXPECT_STREQ(GetExtension("/a/b.d/model"), "");  // the folder's point is not the file's
    EXPECT_STREQ(GetExtension("archive.tar.gz"), ".gz");
    EXPECT_EQ(GetFolderPart("/a/b/model.orva"), "/a/b/");
    EXPECT_EQ(GetFolderPart("model.orva"), "");
    // The extension comes without its point. It is appended when the name has none, even though
    // the folder has a point, and replaces the old one otherwise.
    EXPECT_EQ(WithExtension("/a/b.d/model", "png"), "/a/b.d/model.png");
    EXPECT_EQ(WithExtension("cube.orva", "off"), "cube.off");
    std::string path = "cube.orva";
    SetExtension(path, "stl");
    EXPECT_EQ(path, "cube.stl");
}

TEST(Paths, SeparatorsFromOtherSystemsBecomeSlashes)
{
    struct Case
    {
        const char* in;
        const char* out;
        bool changed;
    };
    const Case cases[] = {
        {"a//b", "a/b", true},
        {"a\\b\\c", "a/b/c", true},
        {"\\\\server\\share", "//server/share", true},  // two at the start stay
        {"//server/share", "//server/share", false},
        {"/a/b/", "/a/b/", false},
        {"a\\/\\b", "a/b", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        std::string s = c.in;
        // The result tells whether the text was altered, so a path already in order gives false.
        // Both overloads must agree on the text and on this flag.
        EXPECT_EQ(NormaliseSlashes(s), c.changed);
        EXPECT_EQ(s, c.out);
        // The string has already shrunk, perhaps from 5 characters to 3, so the extra 8 leave room
        // for the original text and its terminator.
        std::vector<char> buffer(s.size() + 8);
        std::snprintf(buffer.data(), buffer.size(), "%s", c.in);
        EXPECT_EQ(NormaliseSlashes(buffer.data()), c.changed);
        EXPECT_STREQ(buffer.data(), c.out);
    }
    EXPECT_TRUE(IsSlash('\\'));
    EXPECT_TRUE(IsSlash('/'));
    EXPECT_FALSE(IsSlash(':'));
}

TEST(Paths, FolderMembershipAndRelativePaths)
{
    // A shared beginning is not enough: the match must end at a separator or at the end of the
    // path.
    EXPECT_FALSE(IsPathInFolder("/models-old/x", "/models"));
    EXPECT_FALSE(IsPathInFolder("/ModelsOld/x", "/Models"));
    EXPECT_TRUE(IsPathInFolder("/models/x", "/models"));
    EXPECT_TRUE(IsPathInFolder("/models", "/models"));
    EXPECT_TRUE(IsPathInFolder("/models/x", "/models/"));
    EXPECT_TRUE(IsPathInFolder("/anything", "/"));
    EXPECT_FALSE(IsPathInFolder("/Models/x", "/models"));  // names keep their case here
    EXPECT_FALSE(IsPathInFolder("/models/x", ""));

    // The second argument is a file, and its folder is what gets cut off: "/m/tour/" leaves
    // "img/a.png". A path outside that folder comes back unchanged.
    EXPECT_STREQ(MakeRelativePath("/m/tour/img/a.png", "/m/tour/t.orva"), "img/a.png");
    EXPECT_STREQ(MakeRelativePath("/other/a.png", "/m/tour/t.orva"), "/other/a.png");
    EXPECT_STREQ(MakeRelativePath("/m/tourist/a.png", "/m/tour/t.orva"), "/m/tourist/a.png");
}

TEST_F(PathsTest, FullPathsResolveByName)
{
    ASSERT_TRUE(ChangeDir(mDir.c_str()));
    std::string full;
    // A name of blanks alone fails and leaves the output empty.
    EXPECT_FALSE(GetFullPath(full, "  "));
    EXPECT_EQ(full, "");
    // Neither "sub" nor "a" exists, so the ".." and "." steps must be resolved from the text
    // alone.
    ASSERT_TRUE(GetFullPath(full, "sub/../a\\b/./c.png"));
    std::string cwd;
    ASSERT_TRUE(GetCurrentDir(cwd));
    // Compared with the directory the system reports and not with mDir, which could name the same
    // place through a link.
    EXPECT_EQ(full, cwd + "/a/b/c.png");
    ASSERT_TRUE(GetFullPath(full, "/x//y/../z"));
    EXPECT_EQ(full, "/x/z");
    // Going up from the root stays at the root.
    ASSERT_TRUE(GetFullPath(full, "/../.."));
    EXPECT_EQ(full, "/");
}

TEST_F(PathsTest, CheckingAndMakingFolders)
{
    Touch("file.txt");
    const std::string file = mDir + "/file.txt";
    EXPECT_FALSE(CheckPath("", false, false));
    EXPECT_TRUE(PathExists(file.c_str()));
    EXPECT_FALSE(FolderExists(file.c_str()));
    EXPECT_TRUE(FolderExists(mDir.c_str()));
    EXPECT_TRUE(FolderExists((mDir + "///").c_str()));  // trailing separators are ignored
    EXPECT_TRUE(CheckPath(mDir.c_str(), true, true));
    EXPECT_TRUE(FolderExists("/"));
    EXPECT_FALSE(PathExists((mDir + "/missing").c_str()));

    // The backslash counts as a separator, so three nested folders are made and not one called
    // "two\three".
    const std::string deep = mDir + "/one/two\\three";
    // Fails because "x", the parent, does not exist.
    EXPECT_FALSE(MakeFolder((mDir + "/x/y").c_str()));  // one level only
    EXPECT_TRUE(MakeFolders(deep.c_str()));
    EXPECT_TRUE(FolderExists((mDir + "/one/two/three").c_str()));
    // Success means that the folder is there afterwards, not that this call made it.
    EXPECT_TRUE(MakeFolders(deep.c_str()));  // already there
    EXPECT_FALSE(MakeFolders((file + "/below").c_str()));  // a file stands in the way

    // The superuser may write whatever the mode bits say, so the refusal can only be seen under
    // another account.
    if (geteuid() != 0)
    {
        const std::string locked = mDir + "/locked";
        ASSERT_TRUE(MakeFolder(locked.c_str()));
        chmod(locked.c_str(), 0555);
        EXPECT_TRUE(FolderExists(locked.c_str()));
        // The folder exists, yet the check fails because the last argument also asks for write
        // access.
        EXPECT_FALSE(CheckPath(locked.c_str(), true, true));
        chmod(locked.c_str(), 0755);
    }

    // A missing file gives -1. An existing one gives its modification time in whole seconds.
    EXPECT_EQ(GetFileModifiedTime((mDir + "/missing").c_str()), -1);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(GetFileModifiedTime(file.c_str()), int64_t(info.st_mtime));
}

TEST_F(PathsTest, WorkingDirectoryFollowsAFile)
{
    MakeFolders((mDir + "/models").c_str());
    // Only the folder has to exist: cube.orva was never created.
    ASSERT_TRUE(ChangeDirToFileFolder((mDir + "/models/cube.orva").c_str()));
    std::string cwd;
    ASSERT_TRUE(GetCurrentDir(cwd));
    EXPECT_TRUE(IsPathInFolder(cwd.c_str(), mDir.c_str()));
    EXPECT_EQ(std::string(GetFileNamePart(cwd.c_str())), "models");
    EXPECT_TRUE(ChangeDirToFileFolder("cube.orva"));  // no folder part: nothing to do
    ASSERT_TRUE(GetCurrentDir(cwd));
    EXPECT_EQ(std::string(GetFileNamePart(cwd.c_str())), "models");
    // Folder parts longer than any fixed buffer.
    const std::string longName(200, 'f');
    // Each name stays within the usual limit of 255 bytes for one component, while the whole path
    // passes 400.
    const std::string longFolder = mDir + "/" + longName + "/" + longName;
    ASSERT_TRUE(MakeFolders(longFolder.c_str()));
    EXPECT_TRUE(ChangeDirToFileFolder((longFolder + "/file").c_str()));
    ASSERT_TRUE(GetCurrentDir(cwd));
    EXPECT_EQ(std::string(GetFileNamePart(cwd.c_str())), longName);
    // A folder that is missing is reported as a failure.
    EXPECT_FALSE(ChangeDirToFileFolder((mDir + "/missing/file").c_str()));
}

TEST_F(PathsTest, CopyingAndDeletingFiles)
{
    ScopedScriptedServices scope;
    const std::string content(100000, 'q');
    // The distinct tail at the end of a large file shows that the last part is copied too and that
    // nothing is cut short.
    Touch("source.bin", content + "tail");
    const std::string source = mDir + "/source.bin";
    const std::string copy = mDir + "/copy.bin";
    // The destination comes first and the source second. The last argument turns the error box on.
    ASSERT_TRUE(FileCopy(copy.c_str(), source.c_str(), true));
    std::ifstream in(copy, std::ios::binary);
    // Stream buffer iterators read the raw characters without skipping whitespace. The extra
    // parentheses keep the line from being parsed as a function declaration.
    const std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copied, content + "tail");
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);

    // Onto itself: nothing is lost.
    EXPECT_TRUE(FileCopy(source.c_str(), source.c_str(), true));
    // Opening the destination for writing would normally empty the file, which here is also the
    // source, so the size is what shows the content survived.
    EXPECT_EQ(std::filesystem::file_size(source), content.size() + 4);

    const std::string missingFolder = mDir + "/no-such-folder/copy.bin";
    EXPECT_FALSE(FileCopy(missingFolder.c_str(), source.c_str(), true));
    // Asserted rather than expected, because the next lines dereference the recorded call.
    ASSERT_NE(scope.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scope.services.LastCall()->caption, "Error");
    EXPECT_EQ(scope.services.LastCall()->text, "FileCopy() failed: Couldn't open file to copy to:\n" + missingFolder);

    const std::string missing = mDir + "/missing.bin";
    EXPECT_FALSE(FileCopy(copy.c_str(), missing.c_str(), true));
    EXPECT_EQ(scope.services.LastCall()->text, "FileCopy() failed: Couldn't open file to copy from:\n" + missing);
    const int boxes = scope.services.CountCalls("MessageBox");
    EXPECT_FALSE(FileCopy(copy.c_str(), missing.c_str(), false));
    // With the last argument false the copy fails silently: the number of boxes has not moved.
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), boxes);

    EXPECT_TRUE(FileDelete(copy.c_str()));
    EXPECT_FALSE(PathExists(copy.c_str()));
    // Deleting a file that is no longer there is a failure.
    EXPECT_FALSE(FileDelete(copy.c_str()));
}

TEST_F(PathsTest, ListingSortsNaturallyAndFiltersByKind)
{
    for (const char* name : {"file10.orva", "file2.orva", "File1.ORVA", "notes.txt", ".hidden.orva", "noext"})
        Touch(name);
    // A folder whose name fits the file pattern shows that the kind decides, not the name.
    MakeFolder((mDir + "/sub.orva").c_str());
    MakeFolder((mDir + "/Tour").c_str());
    ASSERT_TRUE(ChangeDir(mDir.c_str()));

    using Names = std::vector<std::string>;
    // Kind 1 lists files, 0 folders and 2 both. Numbers are compared by value, so file2 comes
    // before file10, case is ignored, and the name starting with a point is left out.
    EXPECT_EQ(ListFiles("*.orva", 1), (Names{"File1.ORVA", "file2.orva", "file10.orva"}));
    EXPECT_EQ(ListFiles("*.orva", 0), (Names{"sub.orva"}));
    EXPECT_EQ(ListFiles("*.orva", 2), (Names{"File1.ORVA", "file2.orva", "file10.orva", "sub.orva"}));
    // Patterns joined by a semicolon give one sorted list without regard to the order of the
    // patterns.
    EXPECT_EQ(ListFiles("*.txt;*.ORVA", 1), (Names{"File1.ORVA", "file2.orva", "file10.orva", "notes.txt"}));
    // Plain byte order would put "Tour" first, since capitals come before small letters.
    EXPECT_EQ(ListFiles("*", 0), (Names{"sub.orva", "Tour"}));
    EXPECT_EQ(ListFiles("*.*", 1).size(), 5u);  // "noext" too
    EXPECT_TRUE(ListFiles("*.none", 2).empty());
    // A folder in the pattern says where to look, but the results are bare names.
    EXPECT_EQ(ListFiles((mDir + "/*.txt").c_str(), 1), (Names{"notes.txt"}));
}

TEST_F(PathsTest, TemporaryFilesLiveInAPrivateFolder)
{
    std::string folder;
    ASSERT_TRUE(GetTempFolder(folder));
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Full access for the owner and none for the group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    std::string again;
    ASSERT_TRUE(GetTempFolder(again));
    // The folder is made once and then reused, until it is removed.
    EXPECT_EQ(again, folder);

    std::string path;
    ASSERT_TRUE(GetTempFilePath(path, "version.html"));
    EXPECT_EQ(path, folder + "/version.html");
    // The folder is left with a file in it, so removing it has to delete the contents as well.
    std::ofstream(path) << "reply";
    RemoveTempFolder();
    EXPECT_FALSE(PathExists(folder.c_str()));
    ASSERT_TRUE(GetTempFolder(again));
    EXPECT_NE(again, folder);  // a new, unpredictable name
    RemoveTempFolder();
}

TEST_F(PathsTest, ProgramFilesAreFoundBesideOrAboveTheProgram)
{
    char self[4096];
    // readlink writes no terminator, so one byte is held back for the zero added below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const std::string exe = self;
    const std::string name = GetFileNamePart(exe.c_str());
    const std::string folder = GetFolderPart(exe.c_str());
    // The folder part ends in a slash, which must go before its last name can be taken:
    // "/b/tests/" becomes "/b/tests" and then "tests".
    std::string folderName = folder.substr(0, folder.size() - 1);
    folderName = GetFileNamePart(folderName.c_str());

    std::string found;
    ASSERT_TRUE(FindProgramFile(found, name.c_str(), false));
    EXPECT_EQ(found, exe);
    EXPECT_FALSE(FindProgramFile(found, name.c_str(), true));  // not a folder
    // Goes up one folder and back down. The result must equal the plain path, so the ".." is
    // resolved and not left in it.
    ASSERT_TRUE(FindProgramFile(found, ("../" + folderName + "/" + name).c_str(), false));
    EXPECT_EQ(found, exe);
    // Not beside the program: one folder higher.
    ASSERT_TRUE(FindProgramFile(found, folderName.c_str(), true));
    // For "/b/tests/" this keeps the first 9 - 1 - 5 = 3 characters, "/b/", and puts "tests" back.
    EXPECT_EQ(found, folder.substr(0, folder.size() - 1 - folderName.size()) + folderName);
    EXPECT_FALSE(FindProgramFile(found, "no-such-file-anywhere", false));
}

TEST_F(PathsTest, SpecialFoldersFollowTheXdgSettings)
{
    const std::string home = mDir + "/home";
    MakeFolders(home.c_str());
    // Points the home folder into the scratch folder, so that nothing is made in the real one. The
    // XDG variables are cleared because they would take precedence over it.
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");

    // No user-dirs file: ~/Documents.
    std::string path;
    // The path is filled in even though the call returns false for a folder that does not exist
    // yet.
    EXPECT_FALSE(GetSpecialFolder(path, kSpecialFolderDocuments, "Orvane", false));
    EXPECT_EQ(path, home + "/Documents/Orvane");
    EXPECT_TRUE(GetSpecialFolder(path, kSpecialFolderDocuments, "Orvane", true));
    EXPECT_TRUE(FolderExists((home + "/Documents/Orvane").c_str()));

    // The documents folder the user chose.
    MakeFolders((home + "/.config").c_str());
    // Closed at the end of the statement, so the settings are on disk when the next lookup reads
    // them. The desktop line must be passed over and $HOME expanded.
    std::ofstream(home + "/.config/user-dirs.dirs")
        << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    const BrowseFolder tours(kSpecialFolderDocuments, "Orvane", "Tour", true);
    ASSERT_NE(tours.GetPath(), nullptr);
    EXPECT_EQ(std::string(tours.GetPath()), home + "/Papers/Orvane/Tour");
    EXPECT_TRUE(FolderExists(tours.GetPath()));

    setenv("XDG_DATA_HOME", (mDir + "/data").c_str(), 1);
    // The variable replaces the default place for data, and a backslash in the subfolder becomes a
    // slash.
    EXPECT_TRUE(GetSpecialFolder(path, kSpecialFolderAppData, "Orvane\\FadeSetups", true));
    EXPECT_EQ(path, mDir + "/data/Orvane/FadeSetups");
    // An unknown folder number fails even when creation is asked for.
    EXPECT_FALSE(GetSpecialFolder(path, 999, nullptr, true));

    // Starts as true, so the false expected later must have been written by a call.
    bool existed = true;
    std::string file;
    // Without its folder, and not asked to make it: no file.
    EXPECT_FALSE(GetSpecialFolderFile(file, kSpecialFolderAppData, "Orvane/Sets", "a.fadeSetup", kSpecialFileNoTest,
                                      &existed));
    // Without the test for existence the path alone is enough for success, once its folder has
    // been made. The file itself is not created, and the last argument may be null.
    EXPECT_TRUE(GetSpecialFolderFile(file, kSpecialFolderAppData, "Orvane/Sets", "a.fadeSetup",
                                     kSpecialFileNoTest | kSpecialFileCreateFolder, nullptr));
    EXPECT_FALSE(PathExists(file.c_str()));
    EXPECT_FALSE(GetSpecialFolderFile(file, kSpecialFolderAppData, "Orvane/Sets", "a.fadeSetup", 0, &existed));
    EXPECT_FALSE(existed);
    // Makes an empty file. The flag tells how things stood before the call, so it stays false
    // although the file now exists.
    EXPECT_TRUE(GetSpecialFolderFile(file, kSpecialFolderAppData, "Orvane/Sets", "a.fadeSetup", kSpecialFileCreate,
                                     &existed));
    EXPECT_FALSE(existed);
    EXPECT_EQ(file, mDir + "/data/Orvane/Sets/a.fadeSetup");
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_TRUE(GetSpecialFolderFile(file, kSpecialFolderAppData, "Orvane/Sets", "a.fadeSetup", 0, &existed));
    EXPECT_TRUE(existed);
    // The folder is made but the file is still missing, so the result is false all the same.
    EXPECT_FALSE(GetSpecialFolderFile(file, kSpecialFolderAppData, "Orvane/New", "b", kSpecialFileCreateFolder,
                                      &existed));
    EXPECT_TRUE(FolderExists((mDir + "/data/Orvane/New").c_str()));
}

TEST_F(PathsTest, RememberedFolders)
{
    BrowseFolder folder;
    EXPECT_EQ(folder.GetPath(), nullptr);
    // A remembered path is stored with slashes, and doubled separators become one.
    folder.SetPath("C:\\Models\\\\Tour");
    EXPECT_STREQ(folder.GetPath(), "C:/Models/Tour");
    // Blanks alone clear the remembered folder, so that GetPath gives null again rather than an
    // empty string.
    folder.SetPath("   ");
    EXPECT_EQ(folder.GetPath(), nullptr);
    ASSERT_TRUE(ChangeDir(mDir.c_str()));
    folder.SetToCurrentDir();
    std::string cwd;
    GetCurrentDir(cwd);
    EXPECT_STREQ(folder.GetPath(), cwd.c_str());

    // With neither variable set there is no place to derive the documents folder from, so the
    // object holds no path at all.
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    const BrowseFolder none(kSpecialFolderDocuments, "Orvane", nullptr, false);
    EXPECT_EQ(none.GetPath(), nullptr);
}
}  // namespace paths_test
