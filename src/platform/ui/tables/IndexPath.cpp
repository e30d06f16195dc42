/*
 * Hashes a path from both section and row, and prints it as, for example, IndexPath(2, 5).
 */
#include "platform/ui/tables/IndexPath.h"

#include <ostream>

namespace ui {

size_t qHash(const IndexPath &path, size_t seed) noexcept
{
    return qHashMulti(seed, path.section, path.row);
}

std::ostream &operator<<(std::ostream &out, const IndexPath &path)
{
    return out << "IndexPath(" << path.section << ", " << path.row << ')';
}

} // namespace ui
