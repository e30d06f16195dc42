/*
 * Exercises OWRequestQueue with scripted requests that record when the queue starts or cancels
 * them and that finish only when the test says so, so each step of the queue can be checked in
 * turn. A key-value observer on the queue's "requests" key keeps the index list of each change;
 * the tests expect only removals there. The fixture holds its own shared pointer to every request
 * it adds, so a request the queue has dropped can still be finished or inspected.
 */
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "reading/offline/OWRequest.h"
#include "reading/offline/OWRequestQueue.h"

#include <gtest/gtest.h>

namespace {

class ScriptedRequest : public OWRequest {
public:
    void start() override { started = true; }
    void cancel() override
    {
        cancelCalls++;
        // Chains to the base so that the cancellation still reaches the queue; the first test
        // expects a cancelled request to leave it.
        OWRequest::cancel();
    }
    void finish() { setFinished(true); }

    bool started = false;
    int cancelCalls = 0;
};

struct RemovalRecorder : foundation::KeyValueObserver {
    void observeValueForKeyPath(const QString &, foundation::Observable *, const foundation::KeyValueChange &change,
                                void *) override
    {
        removals.append(change.indexes);
    }
    QList<QList<int>> removals;
};

class OWRequestQueueTest : public ::testing::Test {
protected:
    // The order of made matches the order of adding, which startedFlags and every index into made
    // rely on.
    std::shared_ptr<ScriptedRequest> add()
    {
        auto request = std::make_shared<ScriptedRequest>();
        queue.addRequest(request);
        made.append(request);
        return request;
    }
    QList<bool> startedFlags() const
    {
        QList<bool> flags;
        for (const auto &request : made)
            flags.append(request->started);
        return flags;
    }

    OWRequestQueue queue;
    QList<std::shared_ptr<ScriptedRequest>> made;
};

TEST_F(OWRequestQueueTest, StartsInOrderUpToTheLimitAndMovesOnAsRequestsEnd)
{
    queue.setMaxConcurrentRequestCount(2);
    RemovalRecorder recorder;
    foundation::KeyValueObservation observation(&queue, &recorder, "requests");
    for (int i = 0; i < 4; ++i)
        add();
    EXPECT_EQ(startedFlags(), (QList<bool>{true, true, false, false}));
    EXPECT_EQ(queue.pendingFence(), 2);
    EXPECT_TRUE(recorder.removals.isEmpty()) << "additions are not announced";

    // Finishing the second request removes index 1 and frees a slot for the third; the first then
    // sits at index 0, and cancelling it lets the fourth start, leaving two requests.
    made[1]->finish();
    EXPECT_EQ(recorder.removals, (QList<QList<int>>{{1}}));
    EXPECT_EQ(startedFlags(), (QList<bool>{true, true, true, false}));
    made[0]->cancel();
    EXPECT_EQ(recorder.removals, (QList<QList<int>>{{1}, {0}}));
    EXPECT_EQ(startedFlags(), (QList<bool>{true, true, true, true}));
    EXPECT_EQ(queue.requests().size(), 2);
    EXPECT_EQ(queue.pendingFence(), 2);
}

TEST_F(OWRequestQueueTest, ALowerLimitLetsRunningRequestsGoOnAndAHigherOneStartsWaitingOnes)
{
    queue.setMaxConcurrentRequestCount(2);
    for (int i = 0; i < 4; ++i)
        add();
    // Lowering the limit cancels nothing: both running requests go on, and a waiting one starts
    // only once fewer than the new limit run.
    queue.setMaxConcurrentRequestCount(1);
    EXPECT_EQ(made[0]->cancelCalls + made[1]->cancelCalls, 0);
    made[0]->finish();
    EXPECT_FALSE(made[2]->started) << "two were running, the limit is one now";
    made[1]->finish();
    EXPECT_TRUE(made[2]->started);
    queue.setMaxConcurrentRequestCount(3);
    EXPECT_TRUE(made[3]->started);
}

TEST_F(OWRequestQueueTest, CancellingAllCancelsTheStartedOnesQuietly)
{
    RemovalRecorder recorder;
    foundation::KeyValueObservation observation(&queue, &recorder, "requests");
    add();
    add();
    // The test relies on the default limit leaving the second request waiting; only the started
    // one gets a cancel call, and neither removal is announced.
    queue.cancelAllRequests();
    EXPECT_EQ(made[0]->cancelCalls, 1);
    EXPECT_EQ(made[1]->cancelCalls, 0) << "a waiting request is only forgotten";
    EXPECT_TRUE(queue.requests().isEmpty());
    EXPECT_EQ(queue.pendingFence(), 0);
    EXPECT_TRUE(recorder.removals.isEmpty());
    made[0]->finish(); // a late end of a forgotten request changes nothing
    EXPECT_TRUE(queue.requests().isEmpty());

    // A request the queue never held is removed without changing pendingFence.
    auto stranger = std::make_shared<ScriptedRequest>();
    queue.removeRequest(stranger.get());
    EXPECT_EQ(queue.pendingFence(), 0);
}

} // namespace
