/*
 * Counts a family's unmatched shows and reports when a show or hide is the outermost one.
 */
#include "appearance/overlays/OWLoadingNestingCounter.h"

bool OWLoadingNestingCounter::push()
{
    return ++m_count == 1;
}

bool OWLoadingNestingCounter::pop()
{
    const bool outermost = --m_count == 0;
    if (m_count < 0)
        m_count = 0;
    return outermost;
}
