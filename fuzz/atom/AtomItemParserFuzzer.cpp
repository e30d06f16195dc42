// Feeds arbitrary bytes to the Atom item parser.
#include "../support/ParserReportFuzzing.h"
#include "reader/parsers/GRLibXMLItemParser.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::initialiseParserFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::parseOnceAndCheckReports<GRLibXMLItemParser>(data, size);
    return 0;
}
