#pragma once

#include <QString>
#include <memory>

// Hears what the ad side does, always on the main thread: whether an ad response brought ads, and
// when an ad canvas opens and closes. Held weakly; every method does nothing by default.
class TallyAdDelegate {
public:
    TallyAdDelegate() : m_alive(std::make_shared<bool>(true)) {}
    TallyAdDelegate(const TallyAdDelegate &) : TallyAdDelegate() {}
    TallyAdDelegate &operator=(const TallyAdDelegate &) { return *this; }
    virtual ~TallyAdDelegate() = default;

    // A response was read.
    virtual void dataAvailable() {}
    // No response arrived, or it held an error.
    virtual void dataUnavailable() {}
    virtual void canvasWillDisplay(const QString & /*hook*/) {}
    virtual void canvasWillClose() {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

// A weak hold on a delegate: it reads as none once the delegate is gone.
class TallyAdDelegateRef {
public:
    TallyAdDelegateRef() = default;
    TallyAdDelegateRef(TallyAdDelegate *delegate)
        : m_delegate(delegate), m_alive(delegate ? delegate->aliveToken() : std::weak_ptr<bool>())
    {
    }

    TallyAdDelegate *get() const { return m_alive.expired() ? nullptr : m_delegate; }

private:
    TallyAdDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_alive;
};
