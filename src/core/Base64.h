#pragma once

#include <QByteArray>
#include <QString>

// The bytes as standard Base64 in lines of 64 characters (48 bytes), separated by CR LF;
// the last line has no break.
QString base64EncodedString(const QByteArray &data);
