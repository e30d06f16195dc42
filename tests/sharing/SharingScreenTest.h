#pragma once

#include "net/Endpoints.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Window.h"
#include "sharing/SharingTest.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/common/GRShareSheets.h"
#include "sharing/instapaper/GRInstapaperAccount.h"
#include "sharing/pinboard/PinBoardAccount.h"
#include "sharing/readitlater/GRReadItLaterAccount.h"
#include "support/FakeReadItLater.h"
#include "support/FakeSharingServices.h"
#include "support/ManualClock.h"
#include "support/RecordingAlertPresenter.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

// A sharing test with a main screen in a window for the services' sheets, alerts recorded, and
// Pinboard ("pin", "board"), Instapaper ("paper", no password) and Read It Later ("later", "p&ss")
// served by fakes.
class SharingScreenTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        window.setRootViewController(main);
        GRShareSheets::setMainScreen(main);
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Pinboard, pinboard.server.baseUrl());
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Instapaper, instapaper.server.baseUrl());
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::ReadItLater, readItLater.server.baseUrl());
    }
    void TearDown() override
    {
        if (main->modalViewController())
            main->dismissModalViewControllerAnimated(false);
        GRShareSheets::setMainScreen(nullptr);
        PinBoardAccount::sharedPinBoardAccount().setPinboardDelegate(nullptr);
        GRInstapaperAccount::sharedInstapaperAccount().clearData();
        GRReadItLaterAccount &readItLaterAccount = GRReadItLaterAccount::sharedReadItLaterAccount();
        readItLaterAccount.cancelRequest();
        readItLaterAccount.setDelegate(nullptr);
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }

    // The screen of the sheet on the main screen: the root of its navigation controller.
    template <typename Screen>
    Screen *sheet() const
    {
        auto *navigation = qobject_cast<ui::NavigationController *>(main->modalViewController());
        return navigation ? qobject_cast<Screen *>(navigation->viewControllers().value(0)) : nullptr;
    }
    bool sheetClosed() const
    {
        return QTest::qWaitFor([this] { return main->modalViewController() == nullptr; }, 5000);
    }
    // Replaces the field's text as the user types it, one character at a time (also those no key
    // of QTest's table makes).
    static void type(ui::TextField *field, const QString &text)
    {
        field->becomeFirstResponder();
        field->editor()->selectAll();
        QTest::keyClick(field->editor(), Qt::Key_Delete);
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, field->editor(), Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const auto &alert : alerts.shown)
            titles << (alert ? alert->title() : QString());
        return titles;
    }

    testsupport::ManualClock clock;
    ui::ManualAnimationDriver driver;
    ui::Window window;
    std::unique_ptr<ui::ViewController> mainScreen = std::make_unique<ui::ViewController>();
    ui::ViewController *main = mainScreen.get();
    RecordingAlertPresenter alerts;
    testsupport::FakePinboard pinboard{"pin", "board"};
    testsupport::FakeInstapaper instapaper{"paper", ""};
    testsupport::FakeReadItLater readItLater{"later", "p&ss", GRReadItLaterAccount::ApiKey};
};
