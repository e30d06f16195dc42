#pragma once

#include "platform/foundation/Timer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>

namespace foundation {
class Bundle;
}
namespace ui {
class WebDocumentPage;
}

// One article extraction: the decoded page is loaded into the off-screen extraction page (its
// own JavaScript off, every sub-resource blocked, nothing followed), with the page's own address
// as base for its links, and the bundle's extraction script runs over it in the application
// world. A page that has not answered within the time-out is abandoned. Extractions run one at a
// time, in the order queued, on the main thread (the engine renders in its own process).
class GRDownloadContentHandler : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Pending, Extracted, NothingFound, LoadFailed, TimedOut, Cancelled, ScriptMissing };
    static constexpr std::chrono::seconds Timeout{30};

    GRDownloadContentHandler(QString origString, QUrl baseUrl, QObject *parent = nullptr);
    ~GRDownloadContentHandler() override;

    // Queues the extraction; it starts when the ones before it have ended.
    void enqueue();
    // Ends the extraction as cancelled, whether it waits or runs; nothing after it has ended.
    void cancelParse();

    Outcome outcome() const { return m_outcome; }
    bool isFinished() const { return m_outcome != Outcome::Pending; }
    // The article's HTML when extracted.
    const QString &content() const { return m_content; }

    // The bundle the extraction script is read from (the main bundle when null); the script is
    // read once for each bundle.
    static void setScriptBundle(const foundation::Bundle *bundle);

signals:
    void finished();

private:
    friend class GRDownloadHandlerQueue;

    void start();
    void onDocumentLoaded(bool ok);
    void finish(Outcome outcome, const QString &content = {});
    static QString extractionScript();

    QString m_origString;
    QUrl m_baseUrl;
    // The queue's page while this extraction runs.
    QPointer<ui::WebDocumentPage> m_myWebView;
    foundation::Timer m_timeout;
    Outcome m_outcome = Outcome::Pending;
    QString m_content;
};
