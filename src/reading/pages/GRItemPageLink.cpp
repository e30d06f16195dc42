/*
 * Classifies an address clicked in an item page as one of four targets for the router: a page
 * control, a picture file in the account's folder, a web address, or nothing. Sentinel
 * classification comes first and the scheme decides after it, and any case not matched falls
 * through to Ignored.
 */
#include "reading/pages/GRItemPageLink.h"

#include "platform/ui/web/WebDocumentScheme.h"
#include "platform/ui/web/WebDocumentSchemeHandler.h"

#include <QFileInfo>

namespace {

GRItemPageLink ignored()
{
    return {};
}

GRItemPageLink pictureOrIgnored(const QString &file)
{
    if (file.isEmpty())
        return ignored();
    GRItemPageLink link;
    link.target = GRItemPageLink::Target::PictureFile;
    link.pictureFile = file;
    return link;
}

} // namespace

GRItemPageLink GRItemPageLink::forUrl(const QUrl &url, const QString &token, const QString &pictureFolder)
{
    const GRItemPageSentinel::Kind sentinel = GRItemPageSentinel::kindOfUrl(url, token);
    // The load sentinel is the page announcing itself rather than a click, so it is dropped along
    // with forged ones. Because sentinels are checked before schemes, a page's own http control
    // addresses never end up as Web.
    if (sentinel == GRItemPageSentinel::Kind::Forged || sentinel == GRItemPageSentinel::Kind::DidLoad)
        return ignored();
    if (sentinel != GRItemPageSentinel::Kind::NotSentinel) {
        GRItemPageLink link;
        link.target = Target::Control;
        link.control = sentinel;
        return link;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        // Only the file name is kept and looked up in the picture folder; an empty result means
        // there is no such file there.
        const QString name = QFileInfo(url.toLocalFile()).fileName();
        const QString inFolder = ui::WebDocumentSchemeHandler::fileInFolder(pictureFolder, QLatin1Char('/') + name);
        // The folder's file only when the link named exactly that file, not a look-alike elsewhere.
        const bool same = !inFolder.isEmpty() && QFileInfo(url.toLocalFile()).canonicalFilePath() == inFolder;
        return pictureOrIgnored(same ? inFolder : QString());
    }
    // A relative link of the page resolves against the page's own address.
    if (ui::WebDocumentScheme::isDocumentScheme(url))
        return pictureOrIgnored(
            ui::WebDocumentSchemeHandler::fileInFolder(pictureFolder, url.path(QUrl::FullyDecoded)));
    // mailto is grouped with http and https here; javascript:, data: and every other scheme end as
    // Ignored.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        GRItemPageLink link;
        link.target = Target::Web;
        return link;
    }
    return ignored();
}
