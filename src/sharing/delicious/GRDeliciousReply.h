#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What Delicious says of a bookmark it was sent. It answers a refusal with a success status and
// `<result code="…"/>` whose code is not "done"; the code is the refusal's text.
namespace GRDeliciousReply {
// The refusal's text (possibly empty), or nothing when the body holds no refusal.
std::optional<QString> refusal(const QByteArray &body);
} // namespace GRDeliciousReply
