// velmora-cli's passwords from outside the command line, refused passwords, and the sites file
// under many writers at once.
#include "cli/cli_server_suite.h"
#include "support/pyftpdlib_suite.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <csignal>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

class CliCredentialsTest : public PyftpdlibSuite<CliCredentialsTest> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PyftpdlibSuite::SetUp());
        ASSERT_TRUE(home_.isValid() && settings_.isValid());
    }

    QString url(const QString& userInfo) const {
        // Not through arg(): the user part may hold "%0D".
        return QStringLiteral("ftp://") + userInfo + QStringLiteral("@127.0.0.1:") +
               QString::number(server_->port()) + u'/';
    }
    // HOME is the test's own, so only its .netrc is read.
    QProcessEnvironment env() const {
        QProcessEnvironment e = CliRun::cliEnvironment(settings_.path());
        e.insert(QStringLiteral("HOME"), home_.path());
        return e;
    }
    void writeNetrc(const QByteArray& text, QFileDevice::Permissions mode) const {
        QFile f(home_.filePath(QStringLiteral(".netrc")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ASSERT_TRUE(f.setPermissions(mode));
    }

    QTemporaryDir home_, settings_;
};

constexpr auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST_F(CliCredentialsTest, PasswordSourcesLogInWithoutTheCommandLine) {
    struct Case {
        const char* name;
        QString stdinText;  // null: none
        QString environment;
        QByteArray netrc;
        QFileDevice::Permissions netrcMode;
        int exitCode;
        const char* errPart;
    };
    const QByteArray netrc = "machine 127.0.0.1 login velmora password velmora-pass\n";
    const Case cases[] = {
        {"stdin", QStringLiteral("velmora-pass\n"), {}, {}, kPrivate, 0, ""},
        {"stdin without line end", QStringLiteral("velmora-pass"), {}, {}, kPrivate, 0, ""},
        {"environment", {}, QStringLiteral("velmora-pass"), {}, kPrivate, 0, ""},
        {"stdin beats environment",
         QStringLiteral("velmora-pass\n"),
         QStringLiteral("wrong"),
         {},
         kPrivate,
         0,
         ""},
        {"netrc", {}, {}, netrc, kPrivate, 0, ""},
        {"netrc others can read",
         {},
         {},
         netrc,
         kPrivate | QFileDevice::ReadOther,
         1,
         "can be read or changed by other users"},
        {"line break from stdin",
         QStringLiteral("velmora\r-pass\n"),
         {},
         {},
         kPrivate,
         2,
         "The password from --password-stdin holds a line break"},
        {"line break from environment",
         {},
         QStringLiteral("velmora\n-pass"),
         {},
         kPrivate,
         2,
         "The password from VELMORA_PASSWORD holds a line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(home_.filePath(QStringLiteral(".netrc")));
        if (!c.netrc.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(writeNetrc(c.netrc, c.netrcMode));
        }
        QProcessEnvironment e = env();
        if (!c.environment.isEmpty())
            e.insert(QStringLiteral("VELMORA_PASSWORD"), c.environment);
        QStringList args{"--log", "--timeout", "30"};
        QString input = QProcess::nullDevice();
        if (!c.stdinText.isNull()) {
            args << "--password-stdin";
            input = home_.filePath(QStringLiteral("stdin"));
            QFile f(input);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.stdinText.toUtf8());
        }
        CliRun run(args + QStringList{url(QStringLiteral("velmora")), "ls"}, e, input);
        const CliResult r = run.wait();
        EXPECT_EQ(r.exitCode, c.exitCode) << str(r.describe());
        EXPECT_TRUE(r.err.contains(QLatin1String(c.errPart))) << str(r.describe());
        EXPECT_FALSE(r.err.contains(QLatin1String("velmora-pass"))) << str(r.describe());
        if (c.exitCode == 2) {
            EXPECT_TRUE(r.logLines(QStringLiteral("sent")).isEmpty()) << "refused before any "
                                                                         "connection";
        }
    }
}

TEST_F(CliCredentialsTest, LineBreakInTheUrlIsRefusedAtOnceAndNeverShown) {
    const CliResult r = runCli(
        {"--log", "--timeout", "30", url(QStringLiteral("velmora:ab%0D%0APASS%20x")), "ls"}, env());
    EXPECT_EQ(r.exitCode, 2) << str(r.describe());
    EXPECT_TRUE(r.err.contains(QLatin1String("The password from the URL holds a line break")))
        << str(r.describe());
    EXPECT_FALSE(r.err.contains(QLatin1String("PASS x"))) << str(r.describe());

    const CliResult invalid = runCli({"ftp://velmora:s3cret@exa mple.com/", "ls"}, env());
    EXPECT_EQ(invalid.exitCode, 2);
    EXPECT_EQ(invalid.err, QStringLiteral("velmora-cli: invalid URL: ftp://velmora:******@exa "
                                          "mple.com/ (Invalid hostname (contains invalid "
                                          "characters))\n"));
}

// Reads from `fd` until `text` was seen or the pseudo terminal has nothing more in time.
bool readUntil(int fd, QByteArray* seen, const QByteArray& text, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!seen->contains(text)) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            return false;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen->append(buffer, n);
    }
    return true;
}

TEST_F(CliCredentialsTest, TerminalPromptAsksWithoutEcho) {
    const QByteArray program = CliRun::programPath().toLocal8Bit();
    const QByteArray target = url(QStringLiteral("velmora")).toLocal8Bit();
    std::vector<QByteArray> environment;
    const QProcessEnvironment e = env();
    for (const QString& key : e.keys())
        environment.push_back((key + u'=' + e.value(key)).toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char* argv[] = {const_cast<char*>(program.constData()),
                        const_cast<char*>("--timeout"),
                        const_cast<char*>("30"),
                        const_cast<char*>(target.constData()),
                        const_cast<char*>("ls"),
                        nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    QByteArray seen;
    const bool asked = readUntil(master, &seen, "Password for velmora@127.0.0.1: ", 15000);
    termios mode{};
    const bool got = asked && ::tcgetattr(master, &mode) == 0;
    if (asked) [[maybe_unused]]
        const ssize_t written = ::write(master, "velmora-pass\n", 13);
    readUntil(master, &seen, "\x04never", 15000);  // to the end of the run
    int status = 0;
    const QDeadlineTimer deadline(5000);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        QTest::qWait(20);
    }
    ::close(master);
    ASSERT_TRUE(asked) << seen.toStdString();
    ASSERT_TRUE(got);
    EXPECT_FALSE(mode.c_lflag & ECHO) << "the password is typed without echo";
    EXPECT_FALSE(seen.contains("velmora-pass")) << seen.toStdString();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen.toStdString();
}

TEST(CliSitesWriters, TwentyConcurrentAddsKeepTwentySites) {
    QTemporaryDir settings;
    const QProcessEnvironment e = CliRun::cliEnvironment(settings.path());
    std::vector<std::unique_ptr<CliRun>> runs;
    for (int i = 0; i < 20; ++i)
        runs.push_back(std::make_unique<CliRun>(
            QStringList{"sites", "add", QStringLiteral("site%1").arg(i), "--host", "h.example",
                        "--user", "u", "--password", "p"},
            e));
    for (auto& run : runs) {
        const CliResult r = run->wait();
        EXPECT_EQ(r.exitCode, 0) << str(r.describe());
    }
    const CliResult list = runCli({"sites", "list"}, e);
    EXPECT_EQ(list.outLines().size(), 20) << str(list.describe());
}

}  // namespace
