// Listings as real servers write them, end to end: DOS-style and Unix-style
// lines in one folder are downloaded, and a folder whose listing had lines
// that could not be read is said so in the log and makes the run fail.
#include "cli/tree_snapshot.h"
#include "support/cli_runner.h"
#include "support/qt_printers.h"
#include "support/scripted_ftp_server.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

std::string str(const QString& text) {
    return text.toStdString();
}

TEST(CliListingRejectsTest, GetOfAFolderWithUnreadLinesLogsThemAndExitsOne) {
    QTemporaryDir settings, work;
    ScriptedFtpScript script;
    script.mlsd = false;  // LIST, as from a server without MLSD
    script.addFolder("/", "drwxr-xr-x 2 u g 4096 Jan 5 2011 d\r\n");
    script.addFile("/d/unix file.txt", "unix\n");
    script.addFile("/d/dos file.txt", "dos\n");
    script.addFile("/d/lost.txt", "lost\n");
    script.addFolder("/d",
                     "total 3\r\n"
                     "-rw-r--r-- 1 u g 5 14. M\xc3\xa4r. 10:02 unix file.txt\r\n"
                     "2002-09-02  19:06                    4 dos file.txt\r\n"
                     "-rw-r--r-- 1 u g 5 14 lut 2019 lost.txt\r\n"
                     "prw-r--r-- 1 u g 0 Jan 5 10:30 fifo\r\n");
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const QString target = work.filePath("t");
    const CliResult r =
        runCli({"--log", "--traces",
                QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port()), "get", "/d",
                target},
               CliRun::cliEnvironment(settings.path()));
    EXPECT_EQ(r.exitCode, 1) << str(r.describe());
    EXPECT_TRUE(r.err.contains(QLatin1String(
        "2 lines of the listing of /d could not be read; their entries are left out")))
        << str(r.describe());
    EXPECT_TRUE(r.err.contains(
        QLatin1String("First line not read: -rw-r--r-- 1 u g 5 14 lut 2019 lost.txt")))
        << str(r.describe());
    EXPECT_TRUE(r.err.contains(QLatin1String("2 entries of /d skipped"))) << str(r.describe());
    // ls says so too, and fails, without --log.
    const CliResult ls =
        runCli({QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port()), "ls", "/d"},
               CliRun::cliEnvironment(settings.path()));
    EXPECT_EQ(ls.exitCode, 1) << str(ls.describe());
    EXPECT_TRUE(ls.out.contains("dos file.txt")) << str(ls.describe());
    EXPECT_TRUE(ls.err.contains(QLatin1String("2 lines of the listing of /d could not be read")))
        << str(ls.describe());
    // Everything that could be read arrived.
    EXPECT_EQ(snapshotTree(target), (TreeSnapshot{{"d/", "folder"},
                                                  {"d/dos file.txt", digestOf("dos\n")},
                                                  {"d/unix file.txt", digestOf("unix\n")}}));
}

TEST(CliListingRejectsTest, GetOfAReadableFolderExitsZero) {
    QTemporaryDir settings, work;
    ScriptedFtpScript script;
    script.mlsd = false;
    script.addFolder("/", "04-27-00  12:09PM       <DIR>          my folder\r\n");
    script.addFile("/my folder/a b.txt", "ab\n");
    script.addFolder("/my folder", "total 1\r\n2002-09-02  19:06  3 a b.txt\r\n");
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const QString target = work.filePath("t");
    const CliResult r =
        runCli({QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port()), "get",
                "/my folder", target},
               CliRun::cliEnvironment(settings.path()));
    EXPECT_EQ(r.exitCode, 0) << str(r.describe());
    EXPECT_EQ(snapshotTree(target),
              (TreeSnapshot{{"my folder/", "folder"}, {"my folder/a b.txt", digestOf("ab\n")}}));
}

}  // namespace
