#pragma once

#include "platform/foundation/Observable.h"

#include <memory>

// A unit of work of an OWRequestQueue. "isFinished" and "isCancelled" are observable and
// announced only when they change. Main thread only.
class OWRequest : public foundation::Observable, public std::enable_shared_from_this<OWRequest> {
public:
    OWRequest() = default;

    bool isFinished() const { return m_finished; }
    bool isCancelled() const { return m_cancelled; }

    // Does nothing in the base.
    virtual void start() {}
    virtual void cancel();

    QVariant valueForKey(const QString &key) const override;

protected:
    void setFinished(bool finished);
    void setCancelled(bool cancelled);

private:
    bool m_finished = false;
    bool m_cancelled = false;
};
