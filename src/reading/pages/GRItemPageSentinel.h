#pragma once

#include <QString>
#include <QUrl>

// The addresses through which an item page talks to its screen. The screen refuses every
// navigation to them and acts on the kind. Each page carries a token of its own in these
// addresses, so a feed link to a sentinel host (in any letter case) is told apart as forged.
class GRItemPageSentinel {
public:
    // The page's markers (hosts are matched without regard to case).
    static const QString GRWebviewDidLoadURL;  // "http://WebviewDidLoad/"
    static const QString TitleLinkURL;         // "http://SEE_ORIGINAL"
    static const QString GRWebviewTouchEndURL; // "http://GRWebviewTouchEnd"
    static const QString GRDownloadButtonID;   // "downloadButton"
    static const QString GRFullTextAreaID;     // "fullTextArea"
    static const QString GRSummaryAreaID;      // "summaryArea"

    enum class Kind {
        NotSentinel,
        // A sentinel host without this page's token: ignored.
        Forged,
        DidLoad,
        TitleLink,
        DownloadButton,
        FullTextArea,
        SummaryArea,
    };

    // A new unguessable token for one page.
    static QString newToken();

    // "http://WebviewDidLoad/<token>"
    static QString didLoadAddress(const QString &token);
    // "http://SEE_ORIGINAL/<token>"
    static QString titleLinkAddress(const QString &token);
    // "http://GRWebviewTouchEnd/<token>/<marker>"
    static QString touchEndAddress(const QString &token, const QString &marker);

    static Kind kindOfUrl(const QUrl &url, const QString &token);
};
