#pragma once

#include "reader/parsers/GRParser.h"

// Reads a JSON reply whole into result(); it reports the begin and the end only. A body that
// is not JSON ends normally with a null result.
class GRJsonParser : public GRParser {
public:
    void parse(const QByteArray &data) override;
    // One JSON parse at a time in the process.
    void parseInThread(const QByteArray &data);
};
