#pragma once

#include <QString>

// Two stores of the large account, made once a run in the benchmark's home: its folders, feeds
// and people synchronised by the application as at a first launch, one with 50,000 items imported
// through the reader's own import and one with none.
namespace benchstores {

inline const QString ListsOnlyEmail = QStringLiteral("lists@example.com");
inline const QString WithItemsEmail = QStringLiteral("items@example.com");
constexpr int ItemsPerFeed = 100; // 500 feeds: 50,000 items

// False when a store could not be made.
bool make();

} // namespace benchstores
