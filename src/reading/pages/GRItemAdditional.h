#pragma once

#include "reading/pages/GRItemPageSettings.h"
#include "reading/pages/GRItemPageStyleSheet.h"

#include <QString>

class GRItem;
class GRTag;

// The item page composer: one item as the HTML document the reader shows, with its style
// sheet, title block, text, comments and full-text controls. It keeps no state beyond one
// composition: the settings and the theme are read when it is made or called.
//
// Feed text (title, source, author, comment authors) is escaped where it enters the page; the
// summary, full text and comments stay HTML, which the page's security policy and its web page
// (JavaScript off, navigation refused, nothing but pictures loaded) keep from acting. The page's
// own addresses carry `pageToken` (GRItemPageSentinel::newToken()), so feed links cannot imitate
// them. Bundle pictures and downloaded pictures are addressed for the document scheme, which
// serves the page with the account's picture folder as its folder.
class GRItemAdditional {
public:
    GRItemAdditional(const GRItem &item, QString pageToken, GRItemPageSettings settings = GRItemPageSettings::current());

    // The whole document: the head with the details block at least scrollTop + contentHeight
    // high, then the body.
    QString combinedHTMLStringWithCurrentTag(const GRTag *currentTag, const GRTag *sourceTag, double scrollTop,
                                             double contentHeight) const;
    // The light document of the pager's neighbour pages: head, title block, then the load script.
    QString combinedHeadHTMLStringWithTag(const GRTag *currentTag) const;

    QString htmlSizeOfContent() const;
    // The title and source-line sizes for the configured font size.
    static QString htmlSizeOfTitle();
    static QString htmlSizeOfSourceTitle();

    // The pieces.
    QString headHTML(double minimumDetailsHeight) const;
    QString bodyHTMLWithCurrentTag(const GRTag *currentTag, const GRTag *sourceTag, double scrollTop) const;
    QString bodyHeaderHTMLStringWithTag(const GRTag *currentTag) const;
    QString titleHTMLWithTag(const GRTag *currentTag) const;
    QString contentHTML() const;
    QString commentsHTML() const;
    QString switchContentDiv() const;
    QString downloadingDiv() const;
    QString downloadButtonDiv() const;

    // The content security policy of the page: pictures from the document scheme, the web and
    // data addresses; inline styles; only scripts with the page's nonce; no base, form or frame.
    QString securityPolicyMeta() const;

private:
    enum class Controls { None, Switch, Downloading, DownloadButton };
    Controls controlsFor(const GRTag *sourceTag) const;
    // The item's time in the tag's stream, else its published time; empty without either.
    QString dateText(const GRTag *currentTag) const;

    const GRItem &m_item;
    QString m_token;
    GRItemPageSettings m_settings;
    GRItemPageStyleSheet m_styleSheet;
};
