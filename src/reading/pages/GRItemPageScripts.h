#pragma once

#include <QString>

// The script elements of an item page. Pages run with their JavaScript off, so these are inert
// there; they carry the page's token as nonce, and the page's security policy lets only scripts
// with that nonce run wherever JavaScript is on, never a script of the feed.
class GRItemPageScripts {
public:
    // The touch script of the head: a touch that begins and ends on one of the full-text controls
    // navigates to that control's sentinel address.
    static QString javascriptString(const QString &token);
    // Navigates to the load sentinel; written after the end of a document.
    static QString loadScript(const QString &token);
    // Sets the body's scroll offset; empty for an offset that is not positive.
    static QString scrollScript(double scrollTop, const QString &token);
};
