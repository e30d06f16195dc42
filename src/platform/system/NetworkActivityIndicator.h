#pragma once

#include <QObject>

namespace sys {

// The busy sign of the network. Requests begin and end it; it stays visible while any
// request that began it is still running.
class NetworkActivityIndicator : public QObject {
    Q_OBJECT
public:
    static NetworkActivityIndicator *sharedInstance();

    void begin();
    void end(); // an end without a matching begin is ignored
    bool isVisible() const { return m_count > 0; }
    int activityCount() const { return m_count; }

signals:
    void visibleChanged(bool visible);

private:
    using QObject::QObject;
    int m_count = 0;
};

} // namespace sys
