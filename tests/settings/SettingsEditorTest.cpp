// The multiple-value editor: the current value checked, a choice checked in its place and given
// back to the row on the way out; theme items are taken at once and close the sheet.
#include "SettingsTest.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "settings/GRiPadMultiValueEditorViewController.h"
#include "settings/GRiPadSettingsMetadataSource.h"
#include "settings/GRiPadSettingsViewController.h"
#include "settings/form/SettingsCell.h"

namespace {

class SettingsEditorTest : public SettingsTest {
protected:
    void TearDown() override
    {
        // Theme items change the shared theme manager, so the theme style is set back to 0 and the
        // configuration reloaded after every test.
        GRConfiguration::sharedInstance()->setThemeStyle(0);
        GRThemeManager::sharedInstance().reloadThemeConfig();
        SettingsTest::TearDown();
    }

    // The editor of the first row, opened from its screen.
    GRiPadMultiValueEditorViewController *openEditor(const QVariantList &values, const QStringList &titles,
                                                     const QVariant &stored)
    {
        // The stored value is written before the screen is built, so the row opens on it; the
        // row's default is the first of the values.
        GRConfiguration::sharedInstance()->setValue(stored, "ModeKey");
        screen = presentSettings(
            writeSettingsFile("Modes", {spec::group("G"), spec::multi("Mode", "ModeKey", values, titles, values.first())}));
        selectRow(screen, 0, 0);
        // Null if selecting the row did not push an editor; the tests assert it is non-null before
        // using it.
        return qobject_cast<GRiPadMultiValueEditorViewController *>(topScreen());
    }

    // Reads the accessory of each row of the editor's one section in order; a row with no cell
    // counts as unchecked.
    QList<bool> checks(GRiPadMultiValueEditorViewController *editor)
    {
        QList<bool> checked;
        ui::TableView *table = editor->setTableView();
        table->layoutIfNeeded();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            ui::TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
            checked << (cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark);
        }
        return checked;
    }

    void choose(GRiPadMultiValueEditorViewController *editor, int row)
    {
        // Calls the table delegate directly, as a tap would, then lets any pending work settle.
        editor->setTableView()->delegate()->didSelectRowAtIndexPath(editor->setTableView(), {0, row});
        settle();
    }

    void goBack()
    {
        navigation->popViewControllerAnimated(false);
        settle();
    }

    // The text of the first row's value label, which for multi-value rows ends with two spaces.
    QString shownValue() { return static_cast<ui::Label *>(cellAt(screen, 0, 0)->valueview())->text(); }

    GRiPadSettingsViewController *screen = nullptr;
};

const QVariantList Modes = {qint64(0), qint64(1), qint64(2)};
const QStringList ModeTitles = {"Zero", "One", "Two"};

} // namespace

// Choosing row 2 moves the check at once, but the row's text and its pending change follow only
// when the editor is popped. Dismissing the screen then writes 2 to the store.
TEST_F(SettingsEditorTest, TheChoiceIsCheckedAndGivenBackToTheRowOnTheWayOut)
{
    GRiPadMultiValueEditorViewController *editor = openEditor(Modes, ModeTitles, qint64(1));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), "Mode");
    EXPECT_EQ(checks(editor), QList<bool>({false, true, false}));

    choose(editor, 2);
    EXPECT_EQ(checks(editor), QList<bool>({false, false, true}));
    EXPECT_EQ(shownValue(), "One  ") << "the row waits until the editor is left";
    EXPECT_FALSE(screen->settingsdatasource()->changedsettings()->contains("ModeKey"));

    goBack();
    EXPECT_EQ(shownValue(), "Two  ");
    EXPECT_EQ(screen->settingsdatasource()->changedsettings()->value("ModeKey"), QVariant(qint64(2)));
    presenter.dismissModalViewControllerAnimated(false);
    settle();
    EXPECT_EQ(GRConfiguration::sharedInstance()->valueForKey("ModeKey"), QVariant(qint64(2)));
}

// Popping without a choice gives back the value the editor opened on, 1, and records it as pending
// even though it did not change.
TEST_F(SettingsEditorTest, GoingBackWithoutAChoiceGivesTheSameValueBack)
{
    openEditor(Modes, ModeTitles, qint64(1));
    goBack();
    EXPECT_EQ(shownValue(), "One  ");
    EXPECT_EQ(screen->settingsdatasource()->changedsettings()->value("ModeKey"), QVariant(qint64(1)));
}

// The titles are theme item keys, so the editor handles this row as a theme. Choosing the theme
// already in force only moves the check; choosing another saves it to the store and closes the
// sheet.
TEST_F(SettingsEditorTest, ADifferentThemeItemIsSavedAtOnceAndClosesTheSheet)
{
    const QStringList themes = {"plist_root_title_theme_item_default", "plist_root_title_theme_item_black"};
    GRConfiguration::sharedInstance()->setThemeStyle(0);
    GRiPadMultiValueEditorViewController *editor = openEditor({qint64(0), qint64(1)}, themes, qint64(0));
    ASSERT_NE(editor, nullptr);
    choose(editor, 0);
    EXPECT_TRUE(sheetIsUp()) << "the theme in force only moves the check mark";
    EXPECT_EQ(checks(editor), QList<bool>({true, false}));

    // The row is "ModeKey" here; what matters is that the choice is saved as the sheet closes.
    choose(editor, 1);
    EXPECT_FALSE(sheetIsUp());
    EXPECT_EQ(GRConfiguration::sharedInstance()->valueForKey("ModeKey"), QVariant(qint64(1)));
}
