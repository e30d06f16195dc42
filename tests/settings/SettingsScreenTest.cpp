// The settings screen in its sheet: "Done" on the root only, saving whenever a pane goes off
// screen, the rows that open panes, and switching to another Google account.
#include "SettingsTest.h"

#include "appearance/bars/GRiPadCustomBackBarView.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "platform/system/Application.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "settings/GRiPadSettingsMetadataSource.h"
#include "settings/GRSettingsServiceAccount.h"
#include "settings/GRiPadSettingsViewController.h"
#include "settings/fulltext/GRiPadFullTextSetViewController.h"
#include "settings/form/SettingsCell.h"
#include "settings/form/SliderCell.h"
#include "settings/form/TextfieldCell.h"
#include "settings/form/TestCustomCell.h"
#include "settings/theme/GRiPadThemeViewController.h"
#include "support/SimulatedMouse.h"

#include <QCoreApplication>

namespace {

// Counts disappearance reports, so a test can see whether the call has come yet and how many times
// it came.
struct RecordingSettingsDelegate : GRiPadSettingsViewControllerDelegate {
    void settingsViewControllerDidDisappear(GRiPadSettingsViewController *) override { ++told; }
    int told = 0;
};

// Installs the recording delegate around each test, so account switches land in its lists, and
// removes it again before the base teardown runs.
class SettingsScreenTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        sys::Application::sharedApplication().setDelegate(&application);
    }
    void TearDown() override
    {
        sys::Application::sharedApplication().setDelegate(nullptr);
        SettingsTest::TearDown();
    }

    // In section 1 the rows are, in order, the "Sharing" child pane, full text, feedback, the
    // theme chooser and the "OuterKey" toggle. The tests select rows by these positions, so
    // reordering this list shifts every index they use.
    QString paneFiles()
    {
        return writeSettingsFile(
            "Parent",
            {spec::group("Accounts", {{"Class", "GRAccountItems"}}),
             spec::group("Panes"),
             spec::row("PSChildPaneSpecifier", "Child", {}, {{"File", "Sharing"}}),
             spec::row("PSChildPaneSpecifier", "Full Text", {}, {{"UseFor", "FullText"}}),
             spec::row("PSChildPaneSpecifier", "Feedback", {}, {{"UseFor", "Feedback"}}),
             spec::multi("plist_root_title_theme", "GRTheme", {qint64(0), qint64(1)},
                         {"plist_root_title_theme_item_default", "plist_root_title_theme_item_black"}, qint64(0)),
             spec::row("PSToggleSwitchSpecifier", "Outer", "OuterKey", {{"DefaultValue", false}})},
            {{"Title", "Settings"}});
    }

    RecordingApplication application;
};

// A screen that answers a slider row's "onValueChanged".
class SliderListener : public ui::ViewController {
    Q_OBJECT
public:
    // Q_INVOKABLE makes the method callable by name through Qt's meta-object system. The slider
    // test expects it to run for the row whose onValueChanged is "sliderMoved:".
    Q_INVOKABLE void sliderMoved(ui::Slider *slider) { moved << slider->value(); }
    QList<float> moved;
};

// A sharing service's account as the settings see it: signed in or not, and what choosing its row
// asked for; a sign-in that ends later tells the row through the kept callback.
struct TestServiceAccount : GRSettingsServiceAccount {
    // These are static, so a test can set and read them without a handle on the instance the
    // registry makes; they outlive a test, so tests reset them first.
    static inline bool signedIn = false;
    static inline QList<ui::ViewController *> chosenOn;
    // Keeps the callback from the latest choose call; the test calls it later to act as a sign-in
    // that ends after the row was chosen.
    static inline std::function<void()> laterTitleChange;

    // The title depends on signedIn alone, so flipping the flag before a refresh shows whether the
    // row read its title again.
    QString title() const override { return signedIn ? QStringLiteral("Change Account") : QStringLiteral("New Account"); }
    void choose(ui::ViewController *screen, std::function<void()> titleChanged) override
    {
        chosenOn << screen;
        laterTitleChange = std::move(titleChanged);
    }
};

} // namespace

TEST_F(SettingsScreenTest, DoneIsOnTheRootOnlyAndClosesTheSheet)
{
    GRiPadSettingsViewController *root = presentSettings(paneFiles());
    ASSERT_NE(root->doneButtonItem(), nullptr);
    ui::Button *done = qobject_cast<ui::Button *>(root->doneButtonItem()->customView());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->currentTitle(), "Done");

    selectRow(root, 1, 0);
    auto *child = qobject_cast<GRiPadSettingsViewController *>(topScreen());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->title(), "Sharing") << "the bundle's file named by the row";
    ui::BarButtonItem *back = child->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(qobject_cast<GRiPadCustomBackBarView *>(back->customView()), nullptr) << "child panes have the drawn back button";

    // The test pops back to the root first, because Done is only on the root.
    navigation->popViewControllerAnimated(false);
    settle();
    // The tap is sent straight to the button's actions, with no simulated mouse.
    done->sendActions(ui::ControlEvent::TouchUpInside);
    settle();
    EXPECT_FALSE(sheetIsUp());
}

TEST_F(SettingsScreenTest, APanePushedOverAnotherSavesItsEditsAtOnceAndTellsTheDelegateOnTheNextTurn)
{
    RecordingSettingsDelegate delegate;
    GRiPadSettingsViewController *root = presentSettings(paneFiles());
    root->setDelegate(&delegate);
    // Leaves an unsaved edit pending, to show it is written to the configuration when the child
    // pane covers the root.
    root->settingsdatasource()->changedsettings()->record("OuterKey", true);

    // The row is selected by hand rather than through selectRow, because selectRow's settle would
    // run posted events and deliver the delegate call before the "not yet" check.
    root->tableView()->selectRowAtIndexPath({1, 0}, false, ui::TableViewScrollPosition::None);
    root->tableView()->delegate()->didSelectRowAtIndexPath(root->tableView(), {1, 0});
    // Only the animations are run, so the push completes while posted events still wait.
    animations.settle();
    EXPECT_EQ(GRConfiguration::sharedInstance()->valueForKey("OuterKey"), QVariant(true)) << "saved as the child came";
    EXPECT_EQ(delegate.told, 0) << "not yet";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(delegate.told, 1);
    // The data source keeps the selected path even though the table has cleared its own selection.
    EXPECT_EQ(root->settingsdatasource()->selectIndexPath(), ui::IndexPath({1, 0}));
    EXPECT_EQ(root->tableView()->indexPathForSelectedRow(), ui::IndexPath()) << "the row does not stay selected";
}

TEST_F(SettingsScreenTest, RowsOpenTheirPanesAndANameThatNamesNoClassOpensNothing)
{
    GRiPadSettingsViewController *root = presentSettings(paneFiles());
    selectRow(root, 1, 1);
    EXPECT_NE(qobject_cast<GRiPadFullTextSetViewController *>(topScreen()), nullptr);
    navigation->popViewControllerAnimated(false);
    settle();

    // The feedback row names a class that is not there, so selecting it leaves the root on top.
    selectRow(root, 1, 2);
    EXPECT_EQ(topScreen(), root) << "the feedback screen is not there";

    selectRow(root, 1, 3);
    EXPECT_NE(qobject_cast<GRiPadThemeViewController *>(topScreen()), nullptr) << "the theme row opens the chooser";
}

TEST_F(SettingsScreenTest, TheThemeChooserSwitchesToTheOtherThemeOnlyAndClosesTheSheet)
{
    GRiPadSettingsViewController *root = presentSettings(paneFiles());
    selectRow(root, 1, 3);
    settle();
    auto *picker = qobject_cast<GRiPadThemeViewController *>(topScreen());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "Theme");
    ui::BarButtonItem *back = picker->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(qobject_cast<GRiPadCustomBackBarView *>(back->customView()), nullptr) << "the drawn back button";

    // The taps below aim at row centres worked out from the table's layout, so the frame and row
    // positions are checked first.
    ui::TableView *table = picker->tableView();
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->frame().top(), 70);
    EXPECT_EQ(picker->selectPath(), ui::IndexPath(0, 0));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).top(), 96 + 44);
    // The simulated mouse works in window coordinates, so each row centre is mapped from the table
    // into the window.
    SimulatedMouse mouse(&window);
    const auto rowCentre = [&](int section) {
        return table->mapTo(&window, table->rectForRowAtIndexPath({section, 0}).center().toPoint());
    };

    // Section 0 is the default theme, which is already in force.
    mouse.tap(rowCentre(0));
    settle();
    EXPECT_EQ(GRConfiguration::sharedInstance()->themeStyle(), GRThemeManager::DefaultStyle);
    EXPECT_TRUE(sheetIsUp()) << "the theme in force does nothing";

    mouse.tap(rowCentre(1));
    // Both the configuration and the theme manager already hold the new style before settle, while
    // closing the sheet waits for settle.
    EXPECT_EQ(GRConfiguration::sharedInstance()->themeStyle(), GRThemeManager::BlackStyle);
    EXPECT_EQ(GRThemeManager::sharedInstance().themeStyle(), GRThemeManager::BlackStyle);
    settle();
    EXPECT_FALSE(sheetIsUp()) << "the settings sheet closes";
    // Both the configuration and the manager are put back to the default style, so later tests
    // start from the default theme.
    GRConfiguration::sharedInstance()->setThemeStyle(GRThemeManager::DefaultStyle);
    GRThemeManager::sharedInstance().reloadThemeConfig();
}

TEST_F(SettingsScreenTest, AnotherAccountsRowAsksBeforeSwitchingAndTheCurrentOnesDoesNothing)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // The second account sits at index 1, after the current account.
    configuration->insertObjectInAccountsAtIndex({{"AccountEmail", "other@example.com"}, {"AccountPassword", "pw"}}, 1);
    GRiPadSettingsViewController *root = presentSettings(paneFiles());
    ASSERT_EQ(root->tableView()->numberOfRowsInSection(0), 3);

    selectRow(root, 0, 0);
    EXPECT_TRUE(alerts.shown.isEmpty()) << "the current account";

    // A pending edit, to show it is saved before the switch.
    root->settingsdatasource()->changedsettings()->record("OuterKey", true);
    selectRow(root, 0, 1);
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->message(), "Switch to account other@example.com");
    EXPECT_EQ(alerts.top()->buttonTitles(), QStringList({"Cancel", "OK"}));
    // A second tap while the question is up must not stack a second alert.
    selectRow(root, 0, 1);
    EXPECT_EQ(alerts.shown.size(), 1) << "one question at a time";
    alerts.clickButton(alerts.top()->cancelButtonIndex());
    EXPECT_TRUE(application.switched.isEmpty());
    EXPECT_TRUE(sheetIsUp());

    selectRow(root, 0, 1);
    // Index 1 is "OK" in the button order checked above.
    alerts.clickButton(1);
    settle();
    ASSERT_EQ(application.switched.size(), 1);
    EXPECT_EQ(application.switched[0], (QVariantMap{{"AccountEmail", "other@example.com"}, {"AccountPassword", "pw"}}));
    EXPECT_TRUE(application.infos[0].isEmpty()) << "it signs in afresh";
    EXPECT_EQ(configuration->valueForKey("OuterKey"), QVariant(true)) << "pending edits saved first";
    EXPECT_FALSE(sheetIsUp());
}

TEST_F(SettingsScreenTest, ASliderTellsTheScreenTheMethodItNamesAndASampleRowShowsItsValueUnrecorded)
{
    GRiPadSettingsViewController *root = presentSettings(writeSettingsFile(
        "Rows",
        {spec::group("Rows"),
         spec::row("PSSliderSpecifier", "Named", "NamedKey",
                   {{"MinimumValue", 0}, {"MaximumValue", 10}, {"DefaultValue", 2}, {"onValueChanged", "sliderMoved:"}}),
         spec::row("PSSliderSpecifier", "Unanswered", "OtherKey",
                   {{"MinimumValue", 0}, {"MaximumValue", 10}, {"DefaultValue", 2}, {"onValueChanged", "noSuchMethod:"}}),
         spec::row("Custom", "Sample", "SampleKey", {{"CustomCell", "TestCustomCell"}, {"DefaultValue", "shown"}})},
        {{"Title", "Settings"}}));
    SliderListener listener;
    // Slider callbacks now go to the listener in place of the root screen.
    root->settingsdatasource()->setViewcontroller(&listener);

    auto *named = static_cast<SliderCell *>(cellAt(root, 0, 0));
    named->slider()->setValue(7);
    // The value is set and then ValueChanged is sent, as a drag would do.
    named->slider()->sendActions(ui::ControlEvent::ValueChanged);
    EXPECT_EQ(listener.moved, QList<float>{7});
    // The float 7 from the slider is recorded as the double 7.0.
    EXPECT_EQ(root->settingsdatasource()->changedsettings()->value("NamedKey"), QVariant(7.0));

    // This row names a method the listener lacks; its value must still be recorded.
    auto *unanswered = static_cast<SliderCell *>(cellAt(root, 0, 1));
    unanswered->slider()->setValue(4);
    unanswered->slider()->sendActions(ui::ControlEvent::ValueChanged);
    EXPECT_EQ(listener.moved.size(), 1) << "a method the screen lacks is not run";
    EXPECT_EQ(root->settingsdatasource()->changedsettings()->value("OtherKey"), QVariant(4.0));

    // The custom row shows its default value, and a value set on the cell updates the label
    // without recording anything.
    auto *sample = static_cast<TestCustomCell *>(cellAt(root, 0, 2));
    EXPECT_EQ(sample->label()->text(), "shown");
    sample->setValue(QStringLiteral("again"));
    EXPECT_EQ(sample->label()->text(), "again");
    EXPECT_FALSE(root->settingsdatasource()->changedsettings()->contains("SampleKey"));
}

TEST_F(SettingsScreenTest, AServiceAccountRowIsTitledAndChosenByItsServiceAndARowOfNoServiceDoesNothing)
{
    // "TestService" is the name the first row's UseFor gives; it is unregistered at the end, so
    // other tests do not see it.
    GRSettingsServiceAccounts::shared().registerClass<TestServiceAccount>(QStringLiteral("TestService"));
    TestServiceAccount::signedIn = false;
    TestServiceAccount::chosenOn.clear();
    GRiPadSettingsViewController *root = presentSettings(writeSettingsFile(
        "Services",
        {spec::group("Services"), spec::row("PSGRTitleSpecifier", "Own Title", {}, {{"UseFor", "TestService"}}),
         spec::row("PSGRTitleSpecifier", "Unknown Service", {}, {{"UseFor", "NoSuchService"}}),
         spec::row("PSTextFieldSpecifier", "Tag", "TagKey", {{"DefaultValue", "news"}})},
        {{"Title", "Settings"}}));
    SettingsCell *service = cellAt(root, 0, 0);
    EXPECT_EQ(service->titlelabel()->text(), "New Account") << "the service titles its row";

    auto *tag = static_cast<TextfieldCell *>(cellAt(root, 0, 2));
    // The text field takes the keyboard first, so the test can check that choosing the service row
    // takes it away.
    tag->valuetextfield()->becomeFirstResponder();
    ASSERT_TRUE(tag->valuetextfield()->isFirstResponder());
    // Flipped before selecting, so the refresh right after choose must show "Change Account".
    TestServiceAccount::signedIn = true;
    selectRow(root, 0, 0);
    EXPECT_EQ(TestServiceAccount::chosenOn, QList<ui::ViewController *>{root});
    EXPECT_EQ(service->titlelabel()->text(), "Change Account") << "the row refreshes its title at once";
    EXPECT_FALSE(tag->valuetextfield()->isFirstResponder()) << "the text rows give up the keyboard";
    EXPECT_FALSE(service->isSelected());

    TestServiceAccount::signedIn = false;
    TestServiceAccount::laterTitleChange();
    EXPECT_EQ(service->titlelabel()->text(), "New Account") << "a later sign-in refreshes it again";

    // A row whose UseFor names no registered service keeps its own title, calls no choose and
    // pushes nothing.
    SettingsCell *unknown = cellAt(root, 0, 1);
    selectRow(root, 0, 1);
    EXPECT_EQ(unknown->titlelabel()->text(), "Unknown Service");
    EXPECT_EQ(TestServiceAccount::chosenOn.size(), 1);
    EXPECT_EQ(topScreen(), root);

    // With the sheet and its row gone, calling the kept callback must end the test without a
    // crash.
    presenter.dismissModalViewControllerAnimated(false);
    settle();
    TestServiceAccount::laterTitleChange();
    SUCCEED() << "a title change after the row went does nothing";
    GRSettingsServiceAccounts::shared().unregisterClass(QStringLiteral("TestService"));
}

#include "SettingsScreenTest.moc"
