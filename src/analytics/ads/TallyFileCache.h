#pragma once

#include "platform/foundation/KeyedUnarchiver.h"

#include <QString>
#include <QVariant>
#include <memory>

// Objects of the ad side kept as keyed archives, one file per prefix, in the "Tally" folder of
// the caches: "flurryCache_<prefix>_<key>.archive". It works on files, so keep it off the main
// thread.
class TallyFileCache {
public:
    // The shared cache, made with the first key it is asked for.
    static std::shared_ptr<TallyFileCache> createInstanceWithApiKey(const QString &apiKey);
    static std::shared_ptr<TallyFileCache> instance();
    // Drops the shared cache, so a test can start from nothing.
    static void destroyInstance();

    explicit TallyFileCache(QString apiKey) : m_apiKey(std::move(apiKey)) {}

    const QString &apiKey() const { return m_apiKey; }

    // The folder, made when it is missing.
    QString createDirectoryPath() const;
    QString createFilePath(const QString &prefix) const;
    // The file's path once the object is archived in it; a null text when archiving failed.
    QString save(const QVariant &object, const QString &prefix) const;
    // The object kept under the prefix, or no value.
    QVariant get(const QString &prefix, const foundation::KeyedUnarchiver::ClassTable &classes = {}) const;
    bool remove(const QString &prefix) const;
    // Deletes the whole folder.
    bool removeCache() const;

private:
    QString m_apiKey;
};
