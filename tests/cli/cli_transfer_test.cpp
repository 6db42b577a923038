// velmora-cli moving files: downloads and uploads of whole trees against real
// servers compared byte for byte, the file actions and resume in both
// directions, huge sizes, cat, and what a failing or hostile server may not
// do to the local disk.
#include "cli/cli_server_suite.h"
#include "cli/tree_snapshot.h"
#include "session/partial_download.h"
#include "support/scripted_ftp_server.h"

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

namespace {

template <typename Flavour>
class CliTransferTest : public CliServerSuite<Flavour> {};

TYPED_TEST_SUITE(CliTransferTest, ServerFlavours, FlavourNames);

TYPED_TEST(CliTransferTest, DownloadPlacesTreesAsCopyDoes) {
    const std::vector<TreeEntry> tree = sampleTree();
    ASSERT_TRUE(writeServerTree(*this->server_, this->serverRel("down/tree"), tree));
    const QString whole = this->local("whole");
    const QString picked = this->local("picked");
    const QString partly = this->local("partly");
    // Runs at the same time; each writes its own folder.
    auto wholeRun = this->start({this->url(), "get", this->remote("down/tree"), whole});
    // "." and ".." steps and doubled slashes are taken as a shell takes them.
    auto pickedRun = this->start(
        {this->url(), "get", this->remote("down/tree/./lvl1/../lvl1/lvl2/."),
         this->remote("down/tree//top.txt"), this->remote("down/tree/with blank.txt"), picked});
    auto partlyRun = this->start({this->url(), "get", this->remote("down/tree/no such file"),
                                  this->remote("down/tree/zero.txt"), partly});
    // A target that is no folder: one file becomes it, as cp makes it; a
    // folder or several entries are refused there and the file stays.
    struct Named {
        QStringList sources;
        bool exists;  // the target is a file already
        int exitCode;
        QByteArray after;
        QString said;
    };
    const std::vector<Named> named = {
        {{"top.txt"}, false, 0, "top level\n", {}},
        {{"top.txt"}, true, 0, "top level\n", {}},
        {{"lvl1"}, true, 1, "old", this->remote("down/tree/lvl1")},
        {{"top.txt", "zero.txt"}, true, 1, "old", "is not one"},
    };
    std::vector<std::unique_ptr<CliRun>> namedRuns;
    for (size_t i = 0; i < named.size(); ++i) {
        const QString target = this->local(QStringLiteral("named%1/target.txt").arg(i));
        ASSERT_TRUE(named[i].exists ? writeLocalFile(target, "old")
                                    : QDir().mkpath(QFileInfo(target).path()));
        QStringList args{this->url(), "get"};
        for (const QString& source : named[i].sources)
            args << this->remote("down/tree/" + source);
        namedRuns.push_back(this->start(args << target));
    }

    const CliResult w = wholeRun->wait();
    ASSERT_EQ(w.exitCode, 0) << str(w.describe());
    // Nothing on stderr: without a terminal there is no progress line.
    EXPECT_TRUE(w.err.isEmpty()) << str(w.describe());
    EXPECT_TRUE(w.out.isEmpty()) << str(w.describe());
    EXPECT_EQ(snapshotTree(whole), expectedTree(tree, QStringLiteral("tree/")));

    const CliResult p = pickedRun->wait();
    ASSERT_EQ(p.exitCode, 0) << str(p.describe());
    TreeSnapshot expected =
        expectedTree(subTree(tree, QStringLiteral("lvl1/lvl2")), QStringLiteral("lvl2/"));
    expected[QStringLiteral("top.txt")] = digestOf("top level\n");
    expected[QStringLiteral("with blank.txt")] = digestOf(patternBytes(1000, 1));
    EXPECT_EQ(snapshotTree(picked), expected);

    const CliResult m = partlyRun->wait();
    EXPECT_EQ(m.exitCode, 1) << str(m.describe());
    EXPECT_TRUE(m.err.contains(this->remote("down/tree/no such file"))) << str(m.err);
    // The name that exists is still fetched.
    EXPECT_EQ(snapshotTree(partly), (TreeSnapshot{{"zero.txt", digestOf({})}}));

    for (size_t i = 0; i < named.size(); ++i) {
        const CliResult r = namedRuns[i]->wait();
        EXPECT_EQ(r.exitCode, named[i].exitCode) << str(r.describe());
        EXPECT_TRUE(r.err.contains(named[i].said)) << str(r.describe());
        EXPECT_EQ(snapshotTree(this->local(QStringLiteral("named%1").arg(i))),
                  (TreeSnapshot{{"target.txt", digestOf(named[i].after)}}));
    }
}

TYPED_TEST(CliTransferTest, UploadPlacesTreesAsCopyDoes) {
    const std::vector<TreeEntry> tree = sampleTree();
    const QString source = this->local("src");
    ASSERT_TRUE(writeLocalTree(source + "/tree", tree));
    for (const char* folder : {"up/whole", "up/picked", "up/partly"})
        ASSERT_TRUE(this->server_->makeDir(this->serverRel(folder)));

    auto wholeRun = this->start({this->url(), "put", source + "/tree", this->remote("up/whole")});
    auto pickedRun =
        this->start({this->url(), "put", source + "/tree/top.txt", source + "/tree/lvl1/lvl2",
                     source + "/tree/empty folder", this->remote("up/picked")});
    auto partlyRun = this->start({this->url(), "put", source + "/no such file",
                                  source + "/tree/zero.txt", this->remote("up/partly")});
    // Links inside a folder are left out: named, and the run is not done.
    ASSERT_TRUE(writeLocalFile(source + "/linked/real/in.txt", "in"));
    ASSERT_TRUE(QFile::link("real", source + "/linked/to folder"));
    ASSERT_TRUE(QFile::link("nowhere", source + "/linked/dangling"));
    ASSERT_TRUE(this->server_->makeDir(this->serverRel("up/linked")));
    auto linkedRun =
        this->start({this->url(), "put", source + "/linked", this->remote("up/linked")});

    const CliResult w = wholeRun->wait();
    ASSERT_EQ(w.exitCode, 0) << str(w.describe());
    EXPECT_TRUE(w.err.isEmpty()) << str(w.describe());
    EXPECT_EQ(snapshotTree(this->serverPath("up/whole")),
              expectedTree(tree, QStringLiteral("tree/")));

    const CliResult p = pickedRun->wait();
    ASSERT_EQ(p.exitCode, 0) << str(p.describe());
    TreeSnapshot expected =
        expectedTree(subTree(tree, QStringLiteral("lvl1/lvl2")), QStringLiteral("lvl2/"));
    expected[QStringLiteral("top.txt")] = digestOf("top level\n");
    expected[QStringLiteral("empty folder/")] = QStringLiteral("folder");
    EXPECT_EQ(snapshotTree(this->serverPath("up/picked")), expected);

    const CliResult m = partlyRun->wait();
    EXPECT_EQ(m.exitCode, 1) << str(m.describe());
    EXPECT_TRUE(m.err.contains(source + "/no such file")) << str(m.err);
    EXPECT_EQ(snapshotTree(this->serverPath("up/partly")),
              (TreeSnapshot{{"zero.txt", digestOf({})}}));

    const CliResult l = linkedRun->wait();
    EXPECT_EQ(l.exitCode, 1) << str(l.describe());
    for (const char* name : {"/linked/to folder", "/linked/dangling"})
        EXPECT_TRUE(l.err.contains(source + name)) << str(l.describe());
    EXPECT_EQ(snapshotTree(this->serverPath("up/linked")),
              (TreeSnapshot{{"linked/", "folder"},
                            {"linked/real/", "folder"},
                            {"linked/real/in.txt", digestOf("in")}}));
}

// Which side's bytes a file holds after a transfer.
enum Side { kKept, kReplaced };

// A file without a target is fetched by every action.
struct ActionCase {
    QStringList options;
    Side same;   // target of the same size as the source, other bytes
    Side other;  // target of another size
};

const std::vector<ActionCase>& actionCases() {
    static const std::vector<ActionCase> cases = {
        {{}, kKept, kReplaced},
        {{"--action", "different"}, kKept, kReplaced},
        {{"--action", "always"}, kReplaced, kReplaced},
        {{"--action", "skip"}, kKept, kKept},
    };
    return cases;
}

TYPED_TEST(CliTransferTest, DownloadFileActions) {
    const QByteArray same(100, 'S'), other(200, 'D'), missing(50, 'N');
    const QByteArray oldSame(100, 'l'), oldOther(20, 'l');
    ASSERT_TRUE(this->server_->writeFile(this->serverRel("act/same.txt"), same));
    ASSERT_TRUE(this->server_->writeFile(this->serverRel("act/other.txt"), other));
    ASSERT_TRUE(this->server_->writeFile(this->serverRel("act/missing.txt"), missing));

    std::vector<std::unique_ptr<CliRun>> runs;
    for (size_t i = 0; i < actionCases().size(); ++i) {
        const QString dir = this->local(QString::number(i));
        ASSERT_TRUE(writeLocalFile(dir + "/same.txt", oldSame));
        ASSERT_TRUE(writeLocalFile(dir + "/other.txt", oldOther));
        runs.push_back(
            this->start(QStringList{this->url(), "get"} + actionCases()[i].options +
                        QStringList{this->remote("act/same.txt"), this->remote("act/other.txt"),
                                    this->remote("act/missing.txt"), dir}));
    }
    for (size_t i = 0; i < actionCases().size(); ++i) {
        const ActionCase& c = actionCases()[i];
        SCOPED_TRACE(str(c.options.join(' ')));
        const CliResult r = runs[i]->wait();
        ASSERT_EQ(r.exitCode, 0) << str(r.describe());
        const QString dir = this->local(QString::number(i));
        EXPECT_EQ(snapshotTree(dir),
                  (TreeSnapshot{{"same.txt", digestOf(c.same == kKept ? oldSame : same)},
                                {"other.txt", digestOf(c.other == kKept ? oldOther : other)},
                                {"missing.txt", digestOf(missing)}}));
    }
}

TYPED_TEST(CliTransferTest, UploadFileActions) {
    const QByteArray same(100, 'L'), other(200, 'L'), missing(50, 'L');
    const QByteArray oldSame(100, 'r'), oldOther(20, 'r');
    const QString source = this->local("src");
    ASSERT_TRUE(writeLocalFile(source + "/same.txt", same));
    ASSERT_TRUE(writeLocalFile(source + "/other.txt", other));
    ASSERT_TRUE(writeLocalFile(source + "/missing.txt", missing));

    std::vector<std::unique_ptr<CliRun>> runs;
    for (size_t i = 0; i < actionCases().size(); ++i) {
        const QString folder = QStringLiteral("upact%1").arg(i);
        ASSERT_TRUE(this->server_->writeFile(this->serverRel(folder + "/same.txt"), oldSame));
        ASSERT_TRUE(this->server_->writeFile(this->serverRel(folder + "/other.txt"), oldOther));
        runs.push_back(this->start(QStringList{this->url(), "put"} + actionCases()[i].options +
                                   QStringList{source + "/same.txt", source + "/other.txt",
                                               source + "/missing.txt", this->remote(folder)}));
    }
    for (size_t i = 0; i < actionCases().size(); ++i) {
        const ActionCase& c = actionCases()[i];
        SCOPED_TRACE(str(c.options.join(' ')));
        const CliResult r = runs[i]->wait();
        ASSERT_EQ(r.exitCode, 0) << str(r.describe());
        EXPECT_EQ(snapshotTree(this->serverPath(QStringLiteral("upact%1").arg(i))),
                  (TreeSnapshot{{"same.txt", digestOf(c.same == kKept ? oldSame : same)},
                                {"other.txt", digestOf(c.other == kKept ? oldOther : other)},
                                {"missing.txt", digestOf(missing)}}));
        // A file left as it is is said, without --log.
        const int left = (c.same == kKept ? 1 : 0) + (c.other == kKept ? 1 : 0);
        EXPECT_EQ(
            r.err.contains(QStringLiteral("%1 file%2 in").arg(left).arg(left == 1 ? "" : "s")),
            left > 0)
            << str(r.describe());
    }
}

struct ResumeCase {
    const char* what;
    QByteArray target;  // the target before; empty: there is none
    QStringList options;
    Side result;
    QString rest;  // the REST line expected, empty: none at all
    bool sent;     // the transfer command was sent
};

// What the log says about one transfer: the REST lines and whether `command` went out.
void expectTransferCommands(const CliResult& r, const ResumeCase& c, const QString& command) {
    QStringList rests;
    bool sent = false;
    for (const QString& line : r.logLines(QStringLiteral("sent"))) {
        if (line.startsWith(QLatin1String("REST ")))
            rests << line;
        sent = sent || line.startsWith(command + QLatin1Char(' '));
    }
    EXPECT_EQ(rests, c.rest.isEmpty() ? QStringList() : QStringList{c.rest}) << str(r.err);
    EXPECT_EQ(sent, c.sent) << str(r.err);
}

TYPED_TEST(CliTransferTest, DownloadResume) {
    const QByteArray source = patternBytes(1000000, 11);
    const QByteArray larger = source + patternBytes(200000, 12);
    ASSERT_TRUE(this->server_->writeFile(this->serverRel("res/file.bin"), source));
    const QStringList resume{"--action", "resume"};
    const std::vector<ResumeCase> cases = {
        {"cut short", source.left(300000), resume, kReplaced, "REST 300000", true},
        {"cut after one byte", source.left(1), resume, kReplaced, "REST 1", true},
        {"complete", source, resume, kKept, {}, false},
        {"none yet", {}, resume, kReplaced, {}, true},
        {"larger, skip", larger, resume + QStringList{"--if-larger", "skip"}, kKept, {}, false},
        {"larger, overwrite",
         larger,
         resume + QStringList{"--if-larger", "overwrite"},
         kReplaced,
         {},
         true},
    };
    std::vector<std::unique_ptr<CliRun>> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString dir = this->local(QString::number(i));
        ASSERT_TRUE(QDir().mkpath(dir));
        if (!cases[i].target.isEmpty()) {
            ASSERT_TRUE(writeLocalFile(dir + "/file.bin", cases[i].target));
        }
        runs.push_back(this->start(QStringList{"--log", this->url(), "get"} + cases[i].options +
                                   QStringList{this->remote("res/file.bin"), dir}));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const ResumeCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const CliResult r = runs[i]->wait();
        ASSERT_EQ(r.exitCode, 0) << str(r.describe());
        EXPECT_EQ(snapshotTree(this->local(QString::number(i))),
                  (TreeSnapshot{{"file.bin", digestOf(c.result == kKept ? c.target : source)}}));
        expectTransferCommands(r, c, QStringLiteral("RETR"));
    }
}

TYPED_TEST(CliTransferTest, UploadResume) {
    const QByteArray source = patternBytes(1000000, 13);
    const QByteArray larger = source + patternBytes(200000, 14);
    const QString file = this->local("src/file.bin");
    ASSERT_TRUE(writeLocalFile(file, source));
    const QStringList resume{"--action", "resume"};
    const std::vector<ResumeCase> cases = {
        {"cut short", source.left(400000), resume, kReplaced, "REST 400000", true},
        {"empty", QByteArray(""), resume, kReplaced, {}, true},
        {"complete", source, resume, kKept, {}, false},
        {"larger, skip", larger, resume + QStringList{"--if-larger", "skip"}, kKept, {}, false},
        {"larger, overwrite",
         larger,
         resume + QStringList{"--if-larger", "overwrite"},
         kReplaced,
         {},
         true},
    };
    std::vector<std::unique_ptr<CliRun>> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString folder = QStringLiteral("resup%1").arg(i);
        ASSERT_TRUE(
            this->server_->writeFile(this->serverRel(folder + "/file.bin"), cases[i].target));
        runs.push_back(this->start(QStringList{"--log", this->url(), "put"} + cases[i].options +
                                   QStringList{file, this->remote(folder)}));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const ResumeCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const CliResult r = runs[i]->wait();
        ASSERT_EQ(r.exitCode, 0) << str(r.describe());
        EXPECT_EQ(snapshotTree(this->serverPath(QStringLiteral("resup%1").arg(i))),
                  (TreeSnapshot{{"file.bin", digestOf(c.result == kKept ? c.target : source)}}));
        expectTransferCommands(r, c, QStringLiteral("STOR"));
    }
}

TYPED_TEST(CliTransferTest, HugeSparseFilesAreListedWithTheirExactSize) {
    // Beyond 31 and beyond 32 bits; never downloaded.
    ASSERT_TRUE(this->server_->makeSparseFile(this->serverRel("huge/three.bin"), 3000000000LL));
    ASSERT_TRUE(this->server_->makeSparseFile(this->serverRel("huge/five.bin"), 5000000001LL));
    const CliResult r = this->cli({this->url(), "ls", "--tsv", this->remote("huge")});
    ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    const QMap<QByteArray, QByteArray> expected{{"three.bin", "3000000000"},
                                                {"five.bin", "5000000001"}};
    EXPECT_EQ(tsvSizes(r), expected) << str(r.describe());
}

TYPED_TEST(CliTransferTest, CatPrintsExactlyTheFileBytes) {
    const QByteArray blob = patternBytes(1 << 20, 21);
    ASSERT_TRUE(this->server_->writeFile(this->serverRel("cat/blob.bin"), blob));
    ASSERT_TRUE(this->server_->writeFile(this->serverRel("cat/sub/x.txt"), "x"));
    auto blobRun = this->start({this->url(), "cat", this->remote("cat/blob.bin")});
    auto missingRun = this->start({this->url(), "cat", this->remote("cat/none.bin")});
    auto folderRun = this->start({this->url(), "cat", this->remote("cat/sub")});

    const CliResult b = blobRun->wait();
    ASSERT_EQ(b.exitCode, 0) << str(b.describe());
    EXPECT_EQ(b.out.size(), blob.size());
    EXPECT_TRUE(b.out == blob) << "cat changed the bytes";
    EXPECT_TRUE(b.err.isEmpty()) << str(b.err);

    struct Refused {
        CliRun* run;
        const char* named;
    };
    for (const Refused& c :
         {Refused{missingRun.get(), "none.bin"}, Refused{folderRun.get(), "sub"}}) {
        const CliResult r = c.run->wait();
        EXPECT_EQ(r.exitCode, 1) << str(r.describe());
        EXPECT_TRUE(r.out.isEmpty()) << str(r.describe());
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << str(r.describe());
    }
}

// `get / DIR` takes the whole root, so it gets a server of its own.
TEST(CliTransferRootTest, GetRootDownloadsTheRootsContents) {
    QTemporaryDir settings, work;
    PyftpdlibServer server;
    const std::vector<TreeEntry> tree = sampleTree();
    ASSERT_TRUE(writeServerTree(server, QString(), tree));
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const QString url =
        QStringLiteral("ftp://velmora:velmora-pass@127.0.0.1:%1/").arg(server.port());
    const QString target = work.filePath("root copy");
    const CliResult r = runCli({url, "get", "/", target}, CliRun::cliEnvironment(settings.path()));
    ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    EXPECT_EQ(snapshotTree(target), expectedTree(tree));
}

QByteArray mlsdFile(const QByteArray& name, qint64 size) {
    return "type=file;size=" + QByteArray::number(size) + ";modify=20240101000000; " + name +
           "\r\n";
}

QByteArray unixLine(char kind, qint64 size, const QByteArray& name) {
    return QByteArray(1, kind) + "rw-r--r--   1 owner group " +
           QByteArray::number(size).rightJustified(10) + " Jan 01  2024 " + name + "\r\n";
}

TEST(CliTransferScriptedTest, FailedFetchKeepsTheOldFileAndWhatArrived) {
    QTemporaryDir settings, work;
    ScriptedFtpScript script;
    script.addRefusedFile("/refused.txt");
    // 100 bytes arrive, then the server gives up with 426.
    script.addBrokenFile("/broken.txt", patternBytes(500, 31), 100);
    script.addFolder("/", unixLine('-', 500, "refused.txt") + unixLine('-', 500, "broken.txt"),
                     mlsdFile("refused.txt", 500) + mlsdFile("broken.txt", 500));
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const QString url = QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port());

    const std::vector<QString> names = {"refused.txt", "broken.txt"};
    std::vector<std::unique_ptr<CliRun>> runs;
    for (const QString& name : names) {
        const QString dir = work.filePath(name + ".d");
        ASSERT_TRUE(writeLocalFile(dir + "/" + name, "the old " + name.toUtf8()));
        runs.push_back(std::make_unique<CliRun>(
            QStringList{"--timeout", "10", url, "get", "--action", "always", "/" + name, dir},
            CliRun::cliEnvironment(settings.path())));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        SCOPED_TRACE(str(name));
        const CliResult r = runs[i]->wait();
        EXPECT_EQ(r.exitCode, 1) << str(r.describe());
        EXPECT_TRUE(r.err.contains("RETR " + name)) << str(r.describe());
        EXPECT_FALSE(r.err.contains(QLatin1String("timed out"))) << str(r.describe());
        // The old file is there as it was; the 100 bytes that came wait for a
        // resume beside it.
        const QString dir = work.filePath(name + ".d");
        const TreeSnapshot found = snapshotTree(dir);
        EXPECT_EQ(found.count(name) ? found.at(name) : QString(),
                  digestOf("the old " + name.toUtf8()));
        const std::optional<KeptPart> kept = PartialDownload::inspect(dir + "/" + name);
        EXPECT_EQ(found.size(), kept ? 2 : 1);
        EXPECT_EQ(kept ? kept->length : 0, name == "broken.txt" ? 100 : 0);
    }
}

TEST(CliTransferScriptedTest, ResumeWithoutRestFetchesTheWholeFile) {
    QTemporaryDir settings, work;
    const QByteArray content = patternBytes(1000, 32);
    ScriptedFtpScript script;
    script.rest = false;
    script.addFile("/r.bin", content);
    script.addFolder("/", unixLine('-', 1000, "r.bin"), mlsdFile("r.bin", 1000));
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const QString dir = work.filePath("t");
    ASSERT_TRUE(writeLocalFile(dir + "/r.bin", content.left(300)));
    const CliResult r =
        runCli({QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port()), "get",
                "--action", "resume", "/r.bin", dir},
               CliRun::cliEnvironment(settings.path()));
    ASSERT_EQ(r.exitCode, 0) << str(r.describe());
    EXPECT_EQ(snapshotTree(dir), (TreeSnapshot{{"r.bin", digestOf(content)}}));
    for (const QByteArray& line : server.transcript())
        EXPECT_FALSE(line.startsWith("REST")) << line.toStdString();
}

TEST(CliTransferScriptedTest, HostileNamesNeverLeaveTheTargetFolder) {
    // Names a server may send but no local path may take. Each would, if
    // trusted, land outside the folder made for /h: the server serves them.
    const std::vector<QByteArray> hostile = {"../x", "../../x2", "a/b", "../up"};
    ScriptedFtpScript script;
    script.addFolder("/", unixLine('d', 4096, "h"), "type=dir;modify=20240101000000; h\r\n");
    script.addFile("/h/normal.txt", "normal\n");
    script.addFile("/x", "escaped\n");
    script.addFile("/x2", "escaped further\n");
    script.addFile("/h/a/b", "slash\n");
    script.addFile("/up/evil.txt", "evil\n");
    script.addFolder("/up", unixLine('-', 5, "evil.txt"), mlsdFile("evil.txt", 5));
    script.addFolder("/h/a", unixLine('-', 6, "b"), mlsdFile("b", 6));
    script.addFolder(
        "/h",
        unixLine('-', 7, "normal.txt") + unixLine('-', 8, "../x") + unixLine('-', 16, "../../x2") +
            unixLine('-', 6, "a/b") + unixLine('d', 4096, ".") + unixLine('d', 4096, "..") +
            unixLine('d', 4096, "../up"),
        mlsdFile("normal.txt", 7) + mlsdFile("../x", 8) + mlsdFile("../../x2", 16) +
            mlsdFile("a/b", 6) + "type=dir;modify=20240101000000; .\r\n" +
            "type=dir;modify=20240101000000; ..\r\n" + "type=dir;modify=20240101000000; ../up\r\n");
    struct Grammar {
        const char* name;
        bool mlsd;
    };
    const std::vector<Grammar> grammars = {{"LIST", false}, {"MLSD", true}};
    for (const Grammar& g : grammars) {
        SCOPED_TRACE(g.name);
        QTemporaryDir settings, work;
        script.mlsd = g.mlsd;
        ScriptedFtpServer server(script);
        ASSERT_TRUE(server.start()) << str(server.lastError());
        // The target folder is work/parent/target; get makes target/h.
        const QString parent = work.filePath("parent");
        ASSERT_TRUE(writeLocalFile(parent + "/sentinel.txt", "keep\n"));
        const CliResult r =
            runCli({QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port()), "get",
                    "/h", parent + "/target"},
                   CliRun::cliEnvironment(settings.path()));
        EXPECT_EQ(r.exitCode, 1) << str(r.describe());
        for (const QByteArray& name : hostile)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(name))) << name.toStdString();
        EXPECT_EQ(snapshotTree(parent),
                  (TreeSnapshot{{"sentinel.txt", digestOf("keep\n")},
                                {"target/", "folder"},
                                {"target/h/", "folder"},
                                {"target/h/normal.txt", digestOf("normal\n")}}));
        // Nor was anything of those names asked for on the server's side.
        QList<QByteArray> fetches, climbs;
        for (const QByteArray& line : server.transcript()) {
            if (line.startsWith("RETR"))
                fetches << line;
            if (line.startsWith("CWD") && line.contains(".."))
                climbs << line;
        }
        EXPECT_EQ(fetches, (QList<QByteArray>{"RETR normal.txt"}));
        EXPECT_EQ(climbs, QList<QByteArray>());
    }
}

}  // namespace
