/*
 * Implements hand-announced key-value observing. willChange captures the old value into a pending
 * record, but only when some observer asked for Old, and sends prior notices. didChange takes the
 * newest pending record for the same key, captures the new value when asked, and delivers one
 * change to each registration for that key. Registrations are shared pointers copied out under the
 * mutex, so delivery runs unlocked and checks each removed flag and the object's lifetime before
 * every call.
 */
#include "platform/foundation/Observable.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/KeyValueObserver.h"

namespace foundation {

namespace {
// A captured value is never invalid: a key with no value is recorded as a null QVariant, and
// invalid stays the mark of a value that was not captured or was trimmed out.
QVariant orNull(const QVariant &value)
{
    return value.isValid() ? value : QVariant::fromValue(nullptr);
}

// Each observer sees only what it asked for: without New the new value is cleared and without Old
// the old one, even when another observer's options caused them to be captured.
KeyValueChange tailoredFor(const KeyValueChange &change, KeyValueObservingOptions options)
{
    KeyValueChange copy = change;
    if (!options.testFlag(KeyValueObservingOption::New))
        copy.newValue = QVariant();
    if (!options.testFlag(KeyValueObservingOption::Old))
        copy.oldValue = QVariant();
    return copy;
}
} // namespace

Observable::Observable()
    : m_lifetime(std::make_shared<int>(0))
{
}

Observable::~Observable()
{
    QMutexLocker lock(&m_mutex);
    // Copies of these registrations held elsewhere see the flag and call nothing more.
    for (const auto &registration : std::as_const(m_registrations))
        registration->removed.store(true);
}

void Observable::addObserver(KeyValueObserver *observer, const QString &key, KeyValueObservingOptions options,
                             void *context)
{
    QF_ASSERT(observer != nullptr);
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->key = key;
    registration->options = options;
    registration->context = context;
    {
        QMutexLocker lock(&m_mutex);
        m_registrations.append(registration);
    }
    // The Initial call carries the current value only if New is also set, because deliver() trims
    // the change to the registration's options.
    if (options.testFlag(KeyValueObservingOption::Initial)) {
        KeyValueChange change;
        change.newValue = orNull(valueForKey(key));
        deliver({registration}, key, change);
    }
}

void Observable::removeObserver(KeyValueObserver *observer, const QString &key)
{
    removeWhere(observer, key, true, nullptr);
}

void Observable::removeObserver(KeyValueObserver *observer, const QString &key, void *context)
{
    removeWhere(observer, key, false, context);
}

void Observable::removeWhere(KeyValueObserver *observer, const QString &key, bool anyContext, void *context)
{
    QMutexLocker lock(&m_mutex);
    // Searches from the end so the most recent match goes, and stops after one; an observer added
    // twice for the same key needs two removals.
    for (qsizetype i = m_registrations.size() - 1; i >= 0; --i) {
        const auto &registration = m_registrations.at(i);
        if (registration->observer == observer && registration->key == key
            && (anyContext || registration->context == context)) {
            registration->removed.store(true);
            m_registrations.removeAt(i);
            return;
        }
    }
}

bool Observable::hasObservers(const QString &key) const
{
    return !registrationsFor(key).isEmpty();
}

// The base answers no value, so a Setting capture gives null and an indexed capture gives an empty
// list.
QVariant Observable::valueForKey(const QString &) const
{
    return {};
}

Observable::Registrations Observable::registrationsFor(const QString &key) const
{
    Registrations found;
    QMutexLocker lock(&m_mutex);
    for (const auto &registration : std::as_const(m_registrations)) {
        if (registration->key == key)
            found.append(registration);
    }
    return found;
}

QVariant Observable::capturedValue(const QString &key, KeyValueChange::Kind kind, const QList<int> &indexes) const
{
    const QVariant value = valueForKey(key);
    // A Setting captures the whole value; other kinds pick the listed elements and skip
    // out-of-range indexes, so [a, b, c] with indexes {2, 5} gives [c].
    if (kind == KeyValueChange::Setting)
        return orNull(value);
    const QVariantList all = value.toList();
    QVariantList elements;
    for (int index : indexes) {
        if (index >= 0 && index < all.size())
            elements.append(all.at(index));
    }
    return elements;
}

void Observable::willChangeValueForKey(const QString &key)
{
    willChange(KeyValueChange::Setting, {}, key);
}

void Observable::didChangeValueForKey(const QString &key)
{
    didChange(KeyValueChange::Setting, {}, key);
}

void Observable::willChange(KeyValueChange::Kind kind, const QList<int> &indexes, const QString &key)
{
    const Registrations receivers = registrationsFor(key);
    PendingChange pending{key, kind, indexes, {}};
    bool wantsOld = false;
    Registrations prior;
    for (const auto &registration : receivers) {
        wantsOld = wantsOld || registration->options.testFlag(KeyValueObservingOption::Old);
        // Prior observers are told before the write, with isPrior set and at most the old value.
        if (registration->options.testFlag(KeyValueObservingOption::Prior))
            prior.append(registration);
    }
    // Inserted elements do not exist yet, so an insertion has no old value to capture.
    if (wantsOld && kind != KeyValueChange::Insertion)
        pending.oldValue = capturedValue(key, kind, indexes);
    {
        QMutexLocker lock(&m_mutex);
        // The record is queued even with no observers, so that the matching didChange always finds
        // its pair.
        m_pending.append(pending);
    }
    if (prior.isEmpty())
        return;
    KeyValueChange change;
    change.kind = kind;
    change.indexes = indexes;
    change.oldValue = pending.oldValue;
    change.isPrior = true;
    deliver(prior, key, change);
}

void Observable::didChange(KeyValueChange::Kind kind, const QList<int> &indexes, const QString &key)
{
    PendingChange pending{key, kind, indexes, {}};
    {
        QMutexLocker lock(&m_mutex);
        // The newest record for this key is taken, so nested will/did pairs on one key match inner
        // first; with no record, the old value stays invalid.
        for (qsizetype i = m_pending.size() - 1; i >= 0; --i) {
            if (m_pending.at(i).key == key) {
                pending = m_pending.takeAt(i);
                break;
            }
        }
    }
    const Registrations receivers = registrationsFor(key);
    // The pending record has already been taken, so returning here leaves nothing queued.
    if (receivers.isEmpty())
        return;
    KeyValueChange change;
    change.kind = kind;
    change.indexes = indexes;
    change.oldValue = pending.oldValue;
    const bool wantsNew = std::any_of(receivers.begin(), receivers.end(), [](const auto &registration) {
        return registration->options.testFlag(KeyValueObservingOption::New);
    });
    // Removed elements no longer exist, so a removal carries no new value.
    if (wantsNew && kind != KeyValueChange::Removal)
        change.newValue = capturedValue(key, kind, indexes);
    deliver(receivers, key, change);
}

void Observable::deliver(const Registrations &receivers, const QString &key, const KeyValueChange &change)
{
    // An observer may remove others or destroy this object: after the first call, only the
    // locals and the shared registrations are touched.
    const std::weak_ptr<const void> alive = m_lifetime;
    for (const auto &registration : receivers) {
        if (alive.expired())
            return;
        if (registration->removed.load())
            continue;
        registration->observer->observeValueForKeyPath(key, this, tailoredFor(change, registration->options),
                                                       registration->context);
    }
}

} // namespace foundation
