/*
 * Serves the fake's sign-in, permission, feed and publish pages on the FakeFacebook's own HTTP
 * server. The constructor routes GET and POST for each page path to answer(). answer() merges the
 * query, the urlencoded body and any multipart parts into one field map and records it under the
 * path. It then either returns a pending one-shot failure for that path or renders the page. One
 * mutex guards the recorded fields and pending failures, which both the route handlers and the
 * test's accessors use. A successful sign-in redirects with a token issued by the FakeFacebook, so
 * the REST fake accepts it later.
 */
#include "sharing/clients/FakeFacebookPages.h"

#include <QMutexLocker>
#include <QUrlQuery>

namespace testsupport {

namespace {

// Decodes "name=value&..." pairs into fields; because Fields is a QMap, a repeated name keeps its
// last value. The "+" replacement runs before percent-decoding: a form body "m=a+b%2B" gives "a
// b+", while the same text in a query gives "a+b+".
void addPairs(Fields &fields, QByteArray encoded, bool form)
{
    // A browser's form writes spaces as "+"; the dialog's own query keeps "+" as it is.
    if (form)
        encoded.replace('+', ' ');
    for (const auto &[name, value] : QUrlQuery(QString::fromUtf8(encoded)).queryItems(QUrl::FullyDecoded))
        fields.insert(name, value);
}

// The sources are merged in a fixed order, query then body then parts. A later source wins on a
// shared name, so a posted field overrides the query value of the same name.
Fields fieldsOf(const ReceivedRequest &request)
{
    Fields fields;
    addPairs(fields, request.query, false);
    addPairs(fields, request.body, true);
    for (const ReceivedPart &part : request.parts)
        fields.insert(QString::fromUtf8(part.name), QString::fromUtf8(part.content));
    return fields;
}

// Echoed values go through this so that characters such as '&' or '<' in a message show as text
// instead of becoming markup.
QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// The title and body are inserted as given, so callers escape any request value before passing it
// in.
FakeReply html(const QByteArray &title, const QByteArray &body)
{
    return FakeReply::text("<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title + "</title></head><body>"
                               + body + "</body></html>",
                           "text/html; charset=utf-8");
}

} // namespace

// The lambda copies path so each route knows its page, and captures this, so this object must stay
// alive as long as the server can call these routes.
FakeFacebookPages::FakeFacebookPages(FakeFacebook &facebook) : m_facebook(facebook)
{
    for (const QString &path : {LoginPath, PermissionPath, FeedPath, PublishPath, SignUpPath})
        for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")})
            m_facebook.server.route(method, path.toUtf8(),
                                    [this, path](const ReceivedRequest &request) { return answer(path, request); });
}

// Returns a copy taken under the lock; a path never requested gives an empty list.
QList<Fields> FakeFacebookPages::received(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_received.value(path);
}

// Only one failure is kept per path; a second call before the next request replaces the first.
void FakeFacebookPages::failNext(const QString &path, const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_failures.insert(path, reply);
}

FakeReply FakeFacebookPages::answer(const QString &path, const ReceivedRequest &request)
{
    const Fields fields = fieldsOf(request);
    {
        QMutexLocker lock(&m_mutex);
        // Fields are recorded even when a scripted failure is returned, so a test still sees what
        // the failed request carried; take() removes the failure so only one request gets it.
        m_received[path] << fields;
        if (m_failures.contains(path))
            return m_failures.take(path);
    }
    // The page is built after the lock is released, so issueToken() on the FakeFacebook runs
    // without this object's mutex held.
    return page(path, fields);
}

FakeReply FakeFacebookPages::page(const QString &path, const Fields &fields)
{
    if (path == LoginPath) {
        // Both values must match exactly. With next "fbconnect:success" the redirect goes to
        // "fbconnect:success?auth_token=<token>&expires=0". "?" is appended even if next already
        // has a query.
        if (fields.value("email") == Email && fields.value("pass") == Password)
            return FakeReply::redirect((fields.value("next") + "?auth_token=" + m_facebook.issueToken() + "&expires=0").toUtf8())
                .withHeader("Set-Cookie", "c_user=" + QByteArray::number(FakeFacebook::Uid) + "; Path=/");
        // The error line appears only when an email was posted, so the first GET shows a clean
        // form and a wrong password shows the form again with the error.
        const QByteArray failed = fields.contains("email") ? "<p id='error'>Incorrect password.</p>" : "";
        return html("Log in | Facebook",
                    failed + "<form id='login' method='post' action='" + escaped(LoginPath)
                        + "'><input type='hidden' name='next' value='" + escaped(fields.value("next"))
                        + "'><input id='email' name='email'><input id='pass' name='pass' type='password'>"
                          "<button id='send' type='submit'>Log in</button></form>"
                          "<a id='cancel' href='fbconnect:cancel'>Cancel</a> <a id='signup' href='"
                        + escaped(SignUpPath) + "'>Sign up</a>");
    }
    // The page only links back to the addresses the dialog passed in, so the dialog sees its own
    // next or cancel URL.
    if (path == PermissionPath)
        return html("Request for Permission", "<p>Allow " + escaped(fields.value("ext_perm")) + "?</p><a id='allow' href='"
                                                  + escaped(fields.value("next")) + "'>Allow</a> <a id='deny' href='"
                                                  + escaped(fields.value("cancel")) + "'>Don't Allow</a>");
    // attachment and callback travel as hidden inputs, so the POST to the publish path carries
    // callback and the redirect there can find it.
    if (path == FeedPath)
        return html("Publish Story",
                    "<p id='prompt'>" + escaped(fields.value("user_message_prompt"))
                        + "</p><form id='publish' method='post' action='" + escaped(PublishPath)
                        + "'><textarea id='message' name='message'>" + escaped(fields.value("message"))
                        + "</textarea><input type='hidden' name='attachment' value='" + escaped(fields.value("attachment"))
                        + "'><input type='hidden' name='callback' value='" + escaped(fields.value("callback"))
                        + "'><button id='send' type='submit'>Publish</button></form><a id='skip' href='"
                        + escaped(fields.value("cancel")) + "'>Skip</a>");
    // Redirects to the callback from the posted form; an empty callback yields an empty Location.
    if (path == PublishPath)
        return FakeReply::redirect(fields.value("callback").toUtf8());
    // Among the routed paths, only SignUpPath reaches here.
    return html("Sign up for Facebook", "<p>Sign up</p>");
}

} // namespace testsupport
