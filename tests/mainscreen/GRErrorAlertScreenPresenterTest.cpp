/*
 * Checks that the error alert presenter shows each alert with a single button and that each
 * dismissal callback runs exactly once. Alerts stack: the latest is on top, and clicking its
 * button removes it and exposes the earlier one.
 */
#include "mainscreen/GRErrorAlertScreenPresenter.h"
#include "support/RecordingAlertPresenter.h"

#include <gtest/gtest.h>

TEST(GRErrorAlertScreenPresenter, ShowsOneButtonAlertsAndReportsEachDismissalOnce)
{
    RecordingAlertPresenter screen;
    GRErrorAlertScreenPresenter presenter;
    int firstDismissed = 0;
    int secondDismissed = 0;
    presenter.showAlert("Refresh Items Failed", "The request timed out.", "OK", [&] { ++firstDismissed; });
    presenter.showAlert("Cannot Sign into Google Reader", "Wrong password.", "OK", [&] { ++secondDismissed; });

    // Both alerts are shown at once rather than the second waiting for the first.
    ASSERT_EQ(screen.visible.size(), 2);
    ui::AlertView *alert = screen.top();
    EXPECT_EQ(alert->title(), "Cannot Sign into Google Reader");
    EXPECT_EQ(alert->message(), "Wrong password.");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"OK"});

    // Dismissing the top alert runs only its own callback.
    screen.clickButton(0);
    EXPECT_EQ(secondDismissed, 1);
    EXPECT_EQ(firstDismissed, 0);
    screen.clickButton(0);
    EXPECT_EQ(firstDismissed, 1);
    EXPECT_EQ(secondDismissed, 1);
    EXPECT_TRUE(screen.visible.isEmpty());
}
