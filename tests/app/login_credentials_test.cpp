// Where a login's password comes from, in the one order every start uses, and what is never
// shown or sent.
#include "app/login_credentials.h"
#include "app/ftp_url.h"
#include "app/launch_options.h"
#include "app/netrc_file.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct SourceCase {
    const char* name;
    LoginRequest request;
    std::optional<QString> standardInput;
    std::optional<QString> environment;
    const char* netrc;  // null: no file
    QString user;
    QString password;
    PasswordOrigin origin;
    bool anonymous;
};

class PasswordSourceTest : public testing::TestWithParam<SourceCase> {};

LoginRequest url(const char* user, std::optional<QString> password = std::nullopt) {
    LoginRequest r;
    r.host = QStringLiteral("ftp.example.org");
    r.user = QString::fromUtf8(user);
    r.password = std::move(password);
    return r;
}

LoginRequest stored(const char* user, const char* password, bool anonymous = false) {
    LoginRequest r = url(user);
    r.stored = QString::fromUtf8(password);
    r.anonymous = anonymous;
    return r;
}

constexpr char kNetrc[] =
    "machine other.org login bob password wrong\n"
    "machine ftp.example.org\n  login bob\n  password \"net pw\"\n"
    "default login anonymous password guest@\n";

TEST_P(PasswordSourceTest, FirstSourceThatGivesOneWins) {
    const SourceCase& c = GetParam();
    QTemporaryDir home;
    PasswordSources sources;
    sources.standardInput = c.standardInput;
    sources.environment = c.environment;
    if (c.netrc) {
        sources.netrcPath = home.filePath(QStringLiteral(".netrc"));
        QFile f(sources.netrcPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.netrc);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const LoginCredentials login = ResolveLogin(c.request, sources);
    EXPECT_EQ(login.error, QString());
    EXPECT_TRUE(login.warnings.isEmpty()) << login.warnings.join('\n').toStdString();
    EXPECT_EQ(login.user, c.user);
    EXPECT_EQ(login.password, c.password);
    EXPECT_EQ(int(login.origin), int(c.origin));
    EXPECT_EQ(login.anonymous, c.anonymous);
    EXPECT_EQ(login.mayAsk(), c.origin == PasswordOrigin::None);
}

const QString kIn = QStringLiteral("stdin pw");
const QString kEnv = QStringLiteral("env pw");
using O = PasswordOrigin;

INSTANTIATE_TEST_SUITE_P(
    , PasswordSourceTest,
    testing::Values(SourceCase{"UrlBeatsAll", url("bob", QStringLiteral("url pw")), kIn, kEnv,
                               kNetrc, "bob", "url pw", O::Url, false},
                    SourceCase{"StdinBeatsEnvironment", url("bob"), kIn, kEnv, kNetrc, "bob", kIn,
                               O::StandardInput, false},
                    SourceCase{"EnvironmentBeatsStoredAndNetrc", stored("bob", "site pw"),
                               std::nullopt, kEnv, kNetrc, "bob", kEnv, O::Environment, false},
                    SourceCase{"StoredBeatsNetrc", stored("bob", "site pw"), std::nullopt,
                               std::nullopt, kNetrc, "bob", "site pw", O::Stored, false},
                    SourceCase{"NetrcForTheHostAndUser", url("bob"), std::nullopt, std::nullopt,
                               kNetrc, "bob", "net pw", O::Netrc, false},
                    SourceCase{"NetrcOfAnotherUserIsNotTaken", url("carol"), std::nullopt,
                               std::nullopt, "machine ftp.example.org login bob password x\n",
                               "carol", "", O::None, false},
                    SourceCase{"NothingLeavesTheUserToBeAsked", url("bob"), std::nullopt,
                               std::nullopt, nullptr, "bob", "", O::None, false},
                    SourceCase{"UrlWithoutUserTakesTheNetrcLogin", url(""), std::nullopt,
                               std::nullopt, kNetrc, "bob", "net pw", O::Netrc, false},
                    // An anonymous login never gets an account's password.
                    SourceCase{"UrlWithoutUserIsAnonymous", url(""), kIn, kEnv, nullptr,
                               "anonymous", "anonymous@", O::AnonymousDefault, true},
                    SourceCase{"AnonymousByName", url("ftp"), kIn, kEnv, kNetrc, "ftp",
                               "anonymous@", O::AnonymousDefault, true},
                    SourceCase{"AnonymousSiteWithoutPassword", stored("", "", true), kIn, kEnv,
                               kNetrc, "anonymous", "anonymous@", O::AnonymousDefault, true},
                    SourceCase{"AnonymousSiteKeepsItsOwn", stored("", "me@example.org", true),
                               std::nullopt, std::nullopt, nullptr, "anonymous", "me@example.org",
                               O::Stored, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PasswordSources, LineBreaksAreRefusedNamingTheSource) {
    struct Case {
        LoginRequest request;
        std::optional<QString> environment;
        const char* named;
    };
    const Case cases[] = {
        {url("bob", QStringLiteral("a\r\nb")), std::nullopt, "the URL"},
        {url("bob"), QStringLiteral("a\nb"), "VELMORA_PASSWORD"},
        {stored("bob", "a\rb"), std::nullopt, "the stored site"},
        {url("bob", QString::fromUtf8("a\0b", 3)), std::nullopt, "the URL"},
    };
    for (const Case& c : cases) {
        PasswordSources sources;
        sources.environment = c.environment;
        const LoginCredentials login = ResolveLogin(c.request, sources);
        EXPECT_TRUE(login.error.contains(QLatin1String(c.named))) << login.error.toStdString();
        EXPECT_TRUE(login.error.contains(QLatin1String("line break")));
        EXPECT_FALSE(login.error.contains(QLatin1String("a\n"))) << "the password is not shown";
    }
    EXPECT_FALSE(ResolveLogin(url("bo\r\nb", QStringLiteral("p")), {}).error.isEmpty());
}

TEST(PasswordSources, NetrcOthersCanReadIsRefusedWithAWarning) {
    QTemporaryDir home;
    PasswordSources sources;
    sources.netrcPath = home.filePath(QStringLiteral(".netrc"));
    QFile f(sources.netrcPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kNetrc);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
    const LoginCredentials login = ResolveLogin(url("bob"), sources);
    EXPECT_EQ(login.password, QString());
    EXPECT_TRUE(login.mayAsk());
    ASSERT_EQ(login.warnings.size(), 1);
    EXPECT_TRUE(login.warnings[0].contains(sources.netrcPath));
    EXPECT_TRUE(login.warnings[0].contains(QLatin1String("chmod 600")));
    // Not even read when an earlier source gave the password.
    EXPECT_TRUE(ResolveLogin(url("bob", QStringLiteral("p")), sources).warnings.isEmpty());
}

TEST(NetrcFile, EntriesQuotesDefaultAndMacros) {
    const NetrcFile netrc = NetrcFile::parse(
        QStringLiteral("macdef init\ncd /pub\nmachine evil.org login x password y\n\n"
                       "machine a.org login ann password \"two words\" account acct\n"
                       "machine a.org login bo password b\\ 2\n"
                       "default login anonymous password me@\n"));
    ASSERT_EQ(netrc.entries().size(), 3u) << "a macro's lines are not entries";
    EXPECT_EQ(netrc.find(QStringLiteral("A.ORG"), QString())->password,
              QStringLiteral("two words"));
    EXPECT_EQ(netrc.find(QStringLiteral("a.org"), QStringLiteral("bo"))->password,
              QStringLiteral("b 2"));
    EXPECT_EQ(netrc.find(QStringLiteral("b.org"), QString())->login, QStringLiteral("anonymous"));
    EXPECT_FALSE(NetrcFile::parse(QStringLiteral("machine a.org login x password y"))
                     .find(QStringLiteral("b.org"), QString()));
}

TEST(UrlMessages, PasswordsAreMaskedInEveryMessage) {
    const QPair<QString, QString> masks[] = {
        {"ftp://user:s3cret@host/", "ftp://user:******@host/"},
        {"ftp://user:s3cret@exa mple.com/", "ftp://user:******@exa mple.com/"},
        {"ftp://u:p@ss/w@host/", "ftp://u:******@host/"},
        {"ftp://u:pw@host/x@z", "ftp://u:*********@z"},  // rather too many stars than too few
        {"ftp://user@host/", "ftp://user@host/"},
        {"ftp://host/path", "ftp://host/path"},
    };
    for (const auto& [text, masked] : masks)
        EXPECT_EQ(MaskUrlPassword(text), masked);

    QString error;
    EXPECT_FALSE(parseFtpUrl(QStringLiteral("ftp://user:s3cret@exa mple.com/"), &error));
    EXPECT_EQ(error, QStringLiteral("invalid URL: ftp://user:******@exa mple.com/ (Invalid "
                                    "hostname (contains invalid characters))"));
    // A password holding '/' cuts the authority short; the reason names the port.
    EXPECT_FALSE(parseFtpUrl(QStringLiteral("ftp://user:s3/cret@host/"), &error));
    EXPECT_EQ(error, QStringLiteral("invalid URL: ftp://user:*******@host/ (Invalid port or "
                                    "port number out of range)"));
    EXPECT_FALSE(parseFtpUrl(QStringLiteral("ftp:///site"), &error));
    EXPECT_EQ(error, QStringLiteral("invalid URL: ftp:///site (no host name)"));
    EXPECT_FALSE(parseFtpUrl(QStringLiteral("http://user:s3cret@host/"), &error));
    EXPECT_FALSE(error.contains(QLatin1String("s3cret"))) << error.toStdString();
    const LaunchOptions launch = ParseLaunchOptions(
        {QStringLiteral("ftp://a:s3cret@h/"), QStringLiteral("ftp://b:s3cret@h/")});
    EXPECT_FALSE(launch.error.contains(QLatin1String("s3cret"))) << launch.error.toStdString();
}

}  // namespace
