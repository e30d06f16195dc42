#pragma once

#include "platform/system/ApplicationDelegate.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "settings/GRAccountSwitcher.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"
#include "support/reader/ReaderAccountTest.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QVariantMap>

class GRiPadSettingsViewController;
class SettingsCell;

// A test with a current account whose settings screens are shown as the application shows them:
// the root screen in a navigation controller presented as a form sheet on a window. It ends with
// no account stored.
class SettingsTest : public ReaderAccountTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A settings file holding these specifiers (and the other root keys), in the test's folder.
    QString writeSettingsFile(const QString &name, const QVariantList &specifiers, const QVariantMap &root = {});
    // The settings sheet over the window, its root screen made from the file.
    GRiPadSettingsViewController *presentSettings(const QString &path);
    GRiPadSettingsViewController *rootScreen() const;
    // The screen on top of the sheet.
    ui::ViewController *topScreen() const;
    bool sheetIsUp() const;
    // The cell of a row of a settings screen, laid out.
    SettingsCell *cellAt(GRiPadSettingsViewController *screen, int section, int row);
    // Clicks the row as the user would (the table selects it, then tells its delegate).
    void selectRow(GRiPadSettingsViewController *screen, int section, int row);
    // Animations run to their end, leftovers deleted, queued calls run.
    void settle();

    QTemporaryDir files;
    ui::ManualAnimationDriver animations;
    RecordingAlertPresenter alerts;
    ui::Window window;
    ui::ViewController presenter;
    QPointer<ui::NavigationController> navigation;
};

// The application delegate's part: the accounts it was asked to switch to or drop.
struct RecordingApplication : sys::ApplicationDelegate, GRAccountSwitcher {
    void changeAccount(const QVariantMap &entry, const QVariantMap &loginInfo) override
    {
        switched << entry;
        infos << loginInfo;
    }
    void removeAccount(const QString &email) override { removed << email; }
    QList<QVariantMap> switched;
    QList<QVariantMap> infos;
    QStringList removed;
};

// Specifier dictionaries for the tests' settings files.
namespace spec {
QVariantMap group(const QString &title, const QVariantMap &more = {});
QVariantMap row(const QString &type, const QString &title, const QString &key = {}, const QVariantMap &more = {});
QVariantMap multi(const QString &title, const QString &key, const QVariantList &values, const QStringList &titles,
                  const QVariant &defaultValue = {});
} // namespace spec
