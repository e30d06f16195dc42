#pragma once

#include <QString>
#include <memory>

namespace ui {

class SearchBar;

// What a search bar tells its delegate. Held weakly; every method does nothing by default.
class SearchBarDelegate
{
public:
    SearchBarDelegate() : m_alive(std::make_shared<bool>(true)) {}
    SearchBarDelegate(const SearchBarDelegate &) : SearchBarDelegate() {}
    SearchBarDelegate &operator=(const SearchBarDelegate &) { return *this; }
    virtual ~SearchBarDelegate() = default;

    virtual bool searchBarShouldBeginEditing(SearchBar *) { return true; }
    // The user changed the text (typing, pasting, clearing).
    virtual void searchBarTextDidChange(SearchBar *, const QString &) {}
    // Return, the keyboard's search key.
    virtual void searchBarSearchButtonClicked(SearchBar *) {}
    virtual void searchBarCancelButtonClicked(SearchBar *) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace ui
