#pragma once

#include <QList>
#include <QString>
#include <functional>

class GRAccount;
class GRItem;
class GRTag;

// An account of its own with one feed of `count` stored items, a few a day over two months,
// most of them unread, each with a thumbnail file when asked for and the summary given for its
// index (a short one by default). Made once per benchmark.
class ItemListBenchAccount {
public:
    ItemListBenchAccount(int count, bool thumbnails, const std::function<QString(int)> &summaryOf = {});
    ~ItemListBenchAccount();
    ItemListBenchAccount(const ItemListBenchAccount &) = delete;
    ItemListBenchAccount &operator=(const ItemListBenchAccount &) = delete;

    GRTag *feed() const { return m_feed; }
    const QList<GRItem *> &items() const { return m_items; }

private:
    GRAccount *m_account = nullptr;
    GRTag *m_feed = nullptr;
    QList<GRItem *> m_items;
};
