/*
 * Builds a table from service name to base URL out of up to three property-list layers: the
 * bundle's, the config folder's and the one the environment variable names. They are read in that
 * order, so a later layer overwrites earlier ones key by key. Each entry must pass isUsableBase
 * and is stored without trailing slashes. A rejected entry is logged and leaves any earlier value
 * for its key in place. A lookup of an unknown service gives a null string, which url() passes on
 * instead of joining a path to it.
 */
#include "net/Endpoints.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kFileName = QStringLiteral("endpoints");

bool isUsableBase(const QString &base)
{
    const QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https") && !url.hasQuery()
        && !url.hasFragment();
}

QString withoutTrailingSlash(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QVariantMap readLayer(const QString &path)
{
    // A missing layer gives an empty map, so merging it changes nothing; only a file that exists
    // but can't be read as a dictionary is logged.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    foundation::Error error;
    const QVariant value = foundation::PropertyList::readFile(path, &error);
    if (error || value.typeId() != QMetaType::QVariantMap) {
        foundation::log(QStringLiteral("Endpoints: ignoring unreadable %1").arg(path));
        return {};
    }
    return value.toMap();
}

} // namespace

Endpoints &Endpoints::sharedInstance()
{
    // The shared table is loaded once, on first use; later load() calls build separate tables and
    // leave it alone.
    static Endpoints instance = load();
    return instance;
}

Endpoints Endpoints::load()
{
    Endpoints endpoints;
    const QString bundled = foundation::Bundle::mainBundle().pathForResource(kFileName, QStringLiteral("plist"));
    const QString user = QDir(foundation::StandardPaths::configPath()).filePath(kFileName + QStringLiteral(".plist"));
    const QString overriding = qEnvironmentVariable("QUILLFEED_ENDPOINTS");
    // The merge order decides precedence: each merge overwrites keys already set.
    for (const QString &path : {bundled, user, overriding})
        endpoints.merge(readLayer(path), path);
    return endpoints;
}

Endpoints::Endpoints(const QVariantMap &bases)
{
    merge(bases, QStringLiteral("the given table"));
}

void Endpoints::merge(const QVariantMap &bases, const QString &origin)
{
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        // A value that isn't text converts to an empty string, has no host and is rejected like
        // any other bad base.
        if (!setBaseURL(it.key(), it.value().toString()))
            foundation::log(QStringLiteral("Endpoints: %1 in %2 is not an http(s) base URL").arg(it.key(), origin));
    }
}

bool Endpoints::setBaseURL(const QString &service, const QString &base)
{
    if (!isUsableBase(base))
        return false;
    m_bases.insert(service, withoutTrailingSlash(base));
    return true;
}

QString Endpoints::baseURL(const QString &service) const
{
    // An absent key gives an invalid QVariant, whose toString() is the null string that url()
    // tests for.
    return m_bases.value(service).toString();
}

QString Endpoints::url(const QString &service, const QString &path) const
{
    const QString base = baseURL(service);
    // An unknown service gives null rather than the bare path, so callers can tell a missing base
    // from a relative URL.
    return base.isNull() ? QString() : base + path;
}

QString Endpoints::host(const QString &service) const
{
    return QUrl(baseURL(service)).host();
}
