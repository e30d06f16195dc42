#pragma once

#include "reader/GRAccount.h"
#include "reader/edits/GROperationDelegate.h"

#include <QPointer>
#include <QString>
#include <memory>

class GRItem;
class GROperation;
class GRTag;

// The info screen's subscription to a feed, sent at once outside the account's edit queue. On
// success the node becomes a plain subscription (or, from the recommended items, the item leaves
// that tag) and the account asks for its counts and lists again; a failure shows its alert. The
// call keeps itself until it has ended, so closing the screen that started it loses neither the
// subscription nor the report of its failure. Main thread only.
class GRSubscribeCall : public GROperationDelegate, public std::enable_shared_from_this<GRSubscribeCall> {
public:
    // Hears the end of the call. Held weakly.
    class Listener {
    public:
        Listener() : m_alive(std::make_shared<bool>(true)) {}
        Listener(const Listener &) : Listener() {}
        Listener &operator=(const Listener &) { return *this; }
        virtual ~Listener() = default;
        virtual void subscribeCallDidEnd(GRSubscribeCall *call, bool succeeded) = 0;
        std::weak_ptr<bool> aliveToken() const { return m_alive; }

    private:
        std::shared_ptr<bool> m_alive;
    };

    // `item`: the recommended item whose source is subscribed, or null.
    static std::shared_ptr<GRSubscribeCall> start(GRTag *node, GRItem *item, const QString &feedId,
                                                  const QString &feedTitle, Listener *listener);
    GRSubscribeCall(GRTag *node, GRItem *item, GRAccount *account);
    ~GRSubscribeCall() override;

    void setListener(Listener *listener);
    // Ends the call without a word: no effect, no alert, nothing told.
    void stop();
    bool isRunning() const { return m_operation != nullptr; }
    GRTag *node() const { return m_node; }

    void operationSucceedExecuted(GROperation *operation) override;
    void operationFailedExecutedWithError(GROperation *operation, const foundation::Error &error) override;

private:
    void subscribed();
    // Lets go of the operation and of the call's hold on itself.
    std::shared_ptr<GRSubscribeCall> end();
    void tell(bool succeeded);

    GRTag *m_node;
    GRItem *m_item;
    QPointer<GRAccount> m_account;
    std::shared_ptr<GROperation> m_operation;
    Listener *m_listener = nullptr;
    std::weak_ptr<bool> m_listenerAlive;
};
