#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace foundation {

// Classes made by name, the way a property list names the class of a row or a screen. One registry
// per base type (and construction arguments); a class is registered under its name by the code that
// offers it, and a name that names no registered class makes nothing. Main thread only.
template <typename Base, typename... Args>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>(Args...)>;

    static ClassRegistry &shared()
    {
        static ClassRegistry registry;
        return registry;
    }

    // A later registration under the same name replaces the earlier one.
    void registerClass(const QString &name, Factory factory) { m_factories.insert(name, std::move(factory)); }
    template <typename Derived>
    void registerClass(const QString &name)
    {
        registerClass(name, [](Args... args) { return std::make_unique<Derived>(std::forward<Args>(args)...); });
    }
    void unregisterClass(const QString &name) { m_factories.remove(name); }

    bool contains(const QString &name) const { return m_factories.contains(name); }
    // A new instance of the class of that name; null for an unknown name.
    std::unique_ptr<Base> create(const QString &name, Args... args) const
    {
        const auto found = m_factories.constFind(name);
        if (found == m_factories.constEnd())
            return nullptr;
        return (*found)(std::forward<Args>(args)...);
    }

private:
    QHash<QString, Factory> m_factories;
};

} // namespace foundation
