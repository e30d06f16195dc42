#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class GRParserDelegate;

// Common base of the reply parsers: each parse runs off the main thread and reports to its
// delegate on the main thread. Parsers live in shared pointers: the parse thread and every
// queued report hold one, so a parser stays alive until its last report has run.
class GRParser : public std::enable_shared_from_this<GRParser> {
public:
    GRParser() = default;
    virtual ~GRParser();
    GRParser(const GRParser &) = delete;
    GRParser &operator=(const GRParser &) = delete;

    // Not owned; read and changed on the main thread only.
    GRParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRParserDelegate *delegate) { m_delegate = delegate; }

    // The whole parsed value; safe to read from any thread.
    QVariant result() const;
    void setResult(const QVariant &result);

    // Anything the caller attaches; handed back through the parser in every report.
    const QVariant &identity() const { return m_identity; }
    void setIdentity(const QVariant &identity) { m_identity = identity; }

    // A canceled parser never reports its end.
    bool canceled() const { return m_canceled; }
    void setCanceled(bool canceled) { m_canceled = canceled; }

    virtual QVariant objects() const;
    virtual void parse(const QByteArray &data);
    // Marks the parse canceled; subclasses also stop their work early.
    virtual void cancel();

protected:
    // The reports, run on the main thread.
    void parseBegan();
    void parsedItem(const QVariant &object);
    void parseEnded(const QVariant &object);
    void parseError(const foundation::Error &error);

    // From the parse thread: begin, end and error are queued to the main thread without
    // waiting, an item is handled on the main thread before this returns, so the reports
    // arrive in the order they were made.
    void performParseBegan();
    void performParsedItemAndWait(const QVariant &object);
    void performParseEnded(const QVariant &object);
    void performParseError(const foundation::Error &error);

    // Runs `work` on a thread of its own that holds this parser until `work` returns.
    void detachParseThread(std::function<void()> work);

private:
    static void requireMainThread(const char *method, int line);

    GRParserDelegate *m_delegate = nullptr;
    mutable std::mutex m_resultMutex;
    QVariant m_result;
    QVariant m_identity;
    std::atomic<bool> m_canceled = false;
    std::atomic<bool> m_started = false;
};
