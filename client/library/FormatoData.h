#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The one date text of every screen: the date fields' labels, what the editors write into them
// and what they read back. C++ calls the static functions; QML reaches them through the singleton.
class FormatoData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString FORMATO READ formato CONSTANT)

public:
    explicit FormatoData(QObject* parent = nullptr);

    static inline const QString FORMATO = QStringLiteral("dd/MM/yyyy");

    [[nodiscard]] static QString formato() { return FORMATO; }

    // An invalid date gives an empty text.
    [[nodiscard]] static QString formatta(QDate data);
    // The date part in local time; QML hands its Date values here, so a Date made in QML for a
    // day gives that day in every time zone.
    Q_INVOKABLE [[nodiscard]] static QString formatta(const QDateTime& momento);
    // Exactly two-digit day, two-digit month and four-digit year; anything else, or a day that
    // the month lacks, gives an invalid date. QML receives the date as a Date at midnight UTC:
    // read it there with the getUTC functions.
    Q_INVOKABLE [[nodiscard]] static QDate leggi(const QString& testo);
};
