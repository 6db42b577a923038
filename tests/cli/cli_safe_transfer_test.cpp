// velmora-cli against servers that do not deliver what they announce, runs
// cut short by a signal, and local disks that refuse the bytes: nothing is
// taken as complete that is not, nothing arrived is thrown away, and a changed
// server file is never spliced onto old data.
#include "cli/cli_server_suite.h"
#include "cli/tree_snapshot.h"
#include "session/partial_download.h"
#include "support/scripted_ftp_server.h"

#include "support/upload_temporaries.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kSize = 1000;

QByteArray fileFacts(const QByteArray& name, qint64 size, const QByteArray& modify) {
    return "type=file;size=" + QByteArray::number(size) + ";modify=" + modify + "; " + name +
           "\r\n";
}

QByteArray fileLine(const QByteArray& name, qint64 size, const QByteArray& date) {
    return "-rw-r--r--   1 owner group " + QByteArray::number(size).rightJustified(10) + ' ' +
           date + ' ' + name + "\r\n";
}

// A root holding one file, listed with the size and date given.
ScriptedFtpScript oneFile(const QByteArray& content, qint64 listedSize,
                          const QByteArray& modify = "20240105103000") {
    ScriptedFtpScript script;
    script.addFile("/f.bin", content);
    script.addFolder("/", fileLine("f.bin", listedSize, "Jan 05  2024"),
                     fileFacts("f.bin", listedSize, modify));
    return script;
}

QString urlOf(const ScriptedFtpServer& server) {
    return QStringLiteral("ftp://tester:secret@127.0.0.1:%1/").arg(server.port());
}

QList<QByteArray> commandsOf(const ScriptedFtpServer& server, const QByteArray& verb) {
    QList<QByteArray> out;
    for (const QByteArray& line : server.transcript())
        if (line.startsWith(verb))
            out << untagTemporaries(line);
    return out;
}

class CliSafeTransferTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(settings_.isValid() && work_.isValid()); }
    QProcessEnvironment env() const { return CliRun::cliEnvironment(settings_.path()); }
    CliResult get(const ScriptedFtpServer& server, const QString& dir) const {
        return runCli({"--timeout", "20", urlOf(server), "get", "/f.bin", dir}, env());
    }
    QTemporaryDir settings_, work_;
};

}  // namespace

// The server says 1,000 bytes (in its listing, or in its 150 reply), sends 500
// and replies 226: the run fails, the old file stays, the 500 bytes wait for
// the next run, which continues them with REST when the file is unchanged and
// fetches it whole when it changed.
TEST_F(CliSafeTransferTest, ShortDownloadFailsKeepsTheDataAndResumesOnlyTheSameFile) {
    struct Case {
        const char* name;
        qint64 listedSize;  // 0: the listing tells nothing
        bool announced;     // "(1000 bytes)" in the 150 reply
        const char* action;
    };
    const std::vector<Case> cases = {{"listed", kSize, false, "different"},
                                     {"announced", 0, true, "resume"}};
    const QByteArray content = patternBytes(kSize, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = work_.filePath(c.name);
        ASSERT_TRUE(writeLocalFile(dir + "/f.bin", "the old file"));
        ScriptedFtpScript script = oneFile(content, c.listedSize);
        script.files["/f.bin"].shortAfter = 500;
        script.files["/f.bin"].announceSize = c.announced;
        ScriptedFtpServer shortServer(script);
        ASSERT_TRUE(shortServer.start()) << str(shortServer.lastError());
        const CliResult cut = get(shortServer, dir);
        EXPECT_EQ(cut.exitCode, 1) << str(cut.describe());
        EXPECT_TRUE(
            cut.err.contains("Download of /f.bin stopped short: the server sent 500 of "
                             "1,000 bytes"))
            << str(cut.describe());
        EXPECT_EQ(readLocalFile(dir + "/f.bin"), "the old file");
        const std::optional<KeptPart> kept = PartialDownload::inspect(dir + "/f.bin");
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->length, 500);

        // The same file, now served whole: only the rest travels.
        script.files["/f.bin"].shortAfter = -1;
        ScriptedFtpServer fixed(script);
        ASSERT_TRUE(fixed.start()) << str(fixed.lastError());
        const CliResult resumed = runCli(
            {"--timeout", "20", urlOf(fixed), "get", "--action", c.action, "/f.bin", dir}, env());
        EXPECT_EQ(resumed.exitCode, 0) << str(resumed.describe());
        EXPECT_EQ(commandsOf(fixed, "REST"), QList<QByteArray>{"REST 500"});
        EXPECT_EQ(snapshotTree(dir), (TreeSnapshot{{"f.bin", digestOf(content)}}));
    }

    // Data kept from a file that has changed on the server since.
    const QString dir = work_.filePath("changed");
    ASSERT_TRUE(QDir().mkpath(dir));
    ScriptedFtpScript before = oneFile(content, kSize);
    before.files["/f.bin"].shortAfter = 500;
    ScriptedFtpServer first(before);
    ASSERT_TRUE(first.start());
    EXPECT_EQ(get(first, dir).exitCode, 1);
    const QByteArray newer = patternBytes(kSize, 8);
    ScriptedFtpServer second(oneFile(newer, kSize, "20240106090000"));
    ASSERT_TRUE(second.start());
    const CliResult whole = get(second, dir);
    EXPECT_EQ(whole.exitCode, 0) << str(whole.describe());
    EXPECT_TRUE(commandsOf(second, "REST").isEmpty());
    EXPECT_EQ(snapshotTree(dir), (TreeSnapshot{{"f.bin", digestOf(newer)}}));
}

// A download that replaces a local file changed after the server's copy puts
// that file in the trash first; an older one is simply replaced. Where the
// trash can not take it, the file stays and the download fails with why.
TEST_F(CliSafeTransferTest, ALocalFileChangedAfterTheServersCopyGoesToTheTrash) {
    const qint64 serverTime = 1704450600;  // 20240105103000, the listing's time
    struct Case {
        const char* name;
        qint64 localTime;
        bool trashUsable;
        bool replaced;
        bool inTrash;
    };
    const std::vector<Case> cases = {{"newer", serverTime + 3600, true, true, true},
                                     {"older", serverTime - 3600, true, true, false},
                                     {"same time", serverTime, true, true, false},
                                     {"no trash", serverTime + 3600, false, false, false}};
    const QByteArray content = patternBytes(kSize, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = work_.filePath(QStringLiteral("%1/site").arg(c.name));
        const QString home = work_.filePath(QStringLiteral("%1/home").arg(c.name));
        ASSERT_TRUE(writeLocalFile(dir + "/f.bin", "my local edit"));
        QFile edited(dir + "/f.bin");
        ASSERT_TRUE(edited.open(QIODevice::ReadWrite) &&
                    edited.setFileTime(QDateTime::fromSecsSinceEpoch(c.localTime),
                                       QFileDevice::FileModificationTime));
        edited.close();
        // A data folder that is a file takes no trash.
        ASSERT_TRUE(writeLocalFile(home + "/blocked", ""));
        QProcessEnvironment e = env();
        e.insert("HOME", home);
        e.insert("XDG_DATA_HOME", home + (c.trashUsable ? "/.local/share" : "/blocked"));
        ScriptedFtpServer server(oneFile(content, kSize));
        ASSERT_TRUE(server.start()) << str(server.lastError());
        const CliResult r = runCli({"--timeout", "20", urlOf(server), "get", "/f.bin", dir}, e);
        EXPECT_EQ(r.exitCode, c.replaced ? 0 : 1) << str(r.describe());
        EXPECT_EQ(readLocalFile(dir + "/f.bin"), c.replaced ? content : "my local edit");
        const QString trashed = home + "/.local/share/Trash/files/f.bin";
        EXPECT_EQ(QFileInfo::exists(trashed), c.inTrash);
        if (c.inTrash) {
            EXPECT_EQ(readLocalFile(trashed), "my local edit");
            EXPECT_TRUE(
                r.err.contains("was changed after the server's copy: the old file is in "
                               "the trash"))
                << str(r.describe());
        }
        if (!c.trashUsable) {
            EXPECT_TRUE(r.err.contains("can not be moved to the trash")) << str(r.describe());
        }
    }
}

// SIGINT and SIGTERM in the middle of a download: the run ends with 130 or 143,
// the old file is untouched, and the next run continues the data byte for byte.
TEST_F(CliSafeTransferTest, SignalKeepsWhatArrivedForTheNextRun) {
    struct Case {
        const char* name;
        int signal;
        int status;
    };
    const qint64 size = 400 * 1000;
    const QByteArray content = patternBytes(size, 9);
    for (const Case& c : {Case{"SIGINT", SIGINT, 130}, Case{"SIGTERM", SIGTERM, 143}}) {
        SCOPED_TRACE(c.name);
        // Four seconds of 4 kB pieces: the signal comes in the middle.
        ScriptedFtpScript script = oneFile(content, size);
        script.files["/f.bin"].pieceBytes = 4000;
        script.files["/f.bin"].pauseMs = 40;
        ScriptedFtpServer slow(script);
        ASSERT_TRUE(slow.start()) << str(slow.lastError());
        const QString dir = work_.filePath(c.name);
        ASSERT_TRUE(writeLocalFile(dir + "/f.bin", "the old file"));
        CliRun run({"--timeout", "20", urlOf(slow), "get", "/f.bin", dir}, env());
        const QString part = dir + "/.f.bin.velmora-part";
        QDeadlineTimer deadline(15000);
        while (QFileInfo(part).size() < 40000 && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_GE(QFileInfo(part).size(), 40000) << "the download did not get going";
        // Never 0, which would signal the whole process group.
        ASSERT_GT(run.processId(), 0);
        ASSERT_EQ(::kill(pid_t(run.processId()), c.signal), 0);
        const CliResult r = run.wait();
        EXPECT_EQ(r.exitCode, c.status) << str(r.describe());
        EXPECT_TRUE(r.err.contains(QStringLiteral("stopped by ") + c.name)) << str(r.describe());
        EXPECT_EQ(readLocalFile(dir + "/f.bin"), "the old file");
        const std::optional<KeptPart> kept = PartialDownload::inspect(dir + "/f.bin");
        ASSERT_TRUE(kept.has_value());
        EXPECT_GE(kept->length, 40000);
        EXPECT_LT(kept->length, size);
        EXPECT_EQ(readLocalFile(part).left(kept->length), content.left(kept->length));

        ScriptedFtpServer fast(oneFile(content, size));
        ASSERT_TRUE(fast.start()) << str(fast.lastError());
        const CliResult resumed = get(fast, dir);
        EXPECT_EQ(resumed.exitCode, 0) << str(resumed.describe());
        EXPECT_EQ(commandsOf(fast, "REST"),
                  QList<QByteArray>{"REST " + QByteArray::number(kept->length)});
        EXPECT_EQ(readLocalFile(dir + "/f.bin"), content);
        EXPECT_EQ(snapshotTree(dir).size(), 1);
    }
}

// After an upload the server's own size is looked at: a server that kept less
// than it was sent has not stored the file. A direct upload is checked by the
// listing of its folder after its files, an atomic one asks SIZE of its
// temporary name before the rename: a short one is removed and the live file
// is never renamed over. A server that will not tell is trusted.
TEST_F(CliSafeTransferTest, UploadIsCheckedAgainstTheServersSize) {
    struct Case {
        const char* name;
        bool atomic;
        qint64 storeLimit;
        QByteArray sizeReply;  // empty: the server answers SIZE itself
        qint64 listedSize;     // the folder's listing shows a.bin so; -1: not at all
        int status;
        const char* error;
        QList<QByteArray> after;  // the commands after the size: DELE, RNFR, RNTO
    };
    const QByteArray temp = ".a.bin.velmora-upload";
    const std::vector<Case> cases = {
        {"kept whole", false, -1, {}, kSize, 0, nullptr, {}},
        {"kept 500",
         false,
         500,
         {},
         500,
         1,
         "Upload of /up/a.bin failed: the server's file has 500 bytes, the local one 1,000",
         {}},
        {"not listed", false, 500, {}, -1, 0, nullptr, {}},
        {"atomic, kept whole", true, -1, {}, kSize, 0, nullptr, {"RNFR " + temp, "RNTO a.bin"}},
        {"atomic, kept 500",
         true,
         500,
         {},
         kSize,
         1,
         "Upload of /up/a.bin failed: the server's file has 500 bytes, the local one 1,000; "
         "the old file stays",
         {"DELE " + temp}},
        {"atomic, no answer",
         true,
         500,
         "550 SIZE not allowed",
         kSize,
         0,
         nullptr,
         {"RNFR " + temp, "RNTO a.bin"}},
    };
    const QString source = work_.filePath("a.bin");
    ASSERT_TRUE(writeLocalFile(source, patternBytes(kSize, 3)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stored = c.atomic ? temp : QByteArray("a.bin");
        ScriptedFtpScript script;
        script.addFolder(
            "/up", c.listedSize < 0 ? "" : fileLine("a.bin", c.listedSize, "Jan 05  2024"),
            c.listedSize < 0 ? "" : fileFacts("a.bin", c.listedSize, "20240105103000"));
        script.addFile("/up/a.bin", {});
        script.addFile("/up/" + stored, {});
        script.files["/up/" + stored].storeLimit = c.storeLimit;
        if (!c.sizeReply.isEmpty())
            script.replies.insert("SIZE", c.sizeReply);
        ScriptedFtpServer server(script);
        ASSERT_TRUE(server.start()) << str(server.lastError());
        const CliResult r = runCli({urlOf(server), "put", "--action", "always",
                                    c.atomic ? "--atomic" : "--no-atomic", source, "/up"},
                                   env());
        EXPECT_EQ(r.exitCode, c.status) << str(r.describe());
        EXPECT_EQ(commandsOf(server, "SIZE"),
                  c.atomic ? QList<QByteArray>{"SIZE " + stored} : QList<QByteArray>{});
        QList<QByteArray> after = commandsOf(server, "DELE");
        after += commandsOf(server, "RNFR");
        after += commandsOf(server, "RNTO");
        EXPECT_EQ(after, c.after);
        if (c.error)
            EXPECT_TRUE(r.err.contains(c.error)) << str(r.describe());
        else
            EXPECT_TRUE(r.err.isEmpty()) << str(r.describe());
    }
}

// A passive reply no data connection can use fails the command at once, with
// its own error instead of the time-out's.
TEST_F(CliSafeTransferTest, UnusablePassiveAddressFailsAtOnce) {
    ScriptedFtpScript script;
    script.replies.insert("PASV", "227 Entering Passive Mode (127,0,0,1,0,0).");
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const CliResult r = runCli({"--timeout", "30", urlOf(server), "ls"}, env());
    EXPECT_EQ(r.exitCode, 1) << str(r.describe());
    EXPECT_TRUE(r.err.contains("the server gave an unusable passive address (127,0,0,1,0,0)"))
        << str(r.describe());
}

// A server that will not say what it offers (FEAT, HELP refused) still serves:
// the command's own work decides how the run ends.
TEST_F(CliSafeTransferTest, RefusedStartUpQuestionsFailNothing) {
    ScriptedFtpScript script;
    script.replies.insert("HELP", "502 Command not implemented.");
    script.replies.insert("FEAT", "502 Command not implemented.");
    script.addFolder("/", fileLine("f.bin", 3, "Jan 05  2024"),
                     fileFacts("f.bin", 3, "20240105103000"));
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    const CliResult r = runCli({"--timeout", "30", urlOf(server), "ls"}, env());
    EXPECT_EQ(r.exitCode, 0) << str(r.describe());
    EXPECT_TRUE(r.out.contains("f.bin")) << str(r.describe());
}

// A local disk that refuses a download says why, in the system's words, on
// the single-file path and on the folder path alike. The refusing disks are
// made in a namespace of the run's own: a small or read-only file system, or a
// folder the run's user may not write; or the run's file size limit is low.
TEST_F(CliSafeTransferTest, LocalWriteFailuresNameTheSystemsReason) {
    struct Case {
        const char* name;
        QStringList mount;  // options of a tmpfs mounted on the target's parent
        const char* reason;
        bool sizeLimit = false;
    };
    const std::vector<Case> cases = {
        {"full", {"size=64k"}, "No space left on device"},
        {"read-only", {"ro"}, "Read-only file system"},
        {"not writable", {}, "Permission denied"},
        {"size limit", {}, "File too large", true},
    };
    ScriptedFtpScript script;
    script.addFile("/f.bin", patternBytes(300 * 1000, 4));
    script.addFile("/tree/f.bin", patternBytes(300 * 1000, 4));
    script.addFolder("/",
                     "drwxr-xr-x 2 o g 4096 Jan 05  2024 tree\r\n" +
                         fileLine("f.bin", 300 * 1000, "Jan 05  2024"),
                     "type=dir;modify=20240105103000; tree\r\n" +
                         fileFacts("f.bin", 300 * 1000, "20240105103000"));
    script.addFolder("/tree", fileLine("f.bin", 300 * 1000, "Jan 05  2024"),
                     fileFacts("f.bin", 300 * 1000, "20240105103000"));
    ScriptedFtpServer server(script);
    ASSERT_TRUE(server.start()) << str(server.lastError());
    // The runs in another user's name must reach the settings and the target.
    ASSERT_TRUE(setMode(settings_.path(), 0755) && setMode(work_.path(), 0755));
    for (const Case& c : cases) {
        for (const QString& remote : {QStringLiteral("/f.bin"), QStringLiteral("/tree")}) {
            SCOPED_TRACE(std::string(c.name) + ' ' + str(remote));
            const QString disk = work_.filePath(QString::fromUtf8(c.name) + remote);
            ASSERT_TRUE(QDir().mkpath(disk));
            QStringList wrapper;
            if (c.sizeLimit) {
                wrapper = {"prlimit", "--fsize=100000"};
            } else if (c.mount.isEmpty()) {
                ASSERT_TRUE(setMode(disk, 0555));
                wrapper = {"unshare", "-U"};
            } else {
                wrapper = {"unshare",
                           "-Urm",
                           "sh",
                           "-c",
                           "mount -t tmpfs -o " + c.mount.join(',') +
                               " velmora-test \"$0\" && exec \"$@\"",
                           disk};
            }
            CliRun run(wrapper, {"--timeout", "20", urlOf(server), "get", remote, disk}, env());
            const CliResult r = run.wait();
            EXPECT_EQ(r.exitCode, 1) << str(r.describe());
            EXPECT_TRUE(r.err.contains(QStringLiteral("(%1)").arg(c.reason))) << str(r.describe());
            EXPECT_FALSE(r.err.contains(QLatin1String("Unknown error"))) << str(r.describe());
        }
    }
    // cat's output on a full disk.
    CliRun cat({"sh", "-c", "exec \"$@\" > /dev/full", "sh"}, {urlOf(server), "cat", "/f.bin"},
               env());
    const CliResult r = cat.wait();
    EXPECT_EQ(r.exitCode, 1) << str(r.describe());
    EXPECT_TRUE(r.err.contains("can not write the output (No space left on device)"))
        << str(r.describe());
}
