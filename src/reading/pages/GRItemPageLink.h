#pragma once

#include "reading/pages/GRItemPageSentinel.h"

#include <QString>
#include <QUrl>

// Where a link the user clicked in an item page leads, for the screen that routes the click.
struct GRItemPageLink {
    enum class Target {
        // One of the page's own controls or its title link (see `control`).
        Control,
        // Nothing happens: forged sentinels, script and data addresses, files outside the picture
        // folder, and any scheme that is not the web's.
        Ignored,
        // A downloaded picture of the account's picture folder (see `pictureFile`).
        PictureFile,
        // An address to open like any web link.
        Web,
    };

    Target target = Target::Ignored;
    GRItemPageSentinel::Kind control = GRItemPageSentinel::Kind::NotSentinel;
    QString pictureFile;

    // `token` is the page's own; `pictureFolder` the account's folder of downloaded pictures.
    static GRItemPageLink forUrl(const QUrl &url, const QString &token, const QString &pictureFolder);
};
