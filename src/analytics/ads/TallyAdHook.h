/*
 * Holds an ad slot as keyed fields of a TallyAdRecord plus a nested theme record under "adTheme".
 * Ids and the click action pass through as QVariants with no conversion here, while the name
 * setter stores a null text as no value. The Construction constructor runs the default one, so
 * both forms get the same five keys. createFromCoder rebuilds the hook through
 * decoded<TallyAdHook>.
 */
#pragma once

#include "analytics/ads/TallyAdTheme.h"

// One named ad slot of the application, with the ad block it shows and its theme.
class TallyAdHook : public TallyAdRecord {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdHook");

    TallyAdHook()
        : TallyAdRecord(ClassName, {QStringLiteral("name"), QStringLiteral("adBlockId"), QStringLiteral("themeId"),
                                    QStringLiteral("clickAction"), QStringLiteral("adTheme")})
    {
    }
    explicit TallyAdHook(Construction) : TallyAdHook() {}

    QString name() const { return text(QStringLiteral("name")); }
    void setName(const QString &name) { setValue(QStringLiteral("name"), name.isNull() ? QVariant() : name); }
    QVariant adBlockId() const { return value(QStringLiteral("adBlockId")); }
    void setAdBlockId(const QVariant &id) { setValue(QStringLiteral("adBlockId"), id); }
    QVariant themeId() const { return value(QStringLiteral("themeId")); }
    void setThemeId(const QVariant &id) { setValue(QStringLiteral("themeId"), id); }
    QVariant clickAction() const { return value(QStringLiteral("clickAction")); }
    void setClickAction(const QVariant &action) { setValue(QStringLiteral("clickAction"), action); }
    // The theme goes through part() and setPart() as a shared TallyAdTheme rather than as a plain
    // QVariant value.
    std::shared_ptr<TallyAdTheme> adTheme() const { return part<TallyAdTheme>(QStringLiteral("adTheme")); }
    void setAdTheme(std::shared_ptr<TallyAdTheme> theme) { setPart(QStringLiteral("adTheme"), std::move(theme)); }

    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder)
    {
        return decoded<TallyAdHook>(coder);
    }
};
