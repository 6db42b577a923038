#include "app/quick_connect.h"
#include "app/site_list.h"
#include "app/site_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(QuickConnect, AnAddressInTheHostFieldIsTakenApart) {
    struct Case {
        const char* text;
        std::optional<QuickConnectFields> fields;
    };
    const Case cases[] = {
        {"ftp://bob:s%40cret@ftp.example.org:2121/www",
         QuickConnectFields{"ftp.example.org/www", "bob", "s@cret", "2121"}},
        {"  FTPES://example.org ", QuickConnectFields{"ftpes://example.org", "", "", ""}},
        {"ftp://example.org:21", QuickConnectFields{"example.org", "", "", ""}},
        {"example.org", std::nullopt},
        {"ftp://", std::nullopt},
        {"http://example.org", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldsFromAddress(QString::fromLatin1(c.text)), c.fields) << c.text;
}

TEST(QuickConnect, TheFieldsNameOneServerOrSayWhyNot) {
    struct Case {
        QuickConnectFields fields;
        const char* host;
        int port;
        const char* user;
        bool anonymous;
        bool tls;
        const char* error;
    };
    const Case cases[] = {
        {{"ftp.example.org", "", "", ""}, "ftp.example.org", 21, "", true, false, ""},
        {{" 10.0.0.5 ", "bob", "pw", "2121"}, "10.0.0.5", 2121, "bob", false, false, ""},
        {{"ftpes://example.org", "bob", "pw", ""}, "example.org", 21, "bob", false, true, ""},
        // Fields typed beside an address win over its own parts.
        {{"ftp://ann:x@example.org:990", "bob", "pw", "2121"},
         "example.org",
         2121,
         "bob",
         false,
         false,
         ""},
        {{"", "bob", "", ""}, "", 0, "", false, false, "Please input host"},
        {{"example.org", "", "", "0"},
         "",
         0,
         "",
         false,
         false,
         "The port is a number from 1 to 65535"},
        {{"example.org", "", "", "70000"},
         "",
         0,
         "",
         false,
         false,
         "The port is a number from 1 to 65535"},
        {{"bob@example.org", "", "", ""},
         "",
         0,
         "",
         false,
         false,
         "Not a host name: bob@example.org"},
        {{"a b", "", "", ""}, "", 0, "", false, false, "Not a host name: a b"},
        {{"example.org", "bob\r\nDELE x", "", ""},
         "",
         0,
         "",
         false,
         false,
         "User name and password are one line each"},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<FtpUrl> url = QuickConnectAddress(c.fields, &error);
        if (url) {
            EXPECT_TRUE(url->path.isEmpty()) << c.fields.host.toStdString();
        }
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.fields.host.toStdString();
        if (!url)
            continue;
        EXPECT_EQ(url->host, QString::fromLatin1(c.host));
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->user, QString::fromLatin1(c.user));
        EXPECT_EQ(url->anonymous, c.anonymous);
        EXPECT_EQ(url->tlsRequired, c.tls);
    }
}

TEST(QuickConnect, AFolderAfterTheHostIsKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"example.org/www", "/www"},
        {"example.org/", ""},
        {"ftp://example.org/a/b", "/a/b"},
        {"ftpes://example.org/www", "/www"},
    };
    for (const auto& [host, path] : cases) {
        QString error;
        const std::optional<FtpUrl> url =
            QuickConnectAddress({QString::fromLatin1(host), "", "", ""}, &error);
        ASSERT_TRUE(url) << host << " " << error.toStdString();
        EXPECT_EQ(url->host, "example.org");
        EXPECT_EQ(url->path, QString::fromLatin1(path)) << host;
    }
    // What the bar shows after a paste connects to the same place.
    const auto fields = FieldsFromAddress("ftpes://bob:pw@example.org/www");
    ASSERT_TRUE(fields);
    QString error;
    const std::optional<FtpUrl> url = QuickConnectAddress(*fields, &error);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path, "/www");
    EXPECT_TRUE(url->tlsRequired);
    for (const char* bad : {"/www", "bob@example.org/www"}) {
        EXPECT_FALSE(QuickConnectAddress({QString::fromLatin1(bad), "", "", ""}, &error)) << bad;
        EXPECT_EQ(error, "Not a host name: " + QString::fromLatin1(bad));
    }
}

TEST(QuickConnect, SaveAsSiteKeepsTheConnectedSiteAsTheSameSite) {
    SiteList list;
    EXPECT_FALSE(CurrentSiteUnsaved(list));
    list.Current.Site.Host = QStringLiteral("example.org");
    list.Current.Site.Port = 2121;
    list.Current.Site.Id = 77;
    EXPECT_TRUE(CurrentSiteUnsaved(list));
    EXPECT_EQ(SaveCurrentAsSite(list, "Shop", "live"), 0);
    ASSERT_EQ(list.Records.size(), 1u);
    EXPECT_EQ(list.Records[0].Id, 77);
    EXPECT_EQ(list.Records[0].Port, 2121);
    EXPECT_EQ(list.Records[0].Name, "Shop");
    EXPECT_EQ(list.Current.Site.Name, "Shop");
    EXPECT_FALSE(CurrentSiteUnsaved(list));
    EXPECT_EQ(SaveCurrentAsSite(list, "Again", ""), -1);
    // A project folder set from now on is stored with it.
    list.SetRemoteProjectFolder("/www");
    EXPECT_EQ(list.Records[0].RemoteProjectFolder, "/www");
}

}  // namespace
