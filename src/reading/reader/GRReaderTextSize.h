#pragma once

#include <QString>
#include <QStringList>

// The text-size factors of the page on show: body, headline and source line, each 1.0 when a page
// is composed. A step makes the configured size one point larger or smaller (within 15 to 50) and
// changes the factors so that the page on show follows at once, without being composed again.
class GRReaderTextSize {
public:
    static constexpr int kLargest = 50;
    static constexpr int kSmallest = 15;

    float body() const { return m_body; }
    float title() const { return m_title; }
    float source() const { return m_source; }
    void reset();

    // One step from the configured size `fontSize`, which becomes the new size; false (nothing
    // changes but the clamping of an out-of-range size) at the bound in that direction.
    bool step(bool larger, int &fontSize);

    // Scripts that size the page on show by the factors (the desktop engine has no text-size
    // adjust, so each part's font size is set from the size it was composed with).
    QStringList scripts() const;
    // The script that sets the page's font family (given as JSON so it stays a string).
    static QString fontFamilyScript(const QString &family);

private:
    float m_body = 1;
    float m_title = 1;
    float m_source = 1;
};
