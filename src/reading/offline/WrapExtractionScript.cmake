# Writes the bundle's extraction script: the readability library inside our wrapper.
# Usage: cmake -DLIBRARY=<Readability.js> -DWRAPPER=<ExtractionScript.js.in> -DOUTPUT=<script> -P <this file>
file(READ ${LIBRARY} library)
file(READ ${WRAPPER} wrapper)
string(REPLACE "@READABILITY_LIBRARY@" "${library}" script "${wrapper}")
# Several build folders share the bundle: write beside it, then move into place in one step.
string(RANDOM LENGTH 8 suffix)
file(WRITE ${OUTPUT}.${suffix} "${script}")
file(RENAME ${OUTPUT}.${suffix} ${OUTPUT})
