// Feeds arbitrary bytes to the XML list parser.
#include "../support/ParserReportFuzzing.h"
#include "reader/parsers/GRXMLObjectParser.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::initialiseParserFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::parseOnceAndCheckReports<GRXMLObjectParser>(data, size);
    return 0;
}
