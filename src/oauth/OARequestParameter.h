#pragma once

#include <QList>
#include <QString>

// One name and value of a signed request, encoded when written.
class OARequestParameter {
public:
    OARequestParameter() = default;
    OARequestParameter(QString name, QString value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }
    QString URLEncodedName() const;
    QString URLEncodedValue() const;
    QString URLEncodedNameValuePair() const; // "name=value", both encoded

    bool operator==(const OARequestParameter &) const = default;

private:
    QString m_name;
    QString m_value;
};

using OARequestParameters = QList<OARequestParameter>;
