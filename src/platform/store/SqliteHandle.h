#pragma once

class QSqlDatabase;
struct sqlite3;

namespace store {

// SQLite's own handle of an open connection; nullptr when it is closed or not SQLite.
sqlite3 *sqliteHandle(const QSqlDatabase &database);

} // namespace store
