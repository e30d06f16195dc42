/*
 * Implements the shared helpers: the guarded catch-all that discards the exception, a one-button
 * alert, a stored log flag, the fixed 320 by 480 canvas geometry, and a text-to-number reader.
 */
#include "analytics/TallyUtil.h"

#include "platform/ui/controllers/AlertView.h"

#include <QLocale>
#include <QWidget>
#include <atomic>

namespace {
std::atomic<bool> s_showErrorInLog{false};
constexpr QSize kPortraitCanvas{320, 480};
} // namespace

void TallyUtil::handleException(std::exception_ptr)
{
}

void TallyUtil::showAlert(const QString &message)
{
    (new ui::AlertView(QStringLiteral(""), message, nullptr, QStringLiteral("Cancel")))->showOwnedByApplication();
}

void TallyUtil::setShowErrorInLogEnabled(bool enabled)
{
    s_showErrorInLog = enabled;
}

QRect TallyUtil::screenBounds(const QString &orientation)
{
    // A null orientation passes both landscape checks, so it yields 480 by 320, while "portrait"
    // yields 320 by 480.
    return QRect(QPoint(0, 0), canvasInLandscape(orientation) ? kPortraitCanvas.transposed() : kPortraitCanvas);
}

bool TallyUtil::canvasInLandscape(const QString &orientation)
{
    return canvasInLandscapeRight(orientation) || canvasInLandscapeLeft(orientation);
}

bool TallyUtil::canvasInLandscapeRight(const QString &orientation)
{
    return orientation.isNull() || orientation.compare(QLatin1String("landscapeRight"), Qt::CaseInsensitive) == 0;
}

bool TallyUtil::canvasInLandscapeLeft(const QString &orientation)
{
    return orientation.isNull() || orientation.compare(QLatin1String("landscapeLeft"), Qt::CaseInsensitive) == 0;
}

void TallyUtil::removeViewFromSuperview(QWidget *view)
{
    if (view)
        view->setParent(nullptr);
}

QVariant TallyUtil::convertStrToNum(const QString &text)
{
    const QLocale c = QLocale::c();
    bool whole = false;
    // Trimmed text is tried as a whole number first: " 42 " gives the integer 42, "4.5" fails that
    // and gives the double 4.5, "1e3" gives the double 1000, and "abc" gives an invalid QVariant.
    const qlonglong integer = c.toLongLong(text.trimmed(), &whole);
    if (whole)
        return integer;
    bool number = false;
    const double real = c.toDouble(text.trimmed(), &number);
    return number ? QVariant(real) : QVariant();
}
