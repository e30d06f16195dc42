#include "platform/store/StatementCache.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace store;

namespace {

// A context keeps its statements as long as it lives, so a statement must not keep the last
// row it wrote: a large text or picture would stay in memory with it.
TEST(WriteStatementTest, AStatementLetsGoOfTheValuesOfARunWhetherItSucceededOrFailed)
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "write-statement");
        database.setDatabaseName(":memory:");
        ASSERT_TRUE(database.open());
        ASSERT_TRUE(QSqlQuery(database).exec("CREATE TABLE pictures (data BLOB UNIQUE)"));
        StatementCache statements(database);
        WriteStatement *insert = statements.writer("INSERT INTO pictures (data) VALUES (?)");
        ASSERT_NE(insert, nullptr);

        const QByteArray picture(1 << 20, 'p');
        for (const bool written : {true, false}) { // the second run breaks the unique column
            SCOPED_TRACE(written);
            insert->bind(0, QVariant(picture));
            EXPECT_EQ(insert->exec(), written);
            EXPECT_TRUE(picture.isDetached());
        }
        statements.clear();
    }
    QSqlDatabase::removeDatabase("write-statement");
}

} // namespace
