/*
 * Parses a JSON body on a detached thread, with a process-wide mutex letting one parse run at a
 * time: begin report, result, then end report.
 */
#include "reader/parsers/GRJsonParser.h"

#include "json/JSONValue.h"

#include <mutex>

namespace {
std::mutex &classLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

void GRJsonParser::parse(const QByteArray &data)
{
    detachParseThread([this, data] { parseInThread(data); });
}

void GRJsonParser::parseInThread(const QByteArray &data)
{
    std::lock_guard lock(classLock());
    performParseBegan();
    setResult(JSONValue(data));
    performParseEnded({});
}
