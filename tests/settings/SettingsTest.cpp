/*
 * Implements the settings fixture. It shows a bare presenter controller on a window, writes
 * specifier lists as XML property lists into a temporary folder, and presents a settings screen
 * built from such a file inside a navigation controller as a form sheet. The row helpers lay out
 * and select cells as the table would for a tap. settle drives the manual animations and the event
 * queue so that each step has finished before the next assertion. TearDown dismisses any sheet
 * still up, then removes every stored account and clears the current email.
 */
#include "SettingsTest.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/tables/TableView.h"
#include "settings/GRiPadSettingsViewController.h"
#include "settings/form/SettingsCell.h"

#include <QCoreApplication>

void SettingsTest::SetUp()
{
    ReaderAccountTest::SetUp();
    // Every settings file is written into this folder, so SetUp stops here if it could not be
    // made.
    ASSERT_TRUE(files.isValid());
    window.setRootViewController(&presenter);
    window.show();
}

void SettingsTest::TearDown()
{
    // The sheet goes first, so its screens are gone before the window loses its root controller.
    if (presenter.modalViewController())
        presenter.dismissModalViewControllerAnimated(false);
    settle();
    window.setRootViewController(nullptr);
    ReaderAccountTest::TearDown();
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    for (const QVariant &entry : configuration->accounts())
        configuration->removeAccountByEmail(entry.toMap().value("AccountEmail").toString());
    configuration->setCurrentAccountEmail({});
}

QString SettingsTest::writeSettingsFile(const QString &name, const QVariantList &specifiers, const QVariantMap &root)
{
    // The root keys are copied first and PreferenceSpecifiers is inserted after them, so a
    // PreferenceSpecifiers key in root is replaced.
    QVariantMap contents = root;
    contents.insert(QStringLiteral("PreferenceSpecifiers"), specifiers);
    // The same name gives the same path, so writing twice in one test overwrites the earlier file.
    const QString path = files.filePath(name + QStringLiteral(".plist"));
    EXPECT_TRUE(foundation::PropertyList::writeFile(contents, path, foundation::PropertyList::Format::Xml));
    return path;
}

GRiPadSettingsViewController *SettingsTest::presentSettings(const QString &path)
{
    // navigation is a QPointer, so once the navigation controller is deleted it reads as null, and
    // rootScreen, topScreen and sheetIsUp then give null or false.
    auto *settings = new GRiPadSettingsViewController(path, GRConfiguration::sharedInstance());
    navigation = new ui::NavigationController(settings);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    presenter.presentModalViewController(navigation, false);
    settle();
    return settings;
}

GRiPadSettingsViewController *SettingsTest::rootScreen() const
{
    // value(0) gives null on an empty stack, and qobject_cast gives null when the first screen is
    // some other kind.
    return navigation ? qobject_cast<GRiPadSettingsViewController *>(navigation->viewControllers().value(0)) : nullptr;
}

ui::ViewController *SettingsTest::topScreen() const
{
    return navigation ? navigation->topViewController() : nullptr;
}

bool SettingsTest::sheetIsUp() const
{
    return navigation && presenter.modalViewController() == navigation;
}

SettingsCell *SettingsTest::cellAt(GRiPadSettingsViewController *screen, int section, int row)
{
    ui::TableView *table = screen->tableView();
    // The row is scrolled into view and the table laid out so that a cell for it is there to
    // fetch; the cast gives null if that cell is not a SettingsCell.
    table->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::None, false);
    table->layoutIfNeeded();
    auto *cell = qobject_cast<SettingsCell *>(table->cellForRowAtIndexPath({section, row}));
    if (cell)
        cell->layoutIfNeeded();
    return cell;
}

void SettingsTest::selectRow(GRiPadSettingsViewController *screen, int section, int row)
{
    ui::TableView *table = screen->tableView();
    // The cell is made and laid out first, so the row exists on screen before it is selected.
    cellAt(screen, section, row);
    table->selectRowAtIndexPath({section, row}, false, ui::TableViewScrollPosition::None);
    // The table selects the row before its delegate hears of it, the same order as a tap, and
    // settle then lets any push, alert or dismissal finish.
    table->delegate()->didSelectRowAtIndexPath(table, {section, row});
    settle();
}

void SettingsTest::settle()
{
    // Animations end first, so the completion work they post is run by the next call.
    animations.settle();
    QCoreApplication::sendPostedEvents();
    // Deferred deletes need a call of their own type, because the general call does not deliver
    // them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace spec {

QVariantMap group(const QString &title, const QVariantMap &more)
{
    QVariantMap specifier = more;
    // Type and Title are inserted after the extra keys are copied, so they replace any Type or
    // Title given in more.
    specifier.insert(QStringLiteral("Type"), QStringLiteral("PSGroupSpecifier"));
    specifier.insert(QStringLiteral("Title"), title);
    return specifier;
}

QVariantMap row(const QString &type, const QString &title, const QString &key, const QVariantMap &more)
{
    QVariantMap specifier = more;
    specifier.insert(QStringLiteral("Type"), type);
    specifier.insert(QStringLiteral("Title"), title);
    // Groups and rows that store nothing, such as child panes, get no Key entry at all.
    if (!key.isEmpty())
        specifier.insert(QStringLiteral("Key"), key);
    return specifier;
}

QVariantMap multi(const QString &title, const QString &key, const QVariantList &values, const QStringList &titles,
                  const QVariant &defaultValue)
{
    QVariantMap more{{QStringLiteral("Values"), values}, {QStringLiteral("Titles"), titles}};
    // Any valid variant counts, so a default of qint64(0), as the theme row uses, is still
    // written.
    if (defaultValue.isValid())
        more.insert(QStringLiteral("DefaultValue"), defaultValue);
    return row(QStringLiteral("PSMultiValueSpecifier"), title, key, more);
}

} // namespace spec
