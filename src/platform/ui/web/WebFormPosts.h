#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

class QWebEnginePage;

namespace ui {

// Tells the owner of a web page what its forms post: the engine shows no request body to
// navigation decisions. A script of the application world sends here the address and body of
// every URL-encoded POST submission of the main frame that the page does not take over itself,
// as it goes out. A page script calling form.submit() fires no submit event and is not seen.
class WebFormPosts : public QObject {
    Q_OBJECT
public:
    explicit WebFormPosts(QWebEnginePage *page);

    // Called by the page's script.
    Q_INVOKABLE void submit(const QString &action, const QString &body);

signals:
    void posted(const QUrl &action, const QByteArray &body);
};

} // namespace ui
