#pragma once

#include <QObject>

// Notes the first time any row of a table is painted, from an event filter on the application.
class FirstRowPaint : public QObject {
public:
    FirstRowPaint();
    ~FirstRowPaint() override;

    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_painted = false;
};
