#pragma once

#include <QString>

// Removes publishers' ad frames and feed-proxy link blocks from item content.
class AdFilter {
public:
    AdFilter() = delete;

    // Drops every feed-ads frame, from its "<p><iframe src=" start to its "</iframe></p>".
    static QString filterAdsInHtml(const QString &html);
    // Cuts the content before its last "<div>" when the feed proxy's flare links follow it.
    static QString filterAdsOffeedburnerInHTML(const QString &html);
};
