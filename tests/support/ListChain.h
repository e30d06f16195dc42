#pragma once

namespace testsupport {

// The subscription list's synchronisation chain, for tests that play its part: after each list
// the account is asked for the next one (recommendations, subscriptions, tags, friends, unread
// counts). False when the finished kind has no next list. A template, so that the shared test
// library needs no reader code.
template <typename Account>
bool requestNextList(Account &account, int finishedKind)
{
    switch (finishedKind) {
    case Account::Recommendations:
        account.requestSubscriptionList();
        return true;
    case Account::SubscriptionList:
        account.requestTagList();
        return true;
    case Account::TagList:
        account.requestFriendList();
        return true;
    case Account::FriendList:
        account.requestUnreadCount();
        return true;
    default:
        return false;
    }
}

} // namespace testsupport
