/*
 * Base for parsers that run off the main thread and report to a delegate on it. A subclass's parse
 * thread is started by detachParseThread, and its perform* calls hand each report to the main
 * thread, where the report methods call the delegate. Every queued report except an item holds a
 * shared pointer to the parser. The result sits behind a mutex because the parse thread writes it
 * while the main thread reads it.
 */
#include "reader/parsers/GRParser.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/Dispatch.h"
#include "reader/parsers/GRParserDelegate.h"

#include <QString>
#include <thread>

GRParser::~GRParser() = default;

QVariant GRParser::result() const
{
    // The lock covers only the QVariant copy, so a reader never sees a half-assigned value from
    // the parse thread.
    std::lock_guard lock(m_resultMutex);
    return m_result;
}

void GRParser::setResult(const QVariant &result)
{
    std::lock_guard lock(m_resultMutex);
    m_result = result;
}

QVariant GRParser::objects() const
{
    return {};
}

void GRParser::parse(const QByteArray &data)
{
    Q_UNUSED(data)
}

void GRParser::cancel()
{
    setCanceled(true);
}

void GRParser::requireMainThread(const char *method, int line)
{
    if (foundation::isMainThread())
        return;
    const QByteArray message =
        QStringLiteral("%1 at line %2 called on secondary thread").arg(QLatin1String(method)).arg(line).toUtf8();
    foundation::assertionFailed(message.constData(), __FILE__, line);
}

void GRParser::parseBegan()
{
    requireMainThread(__func__, __LINE__);
    if (m_delegate)
        m_delegate->parserDidBeginParsing(this);
}

void GRParser::parsedItem(const QVariant &object)
{
    if (m_delegate)
        m_delegate->parserDidParsedItem(this, object);
}

void GRParser::parseEnded(const QVariant &object)
{
    requireMainThread(__func__, __LINE__);
    // The canceled flag is read when the end report is delivered. An end report queued before
    // cancel() is therefore still dropped.
    if (m_delegate && !m_canceled)
        m_delegate->parserDidEndParsing(this, object);
}

void GRParser::parseError(const foundation::Error &error)
{
    requireMainThread(__func__, __LINE__);
    if (m_delegate)
        m_delegate->parserDidFailWithError(this, error);
}

void GRParser::performParseBegan()
{
    foundation::runOnMainThread([self = shared_from_this()] { self->parseBegan(); });
}

void GRParser::performParsedItemAndWait(const QVariant &object)
{
    // Capturing this and object by reference holds only because the call blocks until the item has
    // been handled.
    foundation::runOnMainThreadAndWait([this, &object] { parsedItem(object); });
}

void GRParser::performParseEnded(const QVariant &object)
{
    foundation::runOnMainThread([self = shared_from_this(), object] { self->parseEnded(object); });
}

void GRParser::performParseError(const foundation::Error &error)
{
    foundation::runOnMainThread([self = shared_from_this(), error] { self->parseError(error); });
}

void GRParser::detachParseThread(std::function<void()> work)
{
    // One parser parses one reply: a second parse would share its state with the first.
    QF_ASSERT(!m_started.exchange(true));
    // The thread's copy of the shared pointer keeps the parser alive while work runs, even after
    // every other owner lets go.
    std::thread([self = shared_from_this(), work = std::move(work)] { work(); }).detach();
}
