/*
 * Installs a SQLite trigger named "refused" that aborts the chosen write on the chosen table with
 * a "disk full" error, and drops it when the object goes. Each statement runs on its own
 * connection, opened through the context's coordinator and removed right after, so the trigger is
 * written into the store file that every connection sees.
 */
#include "support/reader/RefusedWrites.h"

#include "platform/store/Context.h"
#include "platform/store/StoreCoordinator.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
const QString Connection = QStringLiteral("refused writes");
} // namespace

RefusedWrites::RefusedWrites(const store::Context &context, const QString &write, const QString &table)
    : m_context(context)
{
    // Only one instance can live per store at a time: a second one would fail to create a trigger
    // of the same name.
    run(QStringLiteral("CREATE TRIGGER refused BEFORE %1 ON \"%2\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
            .arg(write, table));
}

RefusedWrites::~RefusedWrites()
{
    run(QStringLiteral("DROP TRIGGER refused"));
}

void RefusedWrites::run(const QString &statement)
{
    {
        // Scoped so the connection and query are gone before removeDatabase, which otherwise warns
        // that the connection is still in use.
        QSqlDatabase connection = m_context.coordinator().openConnection(Connection, nullptr);
        QSqlQuery query(connection);
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase(Connection);
}

} // namespace testsupport
