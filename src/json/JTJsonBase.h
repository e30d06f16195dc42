#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>

// What the JSON parser and writer share: the nesting limit and the trace of errors of
// the last call, innermost first, each later error carrying the previous as its cause.
class JTJsonBase {
public:
    static const QString ErrorDomain;

    enum ErrorCode {
        Unsupported = 1,    // a value the writer cannot write
        BadNumber = 2,
        UnexpectedText = 3,
        NotContainer = 4,   // top level is neither an object nor an array
        ControlCharacter = 5,
        BadUnicode = 6,
        NestedTooDeep = 7,
        IllegalEscape = 8,
        TrailingComma = 9,
        Garbage = 10,
        UnexpectedEnd = 11,
        NoInput = 12,
    };

    // Values and the parse or write of them recurse once per level; beyond this depth the
    // stack is no longer safe, so it also applies when maxDepth is 0 (no limit asked). It leaves
    // room for frames several times larger than usual (sanitizer builds, small thread stacks).
    static constexpr quint32 SafeDepth = 2048;

    JTJsonBase() = default;
    virtual ~JTJsonBase() = default;

    quint32 maxDepth() const { return m_maxDepth; }
    void setMaxDepth(quint32 maxDepth) { m_maxDepth = maxDepth; }

    const QList<foundation::Error> &errorTrace() const { return m_errorTrace; }
    void addErrorWithCode(int code, const QString &description);
    void clearErrorTrace() { m_errorTrace.clear(); }

protected:
    // Raises the depth on entering a container; false (with "Nested too deep") when that
    // goes past the limit.
    bool enterContainer();
    void leaveContainer() { --m_depth; }

    // Hands out the outermost error of the trace, when asked for.
    void reportLastError(foundation::Error *error) const;

    quint32 m_depth = 0;

private:
    QList<foundation::Error> m_errorTrace;
    quint32 m_maxDepth = 512;
};
