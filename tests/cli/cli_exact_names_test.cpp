// Names as the server has them, against real servers and a hostile one: a name
// with leading and trailing blanks is listed, fetched, renamed and deleted as
// it is; a listed name holding a CR is left out and reported, never fetched
// under another name.
#include "cli/cli_server_suite.h"
#include "cli/tree_snapshot.h"
#include "support/scripted_ftp_server.h"

#include <gtest/gtest.h>

namespace {

template <typename Flavour>
class CliExactNamesTest : public CliServerSuite<Flavour> {};

TYPED_TEST_SUITE(CliExactNamesTest, ServerFlavours, FlavourNames);

TYPED_TEST(CliExactNamesTest, BlanksAroundANameStayItsOwn) {
    const QString folder = QStringLiteral("blanks");
    ASSERT_TRUE(writeServerTree(
        *this->server_, this->serverRel(folder),
        {{"  notes.txt", "leading"}, {"notes.txt", "plain"}, {"notes.txt ", "trailing"}}));

    const CliResult listed = this->cli({this->url(), "ls", "--tsv", this->remote(folder)});
    ASSERT_EQ(listed.exitCode, 0) << str(listed.describe());
    EXPECT_EQ(tsvSizes(listed).keys(),
              (QList<QByteArray>{"  notes.txt", "notes.txt", "notes.txt "}));

    const CliResult fetched =
        this->cli({this->url(), "get", this->remote(folder + "/  notes.txt"), this->local("in/")});
    ASSERT_EQ(fetched.exitCode, 0) << str(fetched.describe());
    EXPECT_EQ(snapshotTree(this->local("in")),
              (TreeSnapshot{{"  notes.txt", digestOf("leading")}}));

    const CliResult renamed =
        this->cli({this->url(), "rename", this->remote(folder + "/  notes.txt"), "  renamed.txt"});
    EXPECT_EQ(renamed.exitCode, 0) << str(renamed.describe());
    const CliResult removed = this->cli({this->url(), "rm", this->remote(folder + "/notes.txt ")});
    EXPECT_EQ(removed.exitCode, 0) << str(removed.describe());
    EXPECT_EQ(
        snapshotTree(this->serverPath(folder)),
        (TreeSnapshot{{"  renamed.txt", digestOf("leading")}, {"notes.txt", digestOf("plain")}}));
}

// Each listed name holds a byte no name may carry; a file under the name it
// would have been cut or changed to is there to be fetched by mistake.
TEST(CliExactNamesHostileTest, ANameWithALineBreakOrNulIsReportedNeverFetched) {
    struct Case {
        const char* what;
        bool mlsd;
        QByteArray listed;
    };
    const Case cases[] = {
        {"LIST, CR", false, "-rw-r--r-- 1 u g 5 Jan  5  2011 cr\rname\r\n"},
        {"MLSD, CR", true, "type=file;size=5;modify=20110105000000; cr\rname\r\n"},
        {"LIST, LF", false, "-rw-r--r-- 1 u g 5 Jan  5  2011 cr\nname\r\n"},
        {"MLSD, NUL", true,
         QByteArrayLiteral("type=file;size=5;modify=20110105000000; cr\0name\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir settings, work;
        ScriptedFtpScript script;
        script.mlsd = c.mlsd;
        const QByteArray ok = c.mlsd ? "type=file;size=2;modify=20110105000000; ok.txt\r\n"
                                     : "-rw-r--r-- 1 u g 2 Jan  5  2011 ok.txt\r\n";
        script.addFolder("/", "drwxr-xr-x 2 u g 4096 Jan 5 2011 d\r\n",
                         "type=dir;modify=20110105000000; d\r\n");
        script.addFolder("/d", c.listed + ok, c.listed + ok);
        script.addFile("/d/ok.txt", "ok");
        for (const char* other : {"/d/cr name", "/d/cr", "/d/name", "/d/crname"})
            script.addFile(other, "other");
        ScriptedFtpServer server(script);
        ASSERT_TRUE(server.start()) << str(server.lastError());
        const QString target = work.filePath("t");
        const CliResult r =
            runCli({"--log", QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port()),
                    "get", "/d", target},
                   CliRun::cliEnvironment(settings.path()));
        EXPECT_EQ(r.exitCode, 1) << str(r.describe());
        EXPECT_TRUE(r.err.contains(
            QLatin1String("1 line of the listing of /d could not be read; its entry is left out")))
            << str(r.describe());
        EXPECT_EQ(snapshotTree(target),
                  (TreeSnapshot{{"d/", "folder"}, {"d/ok.txt", digestOf("ok")}}));
        for (const QByteArray& line : server.transcript())
            EXPECT_FALSE(line.startsWith("RETR") && !line.endsWith("ok.txt")) << line.constData();
    }
}

}  // namespace
