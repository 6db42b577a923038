// velmora-cli when things go wrong: refused logins, nobody listening, a server
// that stops answering, and usage errors.
#include "support/cli_runner.h"
#include "support/closed_port.h"
#include "support/pyftpdlib_server.h"
#include "support/qt_printers.h"
#include "support/scripted_ftp_server.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

std::string str(const QString& text) {
    return text.toStdString();
}

class CliFailureTest : public testing::Test {
protected:
    QProcessEnvironment env() const { return CliRun::cliEnvironment(settings_.path()); }

    QTemporaryDir settings_;
};

TEST_F(CliFailureTest, RefusedLoginExitsOneWithOneClearLine) {
    PyftpdlibServer server;
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const QString url =
        QStringLiteral("ftp://velmora:wrong-secret@127.0.0.1:%1/").arg(server.port());
    CliRun quietRun({url, "ls"}, env());
    CliRun loggedRun({"--log", url, "ls"}, env());
    const CliResult quiet = quietRun.wait();
    const CliResult logged = loggedRun.wait();

    EXPECT_EQ(quiet.exitCode, 1) << str(quiet.describe());
    EXPECT_TRUE(quiet.out.isEmpty()) << str(quiet.describe());
    ASSERT_EQ(quiet.errLines().size(), 1) << str(quiet.describe());
    // The refusal ends the run, not a time-out.
    EXPECT_TRUE(quiet.err.contains(QLatin1String("login refused: 530"))) << str(quiet.err);

    EXPECT_EQ(logged.exitCode, 1) << str(logged.describe());
    EXPECT_FALSE(logged.err.contains(QLatin1String("wrong-secret"))) << str(logged.err);
    const QStringList sent = logged.logLines(QStringLiteral("sent"));
    EXPECT_TRUE(sent.contains(QStringLiteral("USER velmora"))) << str(logged.describe());
    EXPECT_FALSE(sent.contains(QStringLiteral("TYPE I"))) << str(logged.describe());
    EXPECT_FALSE(logged.errLines().isEmpty());
    EXPECT_TRUE(logged.errLines().last().contains(QLatin1String("530"))) << str(logged.err);
}

TEST_F(CliFailureTest, NothingListeningExitsOneAfterTheConnectTimeOut) {
    const ClosedPort nobody;
    const quint16 port = nobody.port();
    ASSERT_NE(port, 0);
    const CliResult r =
        runCli({"--log", QStringLiteral("ftp://127.0.0.1:%1/").arg(port), "ls"}, env());
    EXPECT_EQ(r.exitCode, 1) << str(r.describe());
    EXPECT_TRUE(r.out.isEmpty());
    // One attempt, ended by the connect time-out.
    EXPECT_EQ(r.logLines(QStringLiteral("status")),
              (QStringList{"Resolving address of 127.0.0.1",
                           "Connection failed, could not connect to server"}))
        << str(r.describe());
    ASSERT_FALSE(r.errLines().isEmpty());
    EXPECT_TRUE(r.errLines().last().contains(QString::number(port))) << str(r.err);
}

TEST_F(CliFailureTest, TimeoutNamesTheCommandThatWasWaiting) {
    struct Case {
        QByteArray silentOn;  // the server never answers this command
        QString named;        // what the time-out message must name
    };
    // The server's account is tester / secret.
    const std::vector<Case> cases = {
        {"USER", QStringLiteral("USER tester")},
        {"PASS", QStringLiteral("PASS")},
        {"PWD", QStringLiteral("PWD")},
        {"MLSD", QStringLiteral("MLSD")},
    };
    std::vector<std::unique_ptr<ScriptedFtpServer>> servers;
    std::vector<std::unique_ptr<CliRun>> runs;
    for (const Case& c : cases) {
        ScriptedFtpScript script;
        script.rawReplies.insert(c.silentOn, QByteArray());
        servers.push_back(std::make_unique<ScriptedFtpServer>(script));
        ASSERT_TRUE(servers.back()->start()) << str(servers.back()->lastError());
    }
    for (const auto& server : servers)
        runs.push_back(std::make_unique<CliRun>(
            QStringList{"--timeout", "2",
                        QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server->port()),
                        "ls"},
            env()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].silentOn.toStdString());
        const CliResult r = runs[i]->wait();
        EXPECT_EQ(r.exitCode, 1) << str(r.describe());
        ASSERT_EQ(r.errLines().size(), 1) << str(r.describe());
        EXPECT_TRUE(r.err.contains(
            QStringLiteral("timed out: nothing moved for 2 s waiting for the reply to ") +
            cases[i].named))
            << str(r.err);
        EXPECT_FALSE(r.err.contains(QLatin1String("secret"))) << str(r.err);
        // The server got the command and nothing after it.
        const QList<QByteArray> transcript = servers[i]->transcript();
        ASSERT_FALSE(transcript.isEmpty());
        EXPECT_TRUE(transcript.last().startsWith(cases[i].silentOn))
            << transcript.last().toStdString();
    }
}

TEST_F(CliFailureTest, UsageErrorsExitTwoWithoutConnecting) {
    // Nothing listens here: a run that tried to connect would fail after the
    // connect time-out with exit status 1.
    const ClosedPort nobody;
    ASSERT_NE(nobody.port(), 0);
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/").arg(nobody.port());
    const std::vector<QStringList> cases = {
        {},
        {url},
        {"--log", url},
        {"--bogus", url, "ls"},
        {"--site", "mysite", url, "ls"},
        {"ls"},
        {"--timeout", "0", url, "ls"},
        {"--timeout", "soon", url, "ls"},
        {"--list-command", "MLSD", url, "ls"},
        {url, "ls", "--bogus"},
        {url, "ls", "/one", "/two"},
        {url, "raw"},
        {url, "frobnicate"},
        {"parse"},
        {"parse", "--xml", "file"},
        {url, "get", "--parallel", "9", "/a", "dir"},
        {url, "put", "--parallel", "two", "a", "/"},
        {url, "deploy", "--changed", "--parallel", "-1"},
        {url, "compare", "--parallel"},
        {url, "compare", "one", "two"},
        {url, "find", "x", "--kinds"},
        {url, "find", "x", "--at-least", "1", "--at-most", "2"},
        {url, "case", "lower", "--kinds", "files", "/"},
        {url, "case", "lower", "--bogus", "/"},
        // The folder above, not an entry to delete.
        {url, "rm", "/a/.."},
    };
    std::vector<std::unique_ptr<CliRun>> runs;
    for (const QStringList& args : cases)
        runs.push_back(std::make_unique<CliRun>(args, env()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(str(cases[i].join(' ')));
        const CliResult r = runs[i]->wait();
        EXPECT_EQ(r.exitCode, 2) << str(r.describe());
        EXPECT_TRUE(r.out.isEmpty()) << str(r.describe());
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << str(r.describe());
        EXPECT_TRUE(r.logLines(QStringLiteral("status")).isEmpty()) << str(r.describe());
    }
}

}  // namespace

TEST_F(CliFailureTest, DeadlineBoundsTheWholeRunWhateverTheTimeOut) {
    ScriptedFtpScript script;
    script.rawReplies.insert("MLSD", QByteArray());
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const QString url = QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port());
    const CliResult r = runCli({"--timeout", "600", "--deadline", "2", url, "ls"}, env());
    EXPECT_EQ(r.exitCode, 1) << str(r.describe());
    EXPECT_TRUE(
        r.err.contains(QLatin1String("deadline of 2 s reached waiting for the reply to "
                                     "MLSD")))
        << str(r.describe());
    const CliResult bad = runCli({"--deadline", "0", url, "ls"}, env());
    EXPECT_EQ(bad.exitCode, 2) << str(bad.describe());
}

TEST_F(CliFailureTest, ATransferThatKeepsMovingOutlivesTheTimeOut) {
    // Ten pieces, 300 ms apart: three seconds in all, never a second without
    // a byte. That the whole takes more than the time-out shows in the second
    // run, which a one-second deadline ends.
    ScriptedFtpScript script;
    ScriptedFtpScript::File slow;
    slow.content = QByteArray(10 * 1000, 'v');
    slow.pieceBytes = 1000;
    slow.pauseMs = 300;
    script.files.insert("/slow.bin", slow);
    script.addFolder("/", "-rw-r--r-- 1 u g 10000 Jan  1 2024 slow.bin\r\n",
                     "type=file;size=10000;modify=20240101000000; slow.bin\r\n");
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const QString url = QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port());
    const CliResult moving = runCli({"--timeout", "1", url, "cat", "/slow.bin"}, env());
    EXPECT_EQ(moving.exitCode, 0) << str(moving.describe());
    EXPECT_EQ(moving.out, slow.content);
    const CliResult bounded =
        runCli({"--timeout", "1", "--deadline", "1", url, "cat", "/slow.bin"}, env());
    EXPECT_EQ(bounded.exitCode, 1) << str(bounded.describe());
    EXPECT_TRUE(bounded.err.contains(QLatin1String("deadline of 1 s reached")))
        << str(bounded.describe());
}
