#pragma once

#include <QString>
#include <QVariant>

// One-call compact write with a new writer: the JSON text, or a null string after logging
// the error trace.
QString JSONRepresentation(const QVariant &object);
