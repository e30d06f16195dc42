#include "reading/reader/GRReaderTextSize.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

constexpr double kStepCorrection = 1.00522;
constexpr int kTitleOffset = 7;
constexpr int kSourceOffset = -4;

float scaled(float factor, int size, int d, double correction)
{
    const float ratio = float(size + d) / float(size);
    return float(double(factor) * double(ratio) * correction);
}

// Sets the font size of every element the selector finds to the size it was composed with, times
// the factor. The composed size is kept on the element the first time.
QString sizeScript(const QString &selector, float factor)
{
    return QStringLiteral("document.querySelectorAll('%1').forEach(function(e){"
                          "if(!e.dataset.quillfeedSize)e.dataset.quillfeedSize=parseFloat(getComputedStyle(e).fontSize);"
                          "e.style.fontSize=(e.dataset.quillfeedSize*%2/100)+'px';});")
        .arg(selector)
        .arg(QString::asprintf("%f", double(factor) * 100));
}

} // namespace

void GRReaderTextSize::reset()
{
    m_body = m_title = m_source = 1;
}

bool GRReaderTextSize::step(bool larger, int &fontSize)
{
    if (fontSize > kLargest)
        fontSize = kLargest;
    else if (fontSize < kSmallest)
        fontSize = kSmallest;
    if ((fontSize == kLargest && larger) || (fontSize == kSmallest && !larger))
        return false;
    const int d = larger ? 1 : -1;
    const double correction = std::pow(kStepCorrection, -d);
    m_body = scaled(m_body, fontSize, d, correction);
    m_title = scaled(m_title, fontSize + kTitleOffset, d, correction);
    m_source = scaled(m_source, fontSize + kSourceOffset, d, correction);
    fontSize += d;
    return true;
}

QStringList GRReaderTextSize::scripts() const
{
    return {sizeScript(QStringLiteral(".details, .comments, .comment"), m_body),
            sizeScript(QStringLiteral("#titleIdQuillfeed"), m_title),
            sizeScript(QStringLiteral("#sourceIdQuillfeed"), m_source)};
}

QString GRReaderTextSize::fontFamilyScript(const QString &family)
{
    // The array's only element is the family as a JSON string.
    const QString json = QString::fromUtf8(QJsonDocument(QJsonArray{family}).toJson(QJsonDocument::Compact));
    return QStringLiteral("document.body.style.fontFamily=%1[0];").arg(json);
}
