#pragma once

#include "reading/pages/GRItemPageSettings.h"

#include <QString>

// The style element of an item page, in nine rule groups, from the settings and the current
// theme's strings (inserted as they stand: the theme is ours). Bundle pictures are addressed
// through the document scheme.
class GRItemPageStyleSheet {
public:
    explicit GRItemPageStyleSheet(GRItemPageSettings settings) : m_settings(std::move(settings)) {}

    // Content, title and source-line sizes: decimal integers without unit.
    QString htmlSizeOfContent() const;
    static QString htmlSizeOfTitle(int fontSize);
    static QString htmlSizeOfSourceTitle(int fontSize);

    // The style element with the details block at least `minimumDetailsHeight` high.
    QString cssString(double minimumDetailsHeight) const;

    QString cssBody() const;
    QString cssDetail(double minimumDetailsHeight) const;
    QString cssComments() const;
    QString cssContent() const;
    QString cssDate() const;
    QString cssDownload() const;
    QString cssImage() const;
    QString cssSwitch() const;
    QString cssTitle() const;

    // The page's address of a bundle picture named by the theme; the bundle itself for no name.
    static QString pictureAddress(const QString &name);

private:
    GRItemPageSettings m_settings;
};
