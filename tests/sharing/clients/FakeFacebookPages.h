#pragma once

#include "sharing/clients/FakeFacebook.h"

#include <QList>
#include <QMap>
#include <QMutex>

namespace testsupport {

using Fields = QMap<QString, QString>;

// Facebook's sign-in, permission and publish pages on the fake's server, as small pages that
// answer the way the service's do: by navigating to the callback addresses the dialog handed
// them. Each records the fields it was sent (query and form alike) by path:
// - "/login.php": a sign-in form; posted with Email and Password it redirects to "next" with a
//   token the REST server takes (and sets the login cookie "c_user"), with anything else it
//   shows the form again. "Cancel" goes to
//   "fbconnect:cancel", "Sign up" is a link to another page of the site.
// - "/connect/prompt_permission.php": "Allow" goes to "next", "Don't Allow" to "cancel".
// - "/connect/prompt_feed.php": the post with its comment field; "Publish" posts the form to
//   "/connect/publish.php", which records it and redirects to "callback"; "Skip" goes to "cancel".
class FakeFacebookPages {
public:
    static inline const QString Email = QStringLiteral("reader@example.com");
    static inline const QString Password = QStringLiteral("right password");
    static inline const QString LoginPath = QStringLiteral("/login.php");
    static inline const QString PermissionPath = QStringLiteral("/connect/prompt_permission.php");
    static inline const QString FeedPath = QStringLiteral("/connect/prompt_feed.php");
    static inline const QString PublishPath = QStringLiteral("/connect/publish.php");
    static inline const QString SignUpPath = QStringLiteral("/r.php");

    explicit FakeFacebookPages(FakeFacebook &facebook);

    // The fields of every request to the path, in order.
    QList<Fields> received(const QString &path) const;
    Fields last(const QString &path) const { return received(path).value(received(path).size() - 1); }
    // The next request to the path gets this reply instead of its page.
    void failNext(const QString &path, const FakeReply &reply);

private:
    FakeReply answer(const QString &path, const ReceivedRequest &request);
    FakeReply page(const QString &path, const Fields &fields);

    FakeFacebook &m_facebook;
    mutable QMutex m_mutex;
    QMap<QString, QList<Fields>> m_received;
    QMap<QString, FakeReply> m_failures;
};

} // namespace testsupport
