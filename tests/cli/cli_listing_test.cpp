// velmora-cli against real servers: the logged conversation, folder listings in
// both grammars, the walk to a remote project folder and raw commands.
#include "platform/format.h"
#include "support/cli_runner.h"
#include "support/pyftpdlib_server.h"
#include "support/qt_printers.h"
#include "support/vsftpd_server.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <pwd.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Columns of `ls --tsv` and `parse`.
enum Field {
    kKind,
    kPermissions,
    kSize,
    kYear,
    kMonth,
    kDay,
    kTime,
    kLinks,
    kOwner,
    kGroup,
    kName,
    kTarget,
    kFieldCount
};

struct Entry {
    QByteArray name;
    char kind;
    qint64 size;  // -1: a folder, whose size the server's file system decides
};

const QByteArray kUtf8Name =
    "Gr\xc3\xbc\xc3\x9f"
    "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac.txt";
const QByteArray kBlankName = "with blank.txt";
constexpr qint64 kBigSize = 3000000000LL;

std::string str(const QString& text) {
    return text.toStdString();
}

// A file dated long ago, so that LIST shows its year and both grammars agree.
bool setOldDate(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc()),
                            QFileDevice::FileModificationTime) &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// The same tree on every server; returns what its root holds.
std::vector<Entry> buildTree(FtpServerProcess& server, QString* error) {
    bool ok = server.writeFile(QStringLiteral("plain.txt"), "hello world\n") &&
              setOldDate(server.localPath(QStringLiteral("plain.txt"))) &&
              server.writeFile(QString::fromUtf8(kBlankName), QByteArray(100, 'x')) &&
              server.writeFile(QString::fromUtf8(kUtf8Name), QByteArray(2345, 'u')) &&
              server.makeSparseFile(QStringLiteral("big.bin"), kBigSize) &&
              server.writeFile(QStringLiteral("My Folder/inside.txt"), "12345") &&
              server.writeFile(QStringLiteral("sub/inner/deep.txt"), "1234567") &&
              server.makeDir(QStringLiteral("sub/inner/Second Folder")) &&
              server.writeFile(QStringLiteral("a/b/c/leaf.txt"), "abc");
    if (!ok) {
        *error = QStringLiteral("cannot build the test tree");
        return {};
    }
    return {{"plain.txt", '-', 12}, {kBlankName, '-', 100},
            {kUtf8Name, '-', 2345}, {"big.bin", '-', kBigSize},
            {"My Folder", 'd', -1}, {"sub", 'd', -1},
            {"a", 'd', -1}};
}

// The lines of `ls --tsv` by name; every line must have exactly twelve fields.
std::map<QByteArray, QList<QByteArray>> tsvByName(const CliResult& result) {
    std::map<QByteArray, QList<QByteArray>> rows;
    for (const QByteArray& line : result.outLines()) {
        const QList<QByteArray> fields = line.split('\t');
        EXPECT_EQ(fields.size(), kFieldCount) << line.toStdString();
        if (fields.size() != kFieldCount)
            continue;
        EXPECT_TRUE(rows.emplace(fields[kName], fields).second)
            << "listed twice: " << fields[kName].toStdString();
    }
    return rows;
}

std::set<QByteArray> names(const std::map<QByteArray, QList<QByteArray>>& rows) {
    std::set<QByteArray> result;
    for (const auto& row : rows)
        result.insert(row.first);
    return result;
}

std::set<QByteArray> names(const std::vector<Entry>& entries) {
    std::set<QByteArray> result;
    for (const Entry& e : entries)
        result.insert(e.name);
    return result;
}

void expectEntries(const std::map<QByteArray, QList<QByteArray>>& rows,
                   const std::vector<Entry>& expected) {
    EXPECT_EQ(names(rows), names(expected));
    for (const Entry& e : expected) {
        const auto it = rows.find(e.name);
        if (it == rows.end())
            continue;
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(it->second[kKind], QByteArray(1, e.kind));
        if (e.size >= 0) {
            EXPECT_EQ(it->second[kSize], QByteArray::number(e.size));
        }
        EXPECT_TRUE(it->second[kTarget].isEmpty() || e.kind == 'l');
    }
}

// The --log lines in order as (channel, text); other stderr lines are skipped.
QList<std::pair<QString, QString>> logEntries(const CliResult& result) {
    static const QRegularExpression pattern(
        QStringLiteral("^(status|sent|reply|error|trace|reply-trace|ignored|info): (.*)$"));
    QList<std::pair<QString, QString>> entries;
    for (const QString& line : result.err.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = pattern.match(line);
        if (m.hasMatch())
            entries.append({m.captured(1), m.captured(2)});
    }
    return entries;
}

int indexOfEntry(const QList<std::pair<QString, QString>>& entries, const QString& channel,
                 const QString& text, int from = 0) {
    for (int i = from; i < entries.size(); ++i) {
        if (entries[i].first == channel && entries[i].second == text)
            return i;
    }
    return -1;
}

// The login conversation every server must see from us.
void expectLoginConversation(const CliResult& r, const QString& user, const QString& password,
                             const QString& listingCommand) {
    const auto entries = logEntries(r);
    const int resolving =
        indexOfEntry(entries, "status", QStringLiteral("Resolving address of 127.0.0.1"));
    const int established =
        indexOfEntry(entries, "status",
                     QStringLiteral("Connection established, waiting for welcome message..."));
    const int userSent = indexOfEntry(entries, "sent", QStringLiteral("USER ") + user);
    ASSERT_GE(resolving, 0) << str(r.describe());
    EXPECT_GT(established, resolving) << str(r.describe());
    EXPECT_GT(userSent, established) << str(r.describe());

    const QStringList sent = r.logLines(QStringLiteral("sent"));
    ASSERT_GE(sent.size(), 8) << str(r.describe());
    const QStringList expectedStart = {QStringLiteral("USER ") + user,
                                       QStringLiteral("PASS"),  // checked below
                                       QStringLiteral("TYPE I"),       QStringLiteral("FEAT"),
                                       QStringLiteral("HELP"),         QStringLiteral("PWD"),
                                       QStringLiteral("PASV"),         listingCommand};
    for (int i = 0; i < expectedStart.size(); ++i) {
        if (i == 1)
            continue;
        EXPECT_EQ(sent[i], expectedStart[i]) << "sent line " << i;
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^PASS \\*+$")).match(sent[1]).hasMatch())
        << str(sent[1]);
    EXPECT_FALSE(r.err.contains(password)) << "the password is in the log";

    bool loggedIn = false;
    for (const QString& reply : r.logLines(QStringLiteral("reply")))
        loggedIn = loggedIn || reply.startsWith(QLatin1String("230"));
    EXPECT_TRUE(loggedIn) << str(r.describe());
}

// The listing for people: one line per entry, starting with the kind and ending
// with the name; files show their size.
void expectPeopleListing(const CliResult& r, const std::vector<Entry>& expected) {
    const QList<QByteArray> lines = r.outLines();
    EXPECT_EQ(lines.size(), qsizetype(expected.size())) << str(r.describe());
    for (const Entry& e : expected) {
        SCOPED_TRACE(e.name.toStdString());
        const QByteArray* found = nullptr;
        for (const QByteArray& line : lines) {
            if (line.endsWith("  " + e.name) || line.contains("  " + e.name + " -> "))
                found = &line;
        }
        ASSERT_NE(found, nullptr) << str(r.describe());
        EXPECT_EQ(found->at(0), e.kind) << found->toStdString();
        if (e.kind == '-') {
            EXPECT_TRUE(found->contains(FormatSizeLong(e.size).toUtf8())) << found->toStdString();
        }
    }
}

// One server for a whole suite; the tests only read its files.
template <typename Server>
bool startSharedServer(std::unique_ptr<Server>& server, std::vector<Entry>* root, QString* error) {
    server = std::make_unique<Server>();
    *root = buildTree(*server, error);
    if (root->empty())
        return false;
    if (!server->start()) {
        *error = server->lastError();
        return false;
    }
    return true;
}

class CliPyftpdlibTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        settings_ = new QTemporaryDir();
        ready_ = startSharedServer(server_, &root_, &error_);
    }
    static void TearDownTestSuite() {
        server_.reset();
        delete settings_;
        settings_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ready_) << "pyftpdlib did not start: " << str(error_); }

    static QString url(const QString& path = QStringLiteral("/")) {
        return QStringLiteral("ftp://velmora:velmora-pass@127.0.0.1:%1%2")
            .arg(server_->port())
            .arg(path);
    }
    static QProcessEnvironment env() { return CliRun::cliEnvironment(settings_->path()); }
    static CliResult cli(const QStringList& args) { return runCli(args, env()); }

    static inline std::unique_ptr<PyftpdlibServer> server_;
    static inline std::vector<Entry> root_;
    static inline bool ready_ = false;
    static inline QString error_;
    static inline QTemporaryDir* settings_ = nullptr;
};

TEST_F(CliPyftpdlibTest, LogShowsTheLoginConversationAndThePeopleListing) {
    const CliResult r = cli({"--log", url(), "ls"});
    ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    expectLoginConversation(r, QStringLiteral("velmora"), QStringLiteral("velmora-pass"),
                            QStringLiteral("MLSD"));
    // pyftpdlib opens listings with 125; nothing the server said was thrown away as an error.
    EXPECT_TRUE(r.logLines(QStringLiteral("error")).isEmpty()) << str(r.describe());
    expectPeopleListing(r, root_);
    // As ls: a folder made today shows its time, a file of 2021 its year.
    for (const QByteArray& line : r.outLines()) {
        if (line.endsWith("  sub")) {
            EXPECT_TRUE(QRegularExpression(" \\d\\d:\\d\\d  ").match(line).hasMatch())
                << line.data();
        }
        if (line.endsWith("  plain.txt")) {
            EXPECT_TRUE(line.contains("  2021  ")) << line.data();
        }
    }
}

TEST_F(CliPyftpdlibTest, TsvFieldsAreExact) {
    const CliResult r = cli({url(), "ls", "--tsv"});
    ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    EXPECT_TRUE(r.err.isEmpty()) << str(r.err);
    const auto rows = tsvByName(r);
    expectEntries(rows, root_);

    // MLSD gives the modification time in full and no Unix fields.
    ASSERT_TRUE(rows.count("plain.txt"));
    const QList<QByteArray>& plain = rows.at("plain.txt");
    EXPECT_EQ(plain, (QList<QByteArray>{"-", "", "12", "2021", "3", "4", "05:06:07", "-1", "", "",
                                        "plain.txt", ""}));
    ASSERT_TRUE(rows.count("big.bin"));
    EXPECT_EQ(rows.at("big.bin")[kSize], "3000000000");
}

TEST_F(CliPyftpdlibTest, ListCommandOptionUsesListWithTheSameResult) {
    CliRun viaList({"--log", "--list-command", "LIST", url(), "ls", "--tsv"}, env());
    CliRun viaMlsd({"--log", url(), "ls", "--tsv"}, env());
    const CliResult list = viaList.wait();
    const CliResult mlsd = viaMlsd.wait();
    ASSERT_EQ(list.exitCode, 0) << str(list.describe());
    ASSERT_EQ(mlsd.exitCode, 0) << str(mlsd.describe());

    const QStringList listSent = list.logLines(QStringLiteral("sent"));
    EXPECT_TRUE(listSent.contains(QStringLiteral("LIST"))) << str(list.describe());
    EXPECT_FALSE(listSent.contains(QStringLiteral("MLSD"))) << str(list.describe());
    EXPECT_TRUE(mlsd.logLines(QStringLiteral("sent")).contains(QStringLiteral("MLSD")));

    const auto listRows = tsvByName(list);
    const auto mlsdRows = tsvByName(mlsd);
    expectEntries(listRows, root_);
    using Key = std::tuple<QByteArray, QByteArray, QByteArray>;
    auto keys = [](const std::map<QByteArray, QList<QByteArray>>& rows) {
        std::set<Key> k;
        for (const auto& row : rows)
            k.insert({row.second[kName], row.second[kKind], row.second[kSize]});
        return k;
    };
    EXPECT_EQ(keys(listRows), keys(mlsdRows));

    // The Unix grammar was used: permissions and link counts are there, and an
    // old date carries its year like the MLSD date does.
    ASSERT_TRUE(listRows.count("plain.txt") && mlsdRows.count("plain.txt"));
    const QList<QByteArray>& unixPlain = listRows.at("plain.txt");
    EXPECT_EQ(unixPlain[kPermissions], "rw-r--r--");
    EXPECT_EQ(unixPlain[kLinks], "1");
    for (Field f : {kYear, kMonth, kDay})
        EXPECT_EQ(unixPlain[f], mlsdRows.at("plain.txt")[f]) << "field " << int(f);
}

TEST_F(CliPyftpdlibTest, NestedFoldersByArgumentAndByUrl) {
    struct Case {
        QStringList args;
        std::vector<Entry> expected;
    };
    const std::vector<Entry> inner = {{"deep.txt", '-', 7}, {"Second Folder", 'd', -1}};
    const std::vector<Case> cases = {
        {{url(), "ls", "--tsv", "/sub/inner"}, inner},
        {{url(QStringLiteral("/sub/inner")), "ls", "--tsv"}, inner},
        {{url(), "ls", "--tsv", "/My Folder"}, {{"inside.txt", '-', 5}}},
        {{url(), "ls", "--tsv", "/a/b/c"}, {{"leaf.txt", '-', 3}}},
        {{url(), "ls", "--tsv", "/sub/inner/Second Folder"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.args.join(' ')));
        const CliResult r = cli(c.args);
        ASSERT_EQ(r.exitCode, 0) << str(r.describe());
        expectEntries(tsvByName(r), c.expected);
    }
}

TEST_F(CliPyftpdlibTest, MissingFolderExitsOneNamingTheRefusedCommand) {
    const CliResult r = cli({url(), "ls", "/no such folder"});
    EXPECT_EQ(r.exitCode, 1) << str(r.describe());
    EXPECT_TRUE(r.out.isEmpty()) << str(r.describe());
    EXPECT_TRUE(r.err.contains(QLatin1String("CWD /no such folder"))) << str(r.err);
    EXPECT_TRUE(r.err.contains(QLatin1String("550"))) << str(r.err);
}

TEST_F(CliPyftpdlibTest, RemoteProjectWalkListsEachFolderOnTheWay) {
    struct Case {
        QString project;
        QStringList walk;  // CWD arguments of the walk; empty: it does not start
    };
    const std::vector<Case> cases = {
        {"/a/b/c", {"/a", "/a/b", "/a/b/c"}},
        {"/a/b/c/", {"/a", "/a/b", "/a/b/c"}},
        {"/sub/inner/Second Folder", {"/sub", "/sub/inner", "/sub/inner/Second Folder"}},
        // Stops silently where a component is missing.
        {"/a/zz/c", {"/a"}},
        // Names are compared case-sensitively.
        {"/A/b", {}},
    };
    std::vector<std::unique_ptr<CliRun>> runs;
    for (const Case& c : cases)
        runs.push_back(std::make_unique<CliRun>(
            QStringList{"--log", "--remote-project", c.project, url(), "ls"}, env()));
    const QString start = QStringLiteral("Start initializing project Folder");
    const QString done = QStringLiteral("Initializing project Folder completed");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(str(c.project));
        const CliResult r = runs[i]->wait();
        ASSERT_EQ(r.exitCode, 0) << str(r.describe());

        QStringList cwds;
        for (const QString& s : r.logLines(QStringLiteral("sent"))) {
            if (s.startsWith(QLatin1String("CWD ")))
                cwds << s.mid(4);
        }
        // The walk, then the listing `ls` asked for.
        EXPECT_EQ(cwds, c.walk + QStringList{"/"}) << str(r.describe());

        const auto entries = logEntries(r);
        const int startAt = indexOfEntry(entries, "status", start);
        const int doneAt = indexOfEntry(entries, "status", done);
        if (c.walk.isEmpty()) {
            EXPECT_EQ(startAt, -1);
            EXPECT_EQ(doneAt, -1);
            continue;
        }
        const int firstCwd = indexOfEntry(entries, "sent", "CWD " + c.walk.first());
        const int lastCwd = indexOfEntry(entries, "sent", "CWD " + c.walk.last());
        const int lsCwd = indexOfEntry(entries, "sent", QStringLiteral("CWD /"));
        ASSERT_GE(startAt, 0) << str(r.describe());
        EXPECT_LT(startAt, firstCwd);
        EXPECT_GT(doneAt, lastCwd);
        EXPECT_LT(doneAt, lsCwd);
    }
}

TEST_F(CliPyftpdlibTest, RawCommandsPrintTheReplyAndExitByItsCode) {
    struct Case {
        QStringList command;
        int exitCode;
        QByteArray code;
        bool multiLine;
    };
    const std::vector<Case> cases = {
        {{"SYST"}, 0, "215", false},
        {{"HELP"}, 0, "214", true},
        {{"MKD"}, 1, "501", false},
        {{"DELE", "nosuchfile"}, 1, "550", false},
        {{"CWD", "/no/such"}, 1, "550", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.command.join(' ')));
        const CliResult r = cli(QStringList{url(), "raw"} + c.command);
        EXPECT_EQ(r.exitCode, c.exitCode) << str(r.describe());
        const QList<QByteArray> lines = r.outLines();
        ASSERT_FALSE(lines.isEmpty()) << str(r.describe());
        if (c.multiLine) {
            EXPECT_TRUE(lines.first().startsWith(c.code + '-')) << str(r.describe());
            EXPECT_TRUE(lines.last().startsWith(c.code + ' ')) << str(r.describe());
            EXPECT_TRUE(r.out.contains("RETR")) << str(r.describe());
        } else {
            EXPECT_EQ(lines.size(), 1) << str(r.describe());
            EXPECT_TRUE(lines.first().startsWith(c.code + ' ')) << str(r.describe());
        }
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.err.contains(c.command.first())) << str(r.err);
        } else {
            EXPECT_TRUE(r.err.isEmpty()) << str(r.err);
        }
    }
}

class CliVsftpdTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        settings_ = new QTemporaryDir();
        ready_ = startSharedServer(server_, &root_, &error_);
        if (!ready_)
            return;
        // vsftpd lists links as links; its writable folder is part of the root.
        ready_ =
            QFile::link(QStringLiteral("plain.txt"), server_->localPath(QStringLiteral("link")));
        if (!ready_)
            error_ = QStringLiteral("cannot create the link");
        root_.push_back({"link", 'l', 9});
        root_.push_back({"pub", 'd', -1});
    }
    static void TearDownTestSuite() {
        server_.reset();
        delete settings_;
        settings_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ready_) << "vsftpd did not start: " << str(error_); }

    // No account in the address: an anonymous login.
    static QString url(const QString& path = QStringLiteral("/")) {
        return QStringLiteral("ftp://127.0.0.1:%1%2").arg(server_->port()).arg(path);
    }
    static CliResult cli(const QStringList& args) {
        return runCli(args, CliRun::cliEnvironment(settings_->path()));
    }

    static inline std::unique_ptr<VsftpdServer> server_;
    static inline std::vector<Entry> root_;
    static inline bool ready_ = false;
    static inline QString error_;
    static inline QTemporaryDir* settings_ = nullptr;
};

TEST_F(CliVsftpdTest, LogShowsTheLoginConversationWithList) {
    const CliResult r = cli({"--log", url(), "ls"});
    ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    expectLoginConversation(r, QStringLiteral("anonymous"), QStringLiteral("anonymous@"),
                            QStringLiteral("LIST"));
    EXPECT_FALSE(r.logLines(QStringLiteral("sent")).contains(QStringLiteral("MLSD")));
    expectPeopleListing(r, root_);
}

TEST_F(CliVsftpdTest, TsvFieldsAreExact) {
    const CliResult r = cli({url(), "ls", "--tsv"});
    ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    const auto rows = tsvByName(r);
    expectEntries(rows, root_);

    // vsftpd shows numeric ids, times in UTC and a year for old files.
    const passwd* ftp = ::getpwnam("ftp");
    ASSERT_NE(ftp, nullptr);
    const QByteArray uid = QByteArray::number(ftp->pw_uid);
    const QByteArray gid = QByteArray::number(ftp->pw_gid);
    ASSERT_TRUE(rows.count("plain.txt"));
    EXPECT_EQ(rows.at("plain.txt"), (QList<QByteArray>{"-", "rw-r--r--", "12", "2021", "3", "4", "",
                                                       "1", uid, gid, "plain.txt", ""}));
    ASSERT_TRUE(rows.count("link"));
    // The listing comes with CR LF; the blank the CR becomes may stay on the target.
    EXPECT_EQ(rows.at("link")[kTarget].trimmed(), "plain.txt");
    EXPECT_EQ(rows.at("link")[kPermissions], "rwxrwxrwx");
    ASSERT_TRUE(rows.count("big.bin"));
    EXPECT_EQ(rows.at("big.bin")[kSize], "3000000000");
    ASSERT_TRUE(rows.count(kUtf8Name));
    EXPECT_EQ(rows.at(kUtf8Name)[kOwner], uid);
}

TEST_F(CliVsftpdTest, NestedFolderAndMissingFolder) {
    const CliResult nested = cli({url(), "ls", "--tsv", "/sub/inner"});
    ASSERT_EQ(nested.exitCode, 0) << str(nested.describe());
    expectEntries(tsvByName(nested), {{"deep.txt", '-', 7}, {"Second Folder", 'd', -1}});

    const CliResult missing = cli({url(), "ls", "/nothing/here"});
    EXPECT_EQ(missing.exitCode, 1) << str(missing.describe());
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains(QLatin1String("CWD /nothing/here"))) << str(missing.err);
}

TEST_F(CliVsftpdTest, RawSystPrintsTheReplyLine) {
    const CliResult r = cli({url(), "raw", "SYST"});
    ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    ASSERT_EQ(r.outLines().size(), 1) << str(r.describe());
    EXPECT_TRUE(r.out.startsWith("215 ")) << str(r.describe());

    const CliResult refused = cli({url(), "raw", "DELE", "nosuchfile"});
    EXPECT_EQ(refused.exitCode, 1) << str(refused.describe());
    EXPECT_TRUE(refused.out.startsWith("550 ")) << str(refused.describe());
}

}  // namespace
