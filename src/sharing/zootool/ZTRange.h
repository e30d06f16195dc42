#pragma once

#include <QtGlobal>

// A window of a Zootool list: sent as "offset" and "limit".
struct ZTRange {
    qint64 location = 0;
    qint64 length = 0;
};
