// The Google accounts group: its rows in stored order with "Add Account" last, the current one
// marked.
#include "SettingsTest.h"

#include "core/GRConfiguration.h"
#include "settings/GRiPadSettingsViewController.h"
#include "settings/accounts/GRAccountItems.h"
#include "settings/accounts/GRAccountTitleCell.h"
#include "settings/form/GRSettingsLook.h"

namespace {

using AccountRowsTest = SettingsTest;

// Rows that carry a Title, such as Add Account, are named by it; account rows are named by their
// email.
QStringList rowTexts(const QList<QVariantMap> &items)
{
    QStringList texts;
    for (const QVariantMap &item : items)
        texts << item.value(item.contains("Title") ? "Title" : "AccountEmail").toString();
    return texts;
}

} // namespace

TEST_F(AccountRowsTest, StoredAccountsInOrderThenAddAccount)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    const QVariantList stored = configuration->accounts();
    // With the seeded account removed, Add Account is the only row.
    configuration->removeObjectFromAccountsAtIndex(0);
    EXPECT_EQ(rowTexts(GRAccountItems().items()), QStringList({"Add Account"}));

    configuration->insertObjectInAccountsAtIndex(stored.first().toMap(), 0);
    // b is inserted before a, so the expected b-then-a order shows that the rows keep stored order
    // and are not sorted.
    configuration->insertObjectInAccountsAtIndex({{"AccountEmail", "b@example.com"}, {"AccountPassword", "b"}}, 1);
    configuration->insertObjectInAccountsAtIndex({{"AccountEmail", "a@example.com"}, {"AccountPassword", "a"}}, 2);
    const QList<QVariantMap> items = GRAccountItems().items();
    EXPECT_EQ(rowTexts(items), QStringList({"model@example.com", "b@example.com", "a@example.com", "Add Account"}));
    // Each account row is the stored entry with a Custom type and the GRAccountTitleCell cell
    // class added.
    EXPECT_EQ(items[1], (QVariantMap{{"Type", "Custom"},
                                     {"CustomCell", "GRAccountTitleCell"},
                                     {"AccountEmail", "b@example.com"},
                                     {"AccountPassword", "b"}}));
}

TEST_F(AccountRowsTest, TheCurrentAccountIsMarkedAndEachRowShowsItsAccessory)
{
    // A second account at index 1 gives a row that is stored but not current, between the current
    // account and Add Account.
    GRConfiguration::sharedInstance()->insertObjectInAccountsAtIndex(
        {{"AccountEmail", "other@example.com"}, {"AccountPassword", "o"}}, 1);
    GRiPadSettingsViewController *screen =
        presentSettings(writeSettingsFile("Accounts", {spec::group("Accounts", {{"Class", "GRAccountItems"}})}));
    auto *current = qobject_cast<GRAccountTitleCell *>(cellAt(screen, 0, 0));
    auto *other = qobject_cast<GRAccountTitleCell *>(cellAt(screen, 0, 1));
    auto *add = qobject_cast<GRAccountTitleCell *>(cellAt(screen, 0, 2));
    ASSERT_TRUE(current && other && add);

    EXPECT_TRUE(current->isActive());
    EXPECT_FALSE(current->activeImageView()->image().isNull());
    // The marker image is centred at x 15 and the title starts at 30; other rows show no marker
    // image.
    EXPECT_EQ(current->activeImageView()->center().x(), 15);
    EXPECT_EQ(current->titlelabel()->textColor(), GRSettingsLook::currentAccountColor());
    EXPECT_EQ(current->titlelabel()->frame().left(), 30);
    EXPECT_FALSE(other->isActive());
    EXPECT_TRUE(other->activeImageView()->image().isNull());
    EXPECT_EQ(other->titlelabel()->textColor(), GRSettingsLook::titleColor());
    EXPECT_FALSE(add->isActive());
    EXPECT_EQ(add->titlelabel()->text(), "Add Account");

    // Stored accounts get a detail button, while Add Account gets a plain disclosure indicator.
    EXPECT_EQ(current->accessoryType(), ui::TableViewCellAccessoryType::DetailDisclosureButton);
    EXPECT_EQ(other->accessoryType(), ui::TableViewCellAccessoryType::DetailDisclosureButton);
    EXPECT_EQ(add->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
}
