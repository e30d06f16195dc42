#pragma once

#include <QString>

// Writes a span of seconds as text: in words ("1 h 2 mins 5 secs", style 0) or as a clock
// ("01:02:05", style 1).
class KMTimeIntervalFormatter {
public:
    enum Style { Words = 0, Clock = 1 };

    int style() const { return m_style; }
    // Any style but the two above is a programming error.
    void setStyle(int style);
    // Rounded to the nearest whole second, halves away from zero.
    QString stringForTimeInterval(double seconds) const;

private:
    int m_style = Clock;
};
