#pragma once

// Test helper: the days a program's action may have taken as "today". Taken before the action
// and checked after it, so that a test that checks a saved date holds across midnight.
#include <QDate>
#include <gtest/gtest.h>

class Hoje {
public:
    Hoje() : m_antes(QDate::currentDate()) {}

    // The date is one of the days from this object's creation to now.
    testing::AssertionResult contem(const QDate &data) const
    {
        const QDate agora = QDate::currentDate();
        if (data.isValid() && data >= m_antes && data <= agora)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "\"" << data.toString(Qt::ISODate).toStdString()
                                           << "\" is not a day from " << m_antes.toString(Qt::ISODate).toStdString()
                                           << " to " << agora.toString(Qt::ISODate).toStdString();
    }

private:
    QDate m_antes;
};
