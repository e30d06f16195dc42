#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace testsupport {

// One part of a multipart/form-data body as the fake server parsed it.
struct ReceivedPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray content;
};

// One request exactly as the fake server received it: nothing is decoded.
struct ReceivedRequest {
    QByteArray method;
    QByteArray path;  // the target before "?", still escaped
    QByteArray query; // the target after the first "?", still escaped
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // empty for multipart bodies: see parts
    QList<ReceivedPart> parts;

    // The value of the first header of that name (compared without case), or a null array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

} // namespace testsupport
