#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// Picture bodies for the fake server.
namespace picturebytes {

// A PNG of that size; noisy pictures compress badly, so they stay above the smallest stored size.
QByteArray png(QSize size, bool noisy = true);
// A PNG of four coloured vertical bands (or horizontal ones, when `across`), to see which part a
// thumbnail keeps.
QByteArray bands(QSize size, bool across = false);
// A valid PNG header that declares a picture of that size, padded to `totalBytes`.
QByteArray declaredPng(QSize declared, int totalBytes);
QColor bandColour(int band);

} // namespace picturebytes
