#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the password of a login came from.
enum class PasswordOrigin {
    None,              // nothing gave one: ask the user, or log in without
    Url,               // ftp://user:password@host
    StandardInput,     // velmora-cli --password-stdin
    Environment,       // VELMORA_PASSWORD
    Stored,            // the stored site
    Netrc,             // ~/.netrc
    Prompt,            // typed when asked
    AnonymousDefault,  // the usual "anonymous@"
};

// What a connection names of its login: a URL's user and password, or a stored site's.
struct LoginRequest {
    QString host;
    QString user;                     // empty: none named
    std::optional<QString> password;  // the URL's
    std::optional<QString> stored;    // the stored site's; an empty one counts as none
    bool anonymous = false;           // the stored site logs on anonymously
};

// The sources consulted when the request carries no password, in this order.
struct PasswordSources {
    std::optional<QString> standardInput;  // read by velmora-cli for --password-stdin
    std::optional<QString> environment;    // VELMORA_PASSWORD
    QString netrcPath;                     // empty: no .netrc

    // VELMORA_PASSWORD and ~/.netrc; standard input is the caller's to read.
    static PasswordSources fromEnvironment();
};

struct LoginCredentials {
    static inline const QString kAnonymousUser = QStringLiteral("anonymous");
    // What anonymous servers expect in place of a password.
    static inline const QString kAnonymousPassword = QStringLiteral("anonymous@");

    bool anonymous = false;
    QString user;
    QString password;
    PasswordOrigin origin = PasswordOrigin::None;
    QStringList warnings;  // sources passed over, each in a sentence
    QString error;         // the login cannot be sent: nothing may connect

    // A user is named and nothing gave a password: the one who started the run may be asked.
    bool mayAsk() const { return error.isEmpty() && !anonymous && origin == PasswordOrigin::None; }
};

// The one rule for every start, the desktop's and velmora-cli's: the first of the URL's
// password, --password-stdin, VELMORA_PASSWORD, the stored site's password and ~/.netrc
// that gives one wins; without any, a named user may be asked (see mayAsk). A URL without a
// user takes the login ~/.netrc names for the host, else logs on anonymously; an anonymous
// login never takes a password from stdin, the environment or .netrc (they belong to an
// account) and sends "anonymous@" unless the URL gives one. A user or password holding CR,
// LF or NUL sets `error`.
LoginCredentials ResolveLogin(const LoginRequest& request, const PasswordSources& sources);

// Why `password` cannot be sent (it holds CR, LF or NUL), naming `origin`; empty when it can.
QString PasswordProblem(const QString& password, PasswordOrigin origin);

// "the URL", "--password-stdin", "VELMORA_PASSWORD", ...
QString PasswordOriginName(PasswordOrigin origin);
