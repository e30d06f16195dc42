#pragma once

#include <QString>
#include <QVariantMap>

namespace foundation {

// The application's resources: the installed resources/ folder beside the executable,
// or the folder named by QUILLFEED_BUNDLE.
class Bundle {
public:
    static const Bundle &mainBundle();

    explicit Bundle(QString path);

    const QString &bundlePath() const { return m_path; }

    // Full path of "<name>.<type>" (just "<name>" when type is empty), inside the optional
    // subdirectory; empty when the bundle holds no such file.
    QString pathForResource(const QString &name, const QString &type,
                            const QString &subdirectory = {}) const;

    // A value of the bundle's Info.plist ("CFBundleVersion" and the like); null when absent.
    QVariant objectForInfoDictionaryKey(const QString &key) const;

private:
    QString m_path;
    mutable QVariantMap m_info;
    mutable bool m_infoRead = false;
};

} // namespace foundation
