// The signals that ask the program to end are caught and reported on the main thread, from
// whichever thread they reach; once the catcher goes, the earlier handlers are back.
#include "platform/system/QuitSignals.h"

#include <QSignalSpy>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

volatile sig_atomic_t s_earlierHandlerSaw = 0;

void earlierHandler(int signalNumber)
{
    s_earlierHandlerSaw = signalNumber;
}

TEST(QuitSignals, EachSignalIsReportedOnTheMainThreadAndTheProcessGoesOn)
{
    sys::QuitSignals quitSignals;
    QThread *reportedOn = nullptr;
    QObject::connect(&quitSignals, &sys::QuitSignals::quitRequested, [&reportedOn] { reportedOn = QThread::currentThread(); });
    QSignalSpy requested(&quitSignals, &sys::QuitSignals::quitRequested);

    for (int signalNumber : sys::QuitSignals::Caught) {
        SCOPED_TRACE(signalNumber);
        requested.clear();
        reportedOn = nullptr;
        // Sent to the process from a thread of its own, as a signal from outside may land there.
        std::thread([signalNumber] { ::kill(::getpid(), signalNumber); }).join();
        ASSERT_TRUE(requested.wait(5000));
        ASSERT_EQ(requested.size(), 1);
        EXPECT_EQ(requested.first().first().toInt(), signalNumber);
        EXPECT_EQ(reportedOn, QThread::currentThread());
    }
}

TEST(QuitSignals, TheEarlierHandlersAreBackOnceTheCatcherGoes)
{
    struct sigaction earlier = {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGHUP, &earlier, &before), 0);
    {
        sys::QuitSignals quitSignals;
        QSignalSpy requested(&quitSignals, &sys::QuitSignals::quitRequested);
        std::raise(SIGHUP);
        ASSERT_TRUE(requested.wait(5000));
        EXPECT_EQ(s_earlierHandlerSaw, 0);
    }
    std::raise(SIGHUP);
    EXPECT_EQ(s_earlierHandlerSaw, SIGHUP);
    ::sigaction(SIGHUP, &before, nullptr);
}

TEST(QuitSignals, ASignalIgnoredWhenTheProgramStartedStaysIgnoredButTerminationIsAlwaysCaught)
{
    for (const int ignored : {SIGINT, SIGHUP, SIGTERM}) {
        SCOPED_TRACE(ignored);
        struct sigaction before = {};
        ASSERT_EQ(::sigaction(ignored, nullptr, &before), 0);
        ASSERT_NE(::signal(ignored, SIG_IGN), SIG_ERR);
        {
            sys::QuitSignals quitSignals;
            QSignalSpy requested(&quitSignals, &sys::QuitSignals::quitRequested);
            std::raise(ignored);
            // Reported in the order raised: an ignored signal caught anyway would come first.
            std::raise(SIGTERM);
            ASSERT_TRUE(requested.wait(5000));
            const QList<int> expected = ignored == SIGTERM ? QList<int>{SIGTERM, SIGTERM} : QList<int>{SIGTERM};
            if (requested.size() < expected.size()) {
                ASSERT_TRUE(requested.wait(5000));
            }
            QList<int> reported;
            for (const QList<QVariant> &signal : requested)
                reported << signal.first().toInt();
            EXPECT_EQ(reported, expected);
        }
        struct sigaction after = {};
        ::sigaction(ignored, nullptr, &after);
        EXPECT_EQ(after.sa_handler, SIG_IGN) << "still ignored once the catcher goes";
        ::sigaction(ignored, &before, nullptr);
    }
}

} // namespace
