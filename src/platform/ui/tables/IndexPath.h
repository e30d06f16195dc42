#pragma once

#include <QHashFunctions>
#include <compare>
#include <iosfwd>

namespace ui {

// A row of a table: its section and its row within the section. The default one is no row at all
// (what a delegate answers to refuse a selection).
struct IndexPath
{
    int section = -1;
    int row = -1;

    IndexPath() = default;
    IndexPath(int inSection, int atRow) : section(inSection), row(atRow) {}

    bool isValid() const { return section >= 0 && row >= 0; }

    friend auto operator<=>(const IndexPath &, const IndexPath &) = default;
    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};

size_t qHash(const IndexPath &path, size_t seed = 0) noexcept;
std::ostream &operator<<(std::ostream &out, const IndexPath &path);

} // namespace ui
