#pragma once

#include <QString>

// Date patterns are written in the Unicode form ("MMMM dd, yyyy HH:mm", "EEEE");
// Qt formats dates with its own letters.
class UnicodeDatePattern {
public:
    UnicodeDatePattern() = delete;

    static QString toQtFormat(const QString &pattern);
};
