#pragma once

#include <QUrl>

// The two text-only page converters the share list offers for an item or a browsed page: Google's
// mobile page converter and Instapaper's text view. Their hosts are configuration (endpoints).
class GRTextConverters {
public:
    enum Service { GoogleMobilizer = 9, InstapaperText = 10 };

    // The converter's page for the address (percent-encoded whole after the converter's prefix);
    // an empty URL for another service code or no address.
    static QUrl convertedUrl(int service, const QString &address);
};
