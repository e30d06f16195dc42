#pragma once

#include <QString>
#include <memory>

// What the font chooser tells the reader: a family picked from its list (exactly as listed) and a
// step of the text size. Held weakly by the chooser.
class WebViewFontDelegate {
public:
    WebViewFontDelegate() : m_alive(std::make_shared<bool>(true)) {}
    WebViewFontDelegate(const WebViewFontDelegate &) : WebViewFontDelegate() {}
    WebViewFontDelegate &operator=(const WebViewFontDelegate &) { return *this; }
    virtual ~WebViewFontDelegate() = default;

    virtual void fontFamilyChange(const QString &family) = 0;
    // false for one step smaller, true for one step larger.
    virtual void fontSizeAdded(bool larger) = 0;

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};
