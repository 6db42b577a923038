// velmora-cli with stored sites: the stored account is what connects, and
// deploy mirrors the local project folder below the remote one.
#include "cli/cli_server_suite.h"
#include "cli/tree_snapshot.h"
#include "support/pyftpdlib_suite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace {

class CliSiteTest : public PyftpdlibSuite<CliSiteTest> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PyftpdlibSuite::SetUp());
        ASSERT_TRUE(settings_.isValid() && decoy_.isValid() && work_.isValid());
    }

    // The sites live in settings_; the environment points elsewhere, so only
    // --setting-dir can find them.
    QProcessEnvironment env() const { return CliRun::cliEnvironment(decoy_.path()); }
    CliResult cli(const QStringList& args) const {
        return runCli(QStringList{"--setting-dir", settings_.path()} + args, env());
    }
    std::unique_ptr<CliRun> start(const QStringList& args) const {
        return std::make_unique<CliRun>(QStringList{"--setting-dir", settings_.path()} + args,
                                        env());
    }
    void addSite(const QString& name, const QStringList& options) const {
        const CliResult r = cli(QStringList{"sites", "add", name, "--host", "127.0.0.1", "--port",
                                            QString::number(server_->port())} +
                                options);
        ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    }
    static QStringList account(const QString& password = QStringLiteral("velmora-pass")) {
        return {"--user", "velmora", "--password", password};
    }

    QTemporaryDir settings_, decoy_, work_;
};

TEST_F(CliSiteTest, SiteConnectsWithTheStoredAccount) {
    ASSERT_TRUE(server_->writeFile(QStringLiteral("siteroot/marker.txt"), "12345"));
    ASSERT_NO_FATAL_FAILURE(addSite("good", account()));
    ASSERT_NO_FATAL_FAILURE(addSite("bad password", account("not-the-password")));

    auto goodRun = start({"--log", "--site", "good", "ls", "--tsv", "/siteroot"});
    auto badRun = start({"--site", "bad password", "ls", "/siteroot"});
    auto unknownRun = start({"--site", "nobody", "ls", "/siteroot"});

    const CliResult good = goodRun->wait();
    ASSERT_EQ(good.exitCode, 0) << str(good.describe());
    const QStringList sent = good.logLines(QStringLiteral("sent"));
    ASSERT_FALSE(sent.isEmpty()) << str(good.describe());
    EXPECT_EQ(sent.first(), QStringLiteral("USER velmora"));
    EXPECT_FALSE(good.err.contains(QLatin1String("velmora-pass")));
    EXPECT_EQ(tsvSizes(good), (QMap<QByteArray, QByteArray>{{"marker.txt", "5"}}));

    const CliResult bad = badRun->wait();
    EXPECT_EQ(bad.exitCode, 1) << str(bad.describe());
    EXPECT_TRUE(bad.err.contains(QLatin1String("530"))) << str(bad.describe());
    EXPECT_TRUE(bad.out.isEmpty());

    const CliResult unknown = unknownRun->wait();
    EXPECT_NE(unknown.exitCode, 0) << str(unknown.describe());
    EXPECT_TRUE(unknown.err.contains(QLatin1String("nobody"))) << str(unknown.describe());
}

// The local project every deploy test starts from.
std::vector<TreeEntry> projectTree() {
    return {
        {QStringLiteral("top.txt"), "top\n"},
        {QStringLiteral("a/x.txt"), patternBytes(2000, 51)},
        {QStringLiteral("a/b/sibling.txt"), "sibling\n"},
        {QStringLiteral("a/b/c/file three.txt"), patternBytes(70000, 52)},
        {QStringLiteral("a/b/c/other.txt"), "other\n"},
        {QStringLiteral("empty/"), {}},
        {QString::fromUtf8("\xc3\xa9t\xc3\xa9/page.html"), "<p>\n"},
    };
}

TEST_F(CliSiteTest, DeployLandsAtTheSameRelativePlace) {
    const QString project = work_.filePath("project");
    const std::vector<TreeEntry> tree = projectTree();
    ASSERT_TRUE(writeLocalTree(project, tree));
    // A changed deploy's record that came down with the site stays here.
    ASSERT_TRUE(
        writeLocalTree(project, {{QStringLiteral(".velmora-deploy"), "velmora-deploy 1\n"}}));
    const QByteArray three = patternBytes(70000, 52);

    struct Case {
        const char* what;
        QString remoteProject;
        bool exists;  // false: the deploy makes it and says so
        std::vector<TreeEntry> remoteBefore;
        QStringList args;  // after "deploy"
        TreeSnapshot after;
        // The site names /live; --remote-project sends it to remoteProject instead.
        bool overridden = false;
    };
    TreeSnapshot folderAfter =
        expectedTree(subTree(tree, QStringLiteral("a/b")), QStringLiteral("a/b/"));
    const std::vector<Case> cases = {
        {"a file three levels down, one folder there already",
         QStringLiteral("/proj1"),
         true,
         {{QStringLiteral("a/"), {}}},
         {project + "/a/b/c/file three.txt"},
         expectedTree({{QStringLiteral("a/b/c/file three.txt"), three}})},
        {"a folder", QStringLiteral("/proj2"), true, {}, {project + "/a/b/"}, folderAfter},
        {"the whole project", QStringLiteral("/proj3/sub"), true, {}, {}, expectedTree(tree)},
        {"a new site", QStringLiteral("/proj4/new/sub"), false, {}, {}, expectedTree(tree)},
        {"--remote-project", QStringLiteral("/proj5"), true, {}, {}, expectedTree(tree), true},
    };
    std::vector<std::unique_ptr<CliRun>> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString rel = c.remoteProject.mid(1);
        ASSERT_TRUE(!c.exists || server_->makeDir(rel));
        ASSERT_TRUE(writeServerTree(*server_, rel, c.remoteBefore));
        const QString site = QStringLiteral("deploy%1").arg(i);
        ASSERT_NO_FATAL_FAILURE(
            addSite(site, account() + QStringList{"--local-project", project, "--remote-project",
                                                  c.overridden ? "/live" : c.remoteProject}));
        const QStringList override =
            c.overridden ? QStringList{"--remote-project", c.remoteProject} : QStringList();
        runs.push_back(start(QStringList{"--log", "--site", site} + override +
                             QStringList{"deploy"} + c.args));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const CliResult r = runs[i]->wait();
        ASSERT_EQ(r.exitCode, 0) << str(r.describe());
        EXPECT_EQ(snapshotTree(server_->localPath(c.remoteProject.mid(1))), c.after);
        EXPECT_EQ(r.errLines().filter(QStringLiteral("created it")).size(), c.exists ? 0 : 1)
            << str(r.describe());
    }
    // The first case made only the folders that were missing.
    QStringList made;
    for (const QString& line : runs[0]->wait().logLines(QStringLiteral("sent")))
        if (line.startsWith(QLatin1String("MKD ")))
            made << line;
    EXPECT_EQ(made, (QStringList{"MKD b", "MKD c"}));
}

TEST_F(CliSiteTest, DeployRefusesWhatIsNotInTheProject) {
    const QString project = work_.filePath("project");
    ASSERT_TRUE(writeLocalTree(project, projectTree()));
    ASSERT_TRUE(writeLocalFile(project + "/.velmora-deploy", "velmora-deploy 1\n"));
    // A sibling whose name begins with the project's name is not inside it.
    ASSERT_TRUE(writeLocalFile(work_.filePath("project-other/x.txt"), "x"));
    ASSERT_TRUE(writeLocalFile(work_.filePath("outside.txt"), "x"));
    // A folder of its own: the suite's server keeps what other tests deployed.
    ASSERT_TRUE(server_->makeDir(QStringLiteral("guarded")));
    ASSERT_NO_FATAL_FAILURE(addSite(
        "guarded",
        account() + QStringList{"--local-project", project, "--remote-project", "/guarded"}));
    ASSERT_NO_FATAL_FAILURE(addSite("no project", account()));

    struct Case {
        QStringList args;
        int exitCode;
    };
    const QString url =
        QStringLiteral("ftp://velmora:velmora-pass@127.0.0.1:%1/").arg(server_->port());
    const std::vector<Case> cases = {
        {{"--site", "guarded", "deploy", work_.filePath("outside.txt")}, 1},
        {{"--site", "guarded", "deploy", work_.filePath("project-other/x.txt")}, 1},
        {{"--site", "guarded", "deploy", project + "/../outside.txt"}, 1},
        {{"--site", "no project", "deploy"}, 2},
        {{url, "deploy", project + "/top.txt"}, 2},
        {{"--site", "guarded", "deploy", project + "/.velmora-deploy"}, 1},
    };
    std::vector<std::unique_ptr<CliRun>> runs;
    for (const Case& c : cases)
        runs.push_back(start(c.args));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(str(cases[i].args.join(' ')));
        const CliResult r = runs[i]->wait();
        EXPECT_EQ(r.exitCode, cases[i].exitCode) << str(r.describe());
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(snapshotTree(server_->localPath(QStringLiteral("guarded"))), TreeSnapshot());
    // Nothing went to the server's root either.
    EXPECT_FALSE(server_->exists(QStringLiteral("outside.txt")));
    EXPECT_FALSE(server_->exists(QStringLiteral("x.txt")));
}

}  // namespace
