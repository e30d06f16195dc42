#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>

// The error trace as one log text: each error's code and description in trace order.
QString describeJsonErrorTrace(const QList<foundation::Error> &trace);
