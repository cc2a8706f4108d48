/*
 * Writes and reads dates with one shared pattern.
 */
#include "FormatoData.h"

FormatoData::FormatoData(QObject* parent)
    : QObject(parent)
{
}

QString FormatoData::formatta(QDate data)
{
    return data.isValid() ? data.toString(FORMATO) : QString();
}

QString FormatoData::formatta(const QDateTime& momento)
{
    // Local conversion comes first, since the day can differ from UTC.
    return momento.isValid() ? formatta(momento.toLocalTime().date()) : QString();
}

QDate FormatoData::leggi(const QString& testo)
{
    return QDate::fromString(testo, FORMATO);
}
